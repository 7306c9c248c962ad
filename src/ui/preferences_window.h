#pragma once

#include <QObject>
#include <QSize>
#include <memory>

class QQuickView;

namespace noeda::ui {

class BrowserConnectionsPresenter;
class LoginItemPresenter;
class PreferencesPresenter;

// The preferences window: titled "Noeda", 420 x 480, not resizable, holding
// PreferencesView. The window and its QML engine are made on the first
// show() and then kept, so closing it only hides it and the next show()
// brings back the same window on its last tab.
class PreferencesWindow : public QObject {
  Q_OBJECT

 public:
  static constexpr QSize contentSize{420, 480};

  // The presenters outlive the window.
  PreferencesWindow(PreferencesPresenter& preferences, LoginItemPresenter& loginItem,
                    QObject* parent = nullptr);
  ~PreferencesWindow() override;

  // The System tab's browser rows, before the first show(); the presenter
  // outlives the window. Without one the tab lists no browsers.
  void setBrowserConnections(BrowserConnectionsPresenter* browsers) { browsers_ = browsers; }

  // Centred on the screen the first time, then where the user left it; in
  // front and focused.
  void show();
  // None before the first show().
  QQuickView* window() const { return view_.get(); }

 signals:
  // Ctrl+, and Ctrl+Q in the window.
  void preferencesRequested();
  void quitRequested();

 private:
  void make();

  PreferencesPresenter& preferences_;
  LoginItemPresenter& loginItem_;
  BrowserConnectionsPresenter* browsers_ = nullptr;
  std::unique_ptr<QQuickView> view_;
};

}  // namespace noeda::ui
