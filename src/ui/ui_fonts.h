#pragma once

#include <QString>

namespace noeda::ui {

// The families the views draw in, installed from Debian packages:
// Material Icons (fonts-material-design-icons-iconfont) for symbols by
// ligature; Lato (fonts-lato) for text, since it has medium and semibold
// weights and draws figures of equal width without a font feature, which
// Qt 6.4 cannot ask for; JetBrains Mono (fonts-jetbrains-mono) for the
// monospaced design, in the same weights.
inline const QString symbolFamily = QStringLiteral("Material Icons");
inline const QString textFamily = QStringLiteral("Lato");
inline const QString monospacedFamily = QStringLiteral("JetBrains Mono");

// Adds the three families from their installed files to the application's
// fonts, the first time only; the windows call it when first made, so the
// program loads no text font until it shows a view. Needs the
// QGuiApplication. Returns false, after a debug line per file, when any file
// is missing; the views then fall back to other fonts.
bool loadFonts();

}  // namespace noeda::ui
