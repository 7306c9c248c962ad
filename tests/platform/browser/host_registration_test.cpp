#include "platform/browser/host_registration.h"

#include <gtest/gtest.h>
#include <simdjson.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;

constexpr const char* chromiumOrigin = "chrome-extension://maooacelemacgnedehgpahfejolhjajc/";
constexpr const char* firefoxID = "browser-bridge@noeda.com";

struct FileStamp {
  ino_t inode = 0;
  timespec modified{};
  bool operator==(const FileStamp& other) const {
    return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileStamp stampOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return {info.st_ino, info.st_mtim};
}

// The manifest's members, each as a string or a list of strings.
std::map<std::string, std::vector<std::string>> manifestMembers(const fs::path& path) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  const std::string text = test::readFile(path);
  EXPECT_EQ(parser.parse(text).get(root), simdjson::SUCCESS) << text;
  std::map<std::string, std::vector<std::string>> members;
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) return members;
  for (auto [key, value] : object) {
    std::vector<std::string>& strings = members[std::string(key)];
    if (value.is_array()) {
      for (simdjson::dom::element item : value.get_array()) {
        strings.emplace_back(item.get_string().value());
      }
    } else {
      strings.emplace_back(value.get_string().value());
    }
  }
  return members;
}

// A home, a configuration folder elsewhere, application folders of the
// test's own, and a host program.
class HostRegistrationTest : public ::testing::Test {
 protected:
  HostRegistrationTest() {
    fs::create_directories(home());
    environment_.set("HOME", home().c_str());
    environment_.set("XDG_CONFIG_HOME", config().c_str());
    environment_.set("XDG_DATA_HOME", (folder_.path() / "data").c_str());
    environment_.set("XDG_DATA_DIRS", (folder_.path() / "system-data").c_str());
    folder_.write("bin/noeda-browser-host", "#!/bin/sh\n");
    fs::permissions(host(), fs::perms::owner_all);
  }

  fs::path home() const { return folder_.path() / "home"; }
  fs::path config() const { return folder_.path() / "config"; }
  std::string host() const { return (folder_.path() / "bin/noeda-browser-host").string(); }
  fs::path chromiumManifest() const {
    return config() / "chromium/NativeMessagingHosts/com.noeda.browser.json";
  }
  fs::path firefoxManifest() const {
    return home() / ".mozilla/native-messaging-hosts/com.noeda.browser.json";
  }
  void installEntry(const std::string& id) const {
    folder_.write("system-data/applications/" + id + ".desktop",
                  "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + id + "\n");
  }

  test::TemporaryFolder folder_;
  test::ScopedEnvironment environment_;
};

TEST_F(HostRegistrationTest, EachInstalledBrowserGetsAManifestNamingOnlyOurExtension) {
  installEntry("chromium");
  installEntry("firefox-esr");
  fs::create_directories(config() / "microsoft-edge");

  const std::vector<FoundBrowser> found = registerHostWithInstalledBrowsers(host());

  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, "Chromium");
  EXPECT_EQ(found[0].identities, (std::vector<std::string>{"chromium", "chromium-browser"}));
  EXPECT_EQ(found[0].extensionsPage, "chrome://extensions");
  EXPECT_EQ(found[1].name, "Microsoft Edge");
  EXPECT_EQ(found[1].extensionsPage, "edge://extensions");
  EXPECT_EQ(found[2].name, "Firefox ESR");
  EXPECT_EQ(found[2].identities, std::vector<std::string>{"firefox-esr"});
  EXPECT_TRUE(found[2].keepsUnsignedAddOns);
  EXPECT_FALSE(found[0].keepsUnsignedAddOns);
  for (const FoundBrowser& browser : found) EXPECT_EQ(browser.failure, "") << browser.name;
  EXPECT_EQ(found[0].manifestPath, chromiumManifest().string());
  EXPECT_EQ(found[2].manifestPath, firefoxManifest().string());

