// The real program's bus interface as a script sees it: read, watched and
// called with gdbus over the private session bus, its windows looked up on
// the X display with xdotool.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/noeda_program_fixture.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::contains;
using test::kEditorEntry;
using test::kEditorID;
using test::kPastOneStep;
using test::kScratchEntry;
using test::kScratchID;
using test::noeda;
using test::waitUntil;

constexpr const char* kService = "com.noeda.Noeda";
constexpr const char* kPath = "/com/noeda/Noeda";
constexpr const char* kInterface = "com.noeda.Noeda1";

// The members of an interface as introspection data describes them, each
// as one line: "property TotalWeighted x read", "method Quit".
std::vector<std::string> members(const std::string& xml, const std::string& interface) {
  const auto start = xml.find("<interface name=\"" + interface + "\"");
  if (start == std::string::npos) return {};
  const std::string body = xml.substr(start, xml.find("</interface>", start) - start);
  const auto attribute = [](const std::string& tag, const char* name) {
    std::smatch found;
    const std::regex pattern(std::string(name) + "=\"([^\"]*)\"");
    return std::regex_search(tag, found, pattern) ? found[1].str() : std::string();
  };
  std::vector<std::string> lines;
  static const std::regex element(R"(<(property|method|signal|arg)\b[^>]*>)");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), element);
       it != std::sregex_iterator(); ++it) {
    const std::string tag = (*it)[0];
    const std::string kind = (*it)[1];
    if (kind == "arg") {
      // Belongs to the member before it.
      if (!lines.empty()) {
        lines.back() += " (" + attribute(tag, "type") + " " + attribute(tag, "direction") + ")";
      }
    } else if (kind == "property") {
      lines.push_back(kind + " " + attribute(tag, "name") + " " + attribute(tag, "type") + " " +
                      attribute(tag, "access"));
    } else {
      lines.push_back(kind + " " + attribute(tag, "name"));
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The entries of an a{sv} in GVariant text, each value as printed:
// {'TotalWeighted': <int64 0>, 'Text': <'0'>} gives TotalWeighted -> int64 0.
std::map<std::string, std::string> dictionary(const std::string& text) {
  static const std::regex entry(R"('([A-Za-z]+)': <([^>]*)>)");
  std::map<std::string, std::string> values;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
       it != std::sregex_iterator(); ++it) {
    values[(*it)[1]] = (*it)[2];
  }
  return values;
}

class NoedaBusProgramTest : public test::NoedaProgramFixture {
 protected:
  void SetUp() override {
    NoedaProgramFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!test::onPath("gdbus")) GTEST_SKIP() << "gdbus is not installed";
    seedSettings();
  }

  test::CommandResult gdbus(std::vector<std::string> arguments) {
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", "gdbus"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::runCommand(argv, {}, 20s);
  }

  test::CommandResult call(const std::string& method, std::vector<std::string> arguments = {}) {
    std::vector<std::string> argv{
        "call",          "--address", bus_->busAddress(), "--dest", kService,
        "--object-path", kPath,       "--method",         method,   "--"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return gdbus(argv);
  }

  std::map<std::string, std::string> allProperties() {
    return dictionary(call("org.freedesktop.DBus.Properties.GetAll", {kInterface}).output);
  }

  // The program's visible windows, each as "WIDTHxHEIGHT NAME".
  std::vector<std::string> shownWindows(pid_t pid) {
    const auto found =
        test::runCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                         display_->environment());
    std::vector<std::string> windows;
    std::istringstream ids(found.output);
    for (std::string id; ids >> id;) {
      const auto geometry =
          test::runCommand({"xdotool", "getwindowgeometry", id}, display_->environment());
      const auto name = test::runCommand({"xdotool", "getwindowname", id}, display_->environment());
      std::smatch size;
      const std::regex pattern(R"(Geometry: (\d+x\d+))");
      std::regex_search(geometry.output, size, pattern);
      std::string title = name.output;
      if (!title.empty() && title.back() == '\n') title.pop_back();
      windows.push_back(size[1].str() + " " + title);
    }
    std::sort(windows.begin(), windows.end());
    return windows;
  }
};

TEST_F(NoedaBusProgramTest, ItsInterfaceIsTheCommittedOneAndEveryPropertyReadsWithItsType) {
  ChildProcess program(noeda(), environment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForBusName()) << program.output();

  const auto introspected = gdbus({"introspect", "--address", bus_->busAddress(), "--dest",
                                   kService, "--object-path", kPath, "--xml"});
  ASSERT_EQ(introspected.exitStatus, 0) << introspected.output;
  const std::vector<std::string> committed =
      members(test::readFile(NOEDA_INTERFACE_XML), kInterface);
  ASSERT_EQ(committed.size(), 13u) << "ten properties and three methods";
  EXPECT_EQ(members(introspected.output, kInterface), committed);
  // The old hand-over is gone.
  EXPECT_FALSE(contains(introspected.output, "TogglePopover"));

  // Before anything is counted or in front; GVariant text shows the types.
  const std::map<std::string, std::string> expected = {
      {"TotalWeighted", "int64 0"},
      {"Text", "'0'"},
      {"ToolTip", "'0 tokens today \xC2\xB7 0% of the daily baseline'"},
      {"Level", "'normal'"},
      {"Saturation", "0.0"},
      {"Temperature", "0.0"},
      {"CurrentActivity", "'\xE2\x80\x94'"},
      {"ActivityType", "''"},
      {"WorkMode", "'Idle'"},
      {"ActiveProject", "'\xE2\x80\x94'"},
  };
  EXPECT_EQ(allProperties(), expected);
  for (const auto& [name, value] : expected) {
    const auto one = call("org.freedesktop.DBus.Properties.Get", {kInterface, name});
    EXPECT_EQ(one.output, "(<" + value + ">,)\n") << name;
  }
  // Read-only, as introspection says.
  const auto written =
      call("org.freedesktop.DBus.Properties.Set", {kInterface, "TotalWeighted", "<int64 5>"});
  EXPECT_NE(written.exitStatus, 0) << written.output;
  EXPECT_EQ(allProperties().at("TotalWeighted"), "int64 0");
}

