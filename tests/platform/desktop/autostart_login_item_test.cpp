#include "platform/desktop/autostart_login_item.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/autostart_entry.h"
#include "platform/desktop/desktop_entry.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;

constexpr const char* installedProgram = "/usr/bin/noeda";

class AutostartLoginItemTest : public ::testing::Test {
 protected:
  AutostartLoginItemTest() { environment_.set("XDG_CONFIG_HOME", config().c_str()); }

  fs::path config() const { return folder_.path() / "config"; }
  fs::path autostart() const { return config() / "autostart"; }
  fs::path entry() const { return autostart() / "com.noeda.Noeda.desktop"; }

  std::vector<std::string> autostartFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& file : fs::directory_iterator(autostart(), error)) {
      names.push_back(file.path().filename().string());
    }
    return names;
  }

  test::TemporaryFolder folder_;
  test::ScopedEnvironment environment_;
};

TEST_F(AutostartLoginItemTest, RegisterWritesAnEnabledEntryForTheProgram) {
  AutostartLoginItem item(installedProgram);
  ASSERT_EQ(item.status(), LoginItemStatus::notRegistered);
  EXPECT_FALSE(item.hasEntry());

  EXPECT_EQ(item.registerItem(), "");
  EXPECT_EQ(test::readFile(entry()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Noeda\n"
            "Exec=/usr/bin/noeda\n"
            "TryExec=/usr/bin/noeda\n"
            "X-GNOME-Autostart-enabled=true\n");
  EXPECT_EQ(item.status(), LoginItemStatus::enabled);
  EXPECT_TRUE(item.hasEntry());
  // A configuration folder the program made is the user's alone.
  struct stat info {};
  ASSERT_EQ(::stat(config().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(AutostartLoginItemTest, UnregisterKeepsAnEntrySwitchedOffAndRegisterTurnsItOnAgain) {
  AutostartLoginItem item(installedProgram);
  // Switching off before any entry exists still records the choice.
  EXPECT_EQ(item.unregisterItem(), "");
  EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
  EXPECT_TRUE(item.hasEntry());
  EXPECT_NE(test::readFile(entry()).find("\nHidden=true\n"), std::string::npos);

  EXPECT_EQ(item.registerItem(), "");
  EXPECT_EQ(item.status(), LoginItemStatus::enabled);
  EXPECT_EQ(test::readFile(entry()).find("Hidden"), std::string::npos);

  EXPECT_EQ(item.unregisterItem(), "");
  EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
  EXPECT_TRUE(item.hasEntry());
  EXPECT_EQ(autostartFiles(), std::vector<std::string>{"com.noeda.Noeda.desktop"});
}

TEST_F(AutostartLoginItemTest, ReadsEntriesTheUserOrTheDesktopWrote) {
  struct Case {
    const char* name;
    const char* text;
    LoginItemStatus status;
    bool hasEntry;
  };
  const Case cases[] = {
      {"switched on by hand", "[Desktop Entry]\nType=Application\nName=Noeda\nExec=noeda\n",
       LoginItemStatus::enabled, true},
      {"hidden by the desktop's settings", "[Desktop Entry]\nHidden = true\n",
       LoginItemStatus::notRegistered, true},
      {"switched off the older GNOME way",
       "[Desktop Entry]\nName=Noeda\nExec=noeda\nX-GNOME-Autostart-enabled = false\r\n",
       LoginItemStatus::notRegistered, true},
      {"the key in another group only",
       "[Desktop Entry]\nName=Noeda\nExec=noeda\n[Desktop Action x]\n"
       "X-GNOME-Autostart-enabled=false\n",
       LoginItemStatus::enabled, true},
      {"hidden false", "[Desktop Entry]\nName=Noeda\nExec=noeda\nHidden=false\n",
       LoginItemStatus::enabled, true},
      {"not a desktop entry", "Exec=noeda\n", LoginItemStatus::notRegistered, false},
      {"empty", "", LoginItemStatus::notRegistered, false},
  };
  const AutostartLoginItem item(installedProgram);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder_.write("config/autostart/com.noeda.Noeda.desktop", c.text);
    EXPECT_EQ(item.status(), c.status);
    EXPECT_EQ(item.hasEntry(), c.hasEntry);
  }
}

TEST_F(AutostartLoginItemTest, AProgramOutsideTheInstalledFoldersIsNotFoundAndWritesNothing) {
  const char* programs[] = {
      "/work/main/build/release/src/app/noeda",
      "noeda",
      "/usr/bin/../../tmp/noeda",
      "/usr/bin/",
      "/usr/bin/tools/noeda",
  };
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    AutostartLoginItem item(program);
    EXPECT_EQ(item.status(), LoginItemStatus::notFound);
    EXPECT_NE(item.registerItem(), "");
    EXPECT_NE(item.unregisterItem(), "");
    EXPECT_FALSE(fs::exists(config()));
  }
}

TEST_F(AutostartLoginItemTest, TheInstalledFoldersCanBeChosen) {
  AutostartLoginItem item("/opt/noeda/bin//noeda", {"/opt/noeda/bin/"});
  EXPECT_EQ(item.registerItem(), "");
  EXPECT_EQ(item.status(), LoginItemStatus::enabled);
  EXPECT_NE(test::readFile(entry()).find("\nExec=/opt/noeda/bin/noeda\n"), std::string::npos);
  EXPECT_EQ(AutostartLoginItem("/usr/local/bin/noeda").status(), LoginItemStatus::enabled);
}

TEST_F(AutostartLoginItemTest, WithoutAnAbsoluteConfigHomeTheEntryGoesUnderTheHomeFolder) {
  environment_.set("HOME", folder_.string().c_str());
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/config"}) {
    SCOPED_TRACE(value == nullptr ? "unset" : value);
    environment_.set("XDG_CONFIG_HOME", value);
    fs::remove_all(folder_.path() / ".config");
    EXPECT_EQ(AutostartLoginItem(installedProgram).registerItem(), "");
    EXPECT_TRUE(fs::is_regular_file(folder_.path() / ".config/autostart/com.noeda.Noeda.desktop"));
  }
}

TEST_F(AutostartLoginItemTest, AFailedWriteGivesTheReasonAndLeavesNoPartialFile) {
  struct Case {
    const char* name;
    fs::path blocked;  // a file or a full folder in the way
    int error;
  };
  const Case cases[] = {
      {"a file where the autostart folder goes", autostart(), ENOTDIR},
      {"a folder where the entry goes", entry(), EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(config());
    if (c.blocked == autostart()) {
      folder_.write("config/autostart", "not a folder");
    } else {
      folder_.write("config/autostart/com.noeda.Noeda.desktop/inside", "");
    }
    AutostartLoginItem item(installedProgram);
    const std::string reason = item.registerItem();
    EXPECT_NE(reason.find(std::strerror(c.error)), std::string::npos) << reason;
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    if (fs::is_directory(autostart())) {
      EXPECT_EQ(autostartFiles(), std::vector<std::string>{"com.noeda.Noeda.desktop"});
    } else {
      EXPECT_EQ(test::readFile(autostart()), "not a folder");
    }
  }
}

TEST(AutostartEntry, QuotesTheProgramPathByTheDesktopEntryRules) {
  struct Case {
    const char* program;
    const char* exec;
  };
  const Case cases[] = {
      {"/usr/bin/noeda", "/usr/bin/noeda"},
      {"/opt/my apps/noeda", "\"/opt/my apps/noeda\""},
      {"/opt/a\"b/noeda", "\"/opt/a\\\\\"b/noeda\""},
      {"/opt/$HOME/noeda", "\"/opt/\\\\$HOME/noeda\""},
      {"/opt/back\\slash/noeda", "\"/opt/back\\\\\\\\slash/noeda\""},
      {"/opt/100%/noeda", "/opt/100%%/noeda"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(execArgumentValue(c.program), c.exec);
    // What a desktop reads back is the same program.
    const auto entry = parseDesktopEntry(autostartEntryText(c.program, false));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->execProgram, "noeda");
  }
}

}  // namespace
}  // namespace noeda
