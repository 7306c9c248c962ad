#include "platform/qt/icon_font.h"

#include <QFontDatabase>
#include <QStringList>
#include <string>

#include "runtime/log.h"

namespace noeda {

const QString& iconFontFamily() {
  // Once for the process: every load would add another copy of the font.
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(iconFontFile));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
      debugLog(std::string("icon font: cannot load ") + iconFontFile);
      return QString();
    }
    return families.first();
  }();
  return family;
}

}  // namespace noeda
