#include "platform/qt/qt_pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "runtime/log.h"

namespace noeda {

void QtPasteboard::setString(const std::string& text) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    debugLog("clipboard: no QGuiApplication, text dropped");
    return;
  }
  // Setting the text takes ownership of the CLIPBOARD selection, which drops
  // whatever it held before.
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())),
                                        QClipboard::Clipboard);
}

}  // namespace noeda