  const std::map<std::string, std::vector<std::string>> chromium{
      {"name", {"com.noeda.browser"}},
      {"description", {"Noeda's browser bridge: the active tab's address, for counting AI sites"}},
      {"path", {host()}},
      {"type", {"stdio"}},
      {"allowed_origins", {chromiumOrigin}},
  };
  EXPECT_EQ(manifestMembers(chromiumManifest()), chromium);
  EXPECT_EQ(
      manifestMembers(config() / "microsoft-edge/NativeMessagingHosts/com.noeda.browser.json"),
      chromium);
  std::map<std::string, std::vector<std::string>> firefox = chromium;
  firefox.erase("allowed_origins");
  firefox["allowed_extensions"] = {firefoxID};
  EXPECT_EQ(manifestMembers(firefoxManifest()), firefox);

  EXPECT_FALSE(fs::exists(config() / "google-chrome")) << "not installed, so left alone";
  EXPECT_FALSE(fs::exists(config() / "BraveSoftware"));
  // Folders we made are the user's alone; the browsers need only read them.
  struct stat info {};
  ASSERT_EQ(::stat(chromiumManifest().parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(firefoxManifest().parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(HostRegistrationTest, AnEqualManifestIsLeftAndADifferentOneReplaced) {
  installEntry("chromium");
  registerHostWithInstalledBrowsers(host());
  const std::string written = test::readFile(chromiumManifest());
  const FileStamp first = stampOf(chromiumManifest());

  registerHostWithInstalledBrowsers(host());
  EXPECT_EQ(stampOf(chromiumManifest()), first) << "the same file, not rewritten";

  test::writeFile(chromiumManifest(), R"({"name": "com.noeda.browser", "path": "/old/host"})");
  registerHostWithInstalledBrowsers(host());
  EXPECT_EQ(test::readFile(chromiumManifest()), written);
  EXPECT_NE(stampOf(chromiumManifest()).inode, first.inode) << "replaced by a rename";
}

TEST_F(HostRegistrationTest, SymbolicLinksAreNeverWrittenThrough) {
  installEntry("chromium");
  installEntry("firefox");
  const fs::path elsewhere = folder_.write("elsewhere/com.noeda.browser.json", "someone's file");
  fs::create_directories(chromiumManifest().parent_path());
  fs::create_symlink(elsewhere, chromiumManifest());
  fs::create_directories(home() / ".mozilla");
  fs::create_directory_symlink(elsewhere.parent_path(), home() / ".mozilla/native-messaging-hosts");

  const std::vector<FoundBrowser> found = registerHostWithInstalledBrowsers(host());

  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].failure, "");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(chromiumManifest())))
      << "the link itself was replaced";
  EXPECT_EQ(manifestMembers(chromiumManifest())["path"], std::vector<std::string>{host()});
  EXPECT_EQ(found[1].failure, (home() / ".mozilla/native-messaging-hosts").string() +
                                  " is a symbolic link; it is left alone");
  EXPECT_EQ(test::readFile(elsewhere), "someone's file");
  EXPECT_EQ(fs::directory_iterator(elsewhere.parent_path())->path(), elsewhere) << "nothing added";
}

TEST_F(HostRegistrationTest, AHostPathThatNamesNoProgramWritesNothing) {
  installEntry("chromium");
  const std::string missing = (folder_.path() / "bin/gone").string();
  const std::string folder = (folder_.path() / "bin").string();
  const struct {
    std::string path;
    std::string failure;
  } cases[] = {
      {"", "no path is known for the browser helper"},
      {"bin/noeda-browser-host",
       "the browser helper's path is not absolute: bin/noeda-browser-host"},
      {missing, "the browser helper is missing: " + missing + ": No such file or directory"},
      {folder, "the browser helper is not a program: " + folder},
  };
  for (const auto& [path, failure] : cases) {
    const std::vector<FoundBrowser> found = registerHostWithInstalledBrowsers(path);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Chromium") << "still found, to tell the user";
    EXPECT_EQ(found[0].failure, failure);
    EXPECT_FALSE(fs::exists(config() / "chromium")) << path;
  }
}

TEST_F(HostRegistrationTest, AnyPathReadsBackFromTheManifest) {
  installEntry("chromium");
  const fs::path odd = folder_.write("bin/a \"quoted\" \\ host\tprogram", "#!/bin/sh\n");
  fs::permissions(odd, fs::perms::owner_all);
  registerHostWithInstalledBrowsers(odd.string());
  EXPECT_EQ(manifestMembers(chromiumManifest())["path"], std::vector<std::string>{odd.string()});
}

}  // namespace
}  // namespace noeda
