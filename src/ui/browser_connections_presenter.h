#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "platform/browser/found_browser.h"
#include "ui/extension_steps.h"

namespace noeda {
class BrowserBridge;
class Pasteboard;
}  // namespace noeda

namespace noeda::ui {

// The browsers found at start and whether Noeda's extension is connected
// in each, with the steps to add it where it is not: the System tab's rows
// and the welcome's line. The bridge answers at once, so the views ask
// for a refresh whenever they show and while they are shown; the program
// may ask too. Main thread.
class BrowserConnectionsPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  // One map per browser: name, connected, status, statusColor (a colour
  // name of the appearance), steps (none once connected), path, problem.
  Q_PROPERTY(QVariantList browsers READ browsers NOTIFY changed)
  Q_PROPERTY(QString noneFound READ noneFound CONSTANT)
  Q_PROPERTY(QString onboardingText READ onboardingText NOTIFY changed)

 public:
  struct Row {
    QString name;
    bool connected = false;
    QString status;
    QString statusColor;
    QStringList steps;
    QString path;
    QString problem;
  };

  // At most this many browsers get a line of their own in the welcome.
  static constexpr int onboardingBrowsers = 4;

  // The bridge and the pasteboard outlive the presenter.
  BrowserConnectionsPresenter(std::vector<FoundBrowser> found, BrowserBridge& bridge,
                              Pasteboard& pasteboard, ExtensionFiles files,
                              QObject* parent = nullptr);

  const std::vector<Row>& rows() const { return rows_; }
  QVariantList browsers() const;
  // Empty while a browser is found.
  QString noneFound() const;
  QString onboardingText() const;

  // Asks the bridge again; signals only when a browser's state moved.
  Q_INVOKABLE void refresh();
  // The file or folder row `index` asks the user to choose.
  Q_INVOKABLE void copyPath(int index);

 signals:
  void changed();

 private:
  bool isConnected(const FoundBrowser& browser) const;
  void setConnected(Row& row, const FoundBrowser& browser, bool connected) const;

  std::vector<FoundBrowser> found_;
  BrowserBridge& bridge_;
  Pasteboard& pasteboard_;
  ExtensionFiles files_;
  std::vector<Row> rows_;
};

}  // namespace noeda::ui