TEST_F(NoedaBusProgramTest, ASwitchIsToldInOnePropertiesChangedWithTheFinalValues) {
  const auto windows = openEditorInFrontOfScratch();
  ASSERT_TRUE(windows);

  ChildProcess program(noeda(), environment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForBusName()) << program.output();
  ChildProcess monitor({"gdbus", "monitor", "--address", bus_->busAddress(), "--dest", kService,
                        "--object-path", kPath});
  ASSERT_TRUE(monitor.started());
  EXPECT_TRUE(waitUntil([&] { return allProperties()["CurrentActivity"] == "'Noeda Notes'"; }));

  // A step in the editor; the switch hands it over and brings another
  // window to the front: the total, its texts and figures and the current
  // activity all change, from different services, at about the same time.
  std::this_thread::sleep_for(kPastOneStep);
  const std::size_t before = monitor.output().size();
  ASSERT_TRUE(display_->activate(windows->scratch));
  const auto toldSinceSwitch = [&] {
    std::vector<std::string> told;
    std::istringstream lines(monitor.output().substr(before));
    for (std::string line; std::getline(lines, line);) {
      if (contains(line, "org.freedesktop.DBus.Properties.PropertiesChanged")) told.push_back(line);
    }
    return told;
  };
  ASSERT_TRUE(waitUntil([&] { return !toldSinceSwitch().empty(); })) << monitor.output();
  // Long enough for a second signal, would one come.
  std::this_thread::sleep_for(1500ms);

  const std::vector<std::string> told = toldSinceSwitch();
  ASSERT_EQ(told.size(), 1u) << monitor.output();
  EXPECT_TRUE(contains(told[0], "('com.noeda.Noeda1', {")) << told[0];
  EXPECT_TRUE(contains(told[0], "@as []")) << "nothing invalidated: " << told[0];
  const auto changed = dictionary(told[0]);
  const auto now = allProperties();
  // One kind of work only: the temperature and the activity's type stay.
  for (const char* name : {"TotalWeighted", "Text", "ToolTip", "Saturation", "CurrentActivity"}) {
    ASSERT_TRUE(changed.contains(name)) << name << " missing from " << told[0];
    EXPECT_EQ(changed.at(name), now.at(name)) << name;
  }
  EXPECT_EQ(changed.at("CurrentActivity"), "'Noeda Scratch'");
  EXPECT_FALSE(changed.contains("Temperature"));
  EXPECT_FALSE(changed.contains("ActivityType"));
  EXPECT_EQ(now.at("ActivityType"), "'Reasoning'");
  EXPECT_NE(changed.at("TotalWeighted"), "int64 0");
}

TEST_F(NoedaBusProgramTest, ItsMethodsToggleTheDashboardShowThePreferencesAndQuit) {
  const auto editor = openEditorInFront();
  ASSERT_TRUE(editor);

  const std::time_t startedAt = std::time(nullptr);
  ChildProcess program(noeda(), environment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForBusName()) << program.output();
  const auto shown = [&] { return shownWindows(program.pid()); };
  EXPECT_TRUE(shown().empty());

  ASSERT_EQ(call("com.noeda.Noeda1.ToggleDashboard").output, "()\n");
  EXPECT_TRUE(waitUntil([&] { return shown() == std::vector<std::string>{"380x460 Noeda"}; }))
      << testing::PrintToString(shown());
  ASSERT_EQ(call("com.noeda.Noeda1.ToggleDashboard").output, "()\n");
  EXPECT_TRUE(waitUntil([&] { return shown().empty(); })) << testing::PrintToString(shown());

  ASSERT_EQ(call("com.noeda.Noeda1.ShowPreferences").output, "()\n");
  std::vector<std::string> preferences;
  EXPECT_TRUE(waitUntil([&] {
    preferences = shown();
    return preferences.size() == 1;
  }));
  ASSERT_EQ(preferences.size(), 1u);
  EXPECT_TRUE(preferences[0].ends_with(" Noeda")) << preferences[0];
  EXPECT_FALSE(preferences[0].starts_with("380x460 ")) << "the dashboard, not the preferences";

  // A step in the editor that only the quit hands over.
  ASSERT_TRUE(display_->activate(*editor));
  std::this_thread::sleep_for(kPastOneStep);
  ASSERT_EQ(call("com.noeda.Noeda1.Quit").output, "()\n");
  const auto status = program.waitForExitWithin(20s);
  ASSERT_TRUE(status) << "still running after Quit";
  EXPECT_EQ(*status, 0) << program.output();
  const auto sessions = storedSessions(startedAt);
  ASSERT_TRUE(sessions) << "no day stored";
  EXPECT_TRUE(std::any_of(sessions->begin(), sessions->end(), [&](const ActivitySession& session) {
    return session.appBundleID == kEditorID && session.endTime > session.startTime + 9s;
  })) << encodeSessions(*sessions);
}

}  // namespace
}  // namespace noeda
