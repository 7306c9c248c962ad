#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// The composite views the screenshots show.
enum class ScreenshotView { top, bottom, trends, goal, exports };

// One image of the screenshot run: its name, what it shows, in which
// appearance, and its file below the output folder.
struct ScreenshotImage {
  std::string_view name;
  ScreenshotView view;
  bool dark;
  std::string_view file;
};

// The ten images, in the order they are written.
inline constexpr std::array<ScreenshotImage, 10> screenshotImages{{
    {"light-top", ScreenshotView::top, false, "1.png"},
    {"dark-top", ScreenshotView::top, true, "2.png"},
    {"light-bottom", ScreenshotView::bottom, false, "3.png"},
    {"dark-bottom", ScreenshotView::bottom, true, "4.png"},
    {"trends-light", ScreenshotView::trends, false, "pro/trends-light.png"},
    {"trends-dark", ScreenshotView::trends, true, "pro/trends-dark.png"},
    {"goal-light", ScreenshotView::goal, false, "pro/goal-light.png"},
    {"goal-dark", ScreenshotView::goal, true, "pro/goal-dark.png"},
    {"export-light", ScreenshotView::exports, false, "pro/export-light.png"},
    {"export-dark", ScreenshotView::exports, true, "pro/export-dark.png"},
}};

// The folder as given, with a leading "~" (alone or before a "/") standing
// for the home folder; unchanged without a home folder.
std::string expandHomeFolder(std::string_view folder, const std::optional<std::string>& home);

// "Saved: /tmp/shots/1.png (light-top, 380×900)": the size in points,
// truncated to whole points.
std::string savedLine(std::string_view path, std::string_view name, double width, double height);

}  // namespace noeda
