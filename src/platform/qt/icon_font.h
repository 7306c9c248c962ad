#pragma once

#include <QString>

namespace noeda {

// The Material Icons font of Debian's fonts-material-design-icons-iconfont:
// the panel icon's brain and the views' symbols, each drawn from a ligature
// name. Needs a QGuiApplication.
inline constexpr const char* iconFontFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The font's family, loaded from its file the first time it is asked for;
// empty when it cannot be loaded.
const QString& iconFontFamily();

}  // namespace noeda
