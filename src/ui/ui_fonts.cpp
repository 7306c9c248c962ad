#include "ui/ui_fonts.h"

#include <QFontDatabase>
#include <QLoggingCategory>
#include <array>

#include "platform/qt/icon_font.h"

namespace noeda::ui {
namespace {

Q_LOGGING_CATEGORY(fontsLog, "noeda.ui.fonts", QtWarningMsg)

constexpr std::array fontFiles{
    "/usr/share/fonts/truetype/lato/Lato-Regular.ttf",
    "/usr/share/fonts/truetype/lato/Lato-Medium.ttf",
    "/usr/share/fonts/truetype/lato/Lato-Semibold.ttf",
    "/usr/share/fonts/truetype/lato/Lato-Bold.ttf",
    "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf",
    "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Medium.ttf",
    "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-SemiBold.ttf",
    "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Bold.ttf",
};

}  // namespace

bool loadFonts() {
  // Once: the windows call it when they are first made, and a second load
  // would add the files again.
  static const bool complete = [] {
    bool all = !iconFontFamily().isEmpty();
    for (const char* file : fontFiles) {
      if (QFontDatabase::addApplicationFont(QString::fromUtf8(file)) < 0) {
        qCDebug(fontsLog) << "cannot load font" << file;
        all = false;
      }
    }
    return all;
  }();
  return complete;
}

}  // namespace noeda::ui
