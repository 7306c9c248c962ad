#include "platform/qt/status_icon_theme.h"

#include <QFileInfo>

namespace noeda {

QString statusIconThemeFolder() {
  const QString folder = QStringLiteral(NOEDA_BUILD_ICON_THEME_FOLDER);
  const QString icon = folder + "/hicolor/scalable/status/" + statusIconName + ".svg";
  return QFileInfo::exists(icon) ? folder : QString();
}

}  // namespace noeda
