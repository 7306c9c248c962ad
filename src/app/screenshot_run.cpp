#include "app/screenshot_run.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "app/app_delegate.h"
#include "app/program_files.h"
#include "app/screenshot_plan.h"
#include "app/shell_views.h"
#include "app/views_loader.h"
#include "model/app_preferences.h"
#include "platform/posix/home_folder.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/atomic_file.h"
#include "runtime/log.h"
#include "store/day_store.h"

namespace noeda {

namespace {

constexpr Seconds kLatestExport{3.0};
constexpr std::int64_t kScreenshotGoal = 20000;

std::unique_ptr<ScreenshotRenderer> loadRenderer(AppDelegate& delegate) {
  std::string error;
  const auto make = reinterpret_cast<MakeScreenshotRenderer>(resolveInViewsModule(
      programFileCandidates(ViewsLoader::moduleFile), makeScreenshotRendererSymbol, error));
  if (make == nullptr) {
    std::fputs(("noeda: cannot render the screenshots: " + error + "\n").c_str(), stderr);
    return nullptr;
  }
  return std::unique_ptr<ScreenshotRenderer>(make(delegate));
}

void createFolder(const std::filesystem::path& folder) {
  std::error_code ignored;  // one that exists already is reused
  std::filesystem::create_directories(folder, ignored);
}

// Encoded first and written whole, so a full disk leaves an earlier image
// of the same name as it was rather than cut short.
bool savePNG(const QImage& bitmap, const std::filesystem::path& path) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !bitmap.save(&buffer, "PNG")) {
    debugLog("screenshot: could not encode " + path.string());
    return false;
  }
  return writeFileAtomically(
      path.string(), std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

}  // namespace

ScreenshotRun::ScreenshotRun(AppDelegate& delegate, std::string folder)
    : delegate_(delegate), folder_(std::move(folder)) {}

ScreenshotRun::~ScreenshotRun() { deadline_.cancel(); }

void ScreenshotRun::prepare() {
  delegate_.defaults().setBool(true, AppPreferences::proDailyGoalEnabled);
  delegate_.defaults().setInteger(kScreenshotGoal, AppPreferences::proDailyGoal);
  delegate_.store().loadDemoData();
}

void ScreenshotRun::exportWhenReady() {
  // The last of the history's figures to be published; the store says
  // whether they come from the demo's computation or an earlier one.
  historyPublished_ = delegate_.store().cachedHourlyBuckets.subscribe([this](const auto&) {
    if (delegate_.store().historyIsCurrent()) {
      QMetaObject::invokeMethod(
          this, [this] { exportOnce(); }, Qt::QueuedConnection);
    }
  });
  deadline_ = delegate_.scheduler().schedule(kLatestExport, [this] { exportOnce(); });
  // The start-up may already have delivered the demo's figures.
  if (delegate_.store().historyIsCurrent()) {
    QMetaObject::invokeMethod(
        this, [this] { exportOnce(); }, Qt::QueuedConnection);
  }
}

void ScreenshotRun::exportOnce() {
  if (exported_) return;
  exported_ = true;
  historyPublished_.reset();
  deadline_.cancel();
  exportScreenshot(delegate_, folder_);
}

void exportScreenshot(AppDelegate& delegate, const std::string& folder) {
  const std::filesystem::path root = expandHomeFolder(folder, homeFolder());
  createFolder(root);
  createFolder(root / "pro");
  if (const auto renderer = loadRenderer(delegate)) {
    for (const ScreenshotImage& image : screenshotImages) {
      const QImage bitmap = renderer->render(image.view, image.dark);
      if (bitmap.isNull()) continue;
      const std::filesystem::path path = root / image.file;
      if (!savePNG(bitmap, path)) continue;
      const double ratio = bitmap.devicePixelRatio();
      const std::string line =
          savedLine(path.string(), image.name, bitmap.width() / ratio, bitmap.height() / ratio);
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);
    }
  }
  delegate.store().cleanupDemoData();
  QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

}  // namespace noeda
