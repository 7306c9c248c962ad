// The screenshot mode of the real program: no display, the user's data in
// a temporary folder, the images read back from their files.
#include <gtest/gtest.h>
#include <signal.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/noeda_program_fixture.h"
#include "model/activity_session.h"
#include "model/app_preferences.h"
#include "model/session_json.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "support/small_file_system.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::Environment;
using test::noeda;

constexpr const char* kBackupKey = "noeda.demo.backup";

std::string utcDay(std::time_t at) {
  std::tm parts{};
  ::gmtime_r(&at, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

// Mean lightness of an image, 0 to 255.
double lightness(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) sum += image.pixelColor(x, y).lightness();
  }
  return sum / ((image.height() + 3) / 4) / ((image.width() + 3) / 4);
}

class NoedaScreenshotTest : public test::NoedaProgramFixture {
 protected:
  void SetUp() override {
    NoedaProgramFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    seedSettings();
    seedUserDays();
  }

  // Today, yesterday and a day a fortnight back, with a recovery value:
  // days the demo replaces, clears or leaves alone.
  void seedUserDays() {
    SqliteDefaultsStore store(database());
    const std::time_t now = std::time(nullptr);
    for (const int daysBack : {0, 1, 14}) {
      const std::time_t day = now - daysBack * 86400;
      const TimePoint end = Clock::from_time_t(day - 1800);
      const ActivitySession session =
          makeActivitySession("org.gnome.TextEditor", "Text Editor", TokenType::reasoning,
                              end - std::chrono::minutes(30), end, 100 + daysBack);
      store.setData(encodeSessions({session}), "noeda.sessions." + utcDay(day));
    }
    store.setInteger(40, "noeda.recovery." + utcDay(now - 86400));
  }

  // The stored days and recovery values, byte for byte.
  std::map<std::string, std::string> userDays() const {
    SqliteDefaultsStore store(database());
    std::map<std::string, std::string> days;
    const std::time_t now = std::time(nullptr);
    for (int daysBack = 0; daysBack <= 31; ++daysBack) {
      const std::string day = utcDay(now - daysBack * 86400);
      if (auto bytes = store.dataForKey("noeda.sessions." + day)) days["s" + day] = *bytes;
      if (store.hasKey("noeda.recovery." + day)) {
        days["r" + day] = std::to_string(store.integerForKey("noeda.recovery." + day));
      }
    }
    return days;
  }

  // Without a display or a session bus: the mode draws off the screen.
  Environment screenshotEnvironment() const {
    Environment environment = this->environment();
    environment["DISPLAY"] = "";
    environment["QT_QPA_PLATFORM"] = "";
    environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (runtime() / "no-bus").string();
    return environment;
  }

  std::filesystem::path shots() const { return home() / "shots"; }
};

