#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QQuickView;

namespace noeda {
class X11PopoverHints;
}

namespace noeda::ui {

class BrowserConnectionsPresenter;
class Dashboard;
class PreferencesPresenter;

// The popover: a frameless window of 380 x 460 holding RootPopoverView,
// kept out of the taskbar and the pager. The window and its QML engine are
// made at each opening and let go at each closing. On X11 only toggle()
// closes it: a click elsewhere leaves it open, kept above the others. On
// Wayland the compositor places it and may stack the next focused window
// over it, so it also closes when it stops being the active window; the
// click on the panel item that took the focus from it then does not open
// it again.
class PopoverWindow : public QObject {
  Q_OBJECT

 public:
  static constexpr QSize contentSize{380, 460};

  // Makes the cards' presenters for one opening; they go with the window.
  using DashboardFactory = std::function<std::unique_ptr<Dashboard>()>;

  // The presenter outlives the window. Without a factory the cards show
  // their empty states.
  explicit PopoverWindow(PreferencesPresenter& preferences, DashboardFactory makeDashboard = {},
                         QObject* parent = nullptr);
  ~PopoverWindow() override;

  // The welcome's browser line, from the next opening on; the presenter
  // outlives the window. Without one the line leaves the browsers out.
  void setBrowserConnections(BrowserConnectionsPresenter* browsers) { browsers_ = browsers; }

  // Hides the popover when it is shown; otherwise shows it under the point
  // (without one, against the screen edge nearest the pointer, at its x),
  // inside the screen's available area, in front of the other windows.
  void toggle(std::optional<QPoint> near = std::nullopt);
  bool isShown() const;
  // None while closed.
  QQuickView* window() const { return view_.get(); }

 signals:
  // The user finished the welcome (the program's noedaOnboardingComplete).
  void onboardingComplete();
  // Ctrl+, and Ctrl+Q in the popover.
  void preferencesRequested();
  void quitRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void make();
  void show(QPoint near);
  void close();
  void closeWhenDeactivated();

  PreferencesPresenter& preferences_;
  DashboardFactory makeDashboard_;
  BrowserConnectionsPresenter* browsers_ = nullptr;
  std::unique_ptr<QQuickView> view_;
  std::unique_ptr<X11PopoverHints> x11_;
  // When it last closed on losing the focus; none while that has not
  // happened.
  std::optional<std::chrono::steady_clock::time_point> deactivatedAt_;
};

}  // namespace noeda::ui