TEST_F(NoedaScreenshotTest, WritesTheTenImagesAndLeavesTheUsersDaysAsTheyWere) {
  const auto before = userDays();
  ASSERT_EQ(before.size(), 4u);
  // An existing folder is reused and its images replaced.
  std::filesystem::create_directories(shots());
  test::writeFile(shots() / "1.png", "stale");

  const auto run =
      test::runCommand(noeda({"--screenshot", "~/shots"}), screenshotEnvironment(), 60s);
  ASSERT_EQ(run.exitStatus, 0) << run.output;

  const std::vector<std::pair<std::string, std::string>> images{
      {"1.png", "light-top"},
      {"2.png", "dark-top"},
      {"3.png", "light-bottom"},
      {"4.png", "dark-bottom"},
      {"pro/trends-light.png", "trends-light"},
      {"pro/trends-dark.png", "trends-dark"},
      {"pro/goal-light.png", "goal-light"},
      {"pro/goal-dark.png", "goal-dark"},
      {"pro/export-light.png", "export-light"},
      {"pro/export-dark.png", "export-dark"}};
  std::vector<std::string> lines;
  std::istringstream output(run.output);
  for (std::string line; std::getline(output, line);) {
    if (line.starts_with("Saved: ")) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), images.size()) << run.output;
  std::vector<QImage> bitmaps;
  for (std::size_t index = 0; index < images.size(); ++index) {
    const auto& [file, name] = images[index];
    const std::string path = (shots() / file).string();
    const std::regex expected("Saved: " + path + " \\(" + name + ", 380\u00D7([0-9]+)\\)");
    std::smatch size;
    ASSERT_TRUE(std::regex_match(lines[index], size, expected)) << lines[index];
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull()) << path;
    EXPECT_EQ(image.width(), 760) << path << ": two pixels a point";
    EXPECT_EQ(image.height(), 2 * std::stoi(size[1])) << path;
    EXPECT_GE(image.height(), 400) << path;
    bitmaps.push_back(image);
  }
  EXPECT_EQ(bitmaps[8].height(), 400) << "the export view is shorter than the least height";
  for (std::size_t light = 0; light < bitmaps.size(); light += 2) {
    EXPECT_LT(lightness(bitmaps[light + 1]), lightness(bitmaps[light])) << images[light + 1].first;
  }

  EXPECT_EQ(userDays(), before);
  SqliteDefaultsStore store(database());
  EXPECT_TRUE(store.boolForKey(AppPreferences::proDailyGoalEnabled));
  EXPECT_EQ(store.integerForKey(AppPreferences::proDailyGoal), 20000);
  EXPECT_FALSE(store.hasKey(kBackupKey));
}

TEST_F(NoedaScreenshotTest, OnAFullDiskTheEarlierImagesStayWhole) {
  std::string whyNot;
  const auto disk = test::SmallFileSystem::mount(4 * 1024 * 1024, &whyNot);
  if (!disk) GTEST_SKIP() << "needs a small file system of its own: " << whyNot;
  const std::filesystem::path folder = disk->folder() / "shots";
  std::filesystem::create_directories(folder / "pro");
  test::writeFile(folder / "1.png", "the earlier image");
  test::writeFile(folder / "pro" / "goal-dark.png", "the earlier goal");
  disk->fill();

  const auto run =
      test::runCommand(noeda({"--screenshot", folder.string()}), screenshotEnvironment(), 60s);
  disk->release();
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_FALSE(test::contains(run.output, "Saved: ")) << run.output;
  EXPECT_EQ(test::readFile(folder / "1.png"), "the earlier image");
  EXPECT_EQ(test::readFile(folder / "pro" / "goal-dark.png"), "the earlier goal");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(std::filesystem::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1.png", "pro", "pro/goal-dark.png"}));
}

// Killed between the demo's load and its clean-up, the run leaves the
// demo's days in the user's place; the next start puts them back first.
TEST_F(NoedaScreenshotTest, ARunKilledMidwayLosesNothingAtTheNextStart) {
  const auto before = userDays();
  ChildProcess run(noeda({"--screenshot", shots().string()}), screenshotEnvironment());
  ASSERT_TRUE(run.started());
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  bool loaded = false;
  while (!loaded && std::chrono::steady_clock::now() < deadline) {
    loaded = SqliteDefaultsStore(database()).hasKey(kBackupKey);
    if (!loaded) std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(loaded) << "the demo never loaded: " << run.output();
  ASSERT_EQ(::kill(run.pid(), SIGKILL), 0);
  EXPECT_EQ(run.waitForExit(), -1);
  ASSERT_TRUE(SqliteDefaultsStore(database()).hasKey(kBackupKey)) << "nothing left to restore";

  ChildProcess program(noeda(), environment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForBusName()) << program.output();
  program.stop();
  EXPECT_EQ(userDays(), before);
  EXPECT_FALSE(SqliteDefaultsStore(database()).hasKey(kBackupKey));
}

}  // namespace
}  // namespace noeda
