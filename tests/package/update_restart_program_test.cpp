// The update path of the installed program, whole: the package this build
// made is published on a local HTTPS site, the program runs from that package
// unpacked into a throwaway root, its panel menu's update entry is clicked,
// and the real xdg-mime and xdg-open hand the verified download to a
// stand-in installer, which replaces the program's file as dpkg does. The
// program then restarts into the new file in the same process, with the
// time it had counted stored.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/noeda_program_fixture.h"
#include "app/status_item_client.h"
#include "platform/curl/tls_test_server.h"
#include "platform/dbus/status_notifier_watcher.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::contains;
using test::runCommand;
using test::TlsTestServer;
using test::waitUntil;

constexpr const char* kCertificates = "/etc/ssl/certs/ca-certificates.crt";
constexpr const char* kInstallerID = "noeda-test-installer.desktop";

std::string fileContents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::optional<ino_t> inodeOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return status.st_ino;
}

class UpdateRestartProgramTest : public test::NoedaProgramFixture {
 protected:
  void SetUp() override {
    NoedaProgramFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* tool : {"gdbus", "dpkg-deb", "xdg-open", "xdg-mime", "unshare", "sha256sum"}) {
      if (!test::onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    if (!test::StatusNotifierWatcher::installed()) {
      GTEST_SKIP() << test::StatusNotifierWatcher::program << " is not installed";
    }
    // The program trusts the test site through the system's certificate
    // file, which a private mount namespace replaces for it alone.
    if (runCommand({"unshare", "--mount", "true"}).exitStatus != 0) {
      GTEST_SKIP() << "no private mount namespace here (needs root)";
    }
    std::string whyNot;
    server_ = TlsTestServer::start(&whyNot);
    if (!server_) GTEST_SKIP() << "no local TLS server: " << whyNot;
    ASSERT_TRUE(fs::exists(NOEDA_PACKAGE_FILE)) << NOEDA_PACKAGE_FILE << " was not built";
    ASSERT_EQ(runCommand({"dpkg-deb", "-x", NOEDA_PACKAGE_FILE, root().string()}).exitStatus, 0);
    fs::create_directories(home() / "Downloads");
    watcher_ = std::make_unique<test::StatusNotifierWatcher>(bus_->busAddress());
    panel_ = std::make_unique<test::StatusItemClient>(bus_->busAddress());
  }

  fs::path root() const { return folder_.path() / "root"; }
  std::string installedProgram() const { return (root() / "usr/bin/noeda").string(); }
  fs::path openedRecord() const { return folder_.path() / "opened"; }

  // The package as a release would publish it: a feed naming a newer
  // version, the package's file name and its SHA-256.
  void publishUpdate() {
    const std::string package = fileContents(NOEDA_PACKAGE_FILE);
    const auto sum = runCommand({"sha256sum", NOEDA_PACKAGE_FILE});
    ASSERT_EQ(sum.exitStatus, 0);
    const std::string sha256 = sum.output.substr(0, 64);
    server_->setRoute("/version.json", {.body = R"({"version": "99.0", "sha256": ")" + sha256 +
                                                R"(", "package": "noeda_99.0_amd64.deb"})"});
    server_->setRoute("/noeda_99.0_amd64.deb", {.body = package});
  }

  // What the desktop's software installer is to xdg-open here: the default
  // application for Debian packages, which unpacks the package it is given
  // and renames the new executable over the running one, as dpkg does.
  void installStandInInstaller() const {
    const fs::path script = folder_.path() / "install-package";
    std::ofstream(script) << "#!/bin/sh\n"
                             "set -e\n"
                             "echo \"$1\" >> '"
                          << openedRecord().string()
                          << "'\n"
                             "stage=$(mktemp -d)\n"
                             "dpkg-deb -x \"$1\" \"$stage\"\n"
                             "mv -f \"$stage/usr/bin/noeda\" '"
                          << installedProgram() << "'\nrm -rf \"$stage\"\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::create_directories(dataHome() / "applications");
    std::ofstream(dataHome() / "applications" / kInstallerID)
        << "[Desktop Entry]\nType=Application\nName=Package Installer\nExec=" << script.string()
        << " %f\nMimeType=application/vnd.debian.binary-package;\n";
    fs::create_directories(folder_.path() / "config");
    std::ofstream(folder_.path() / "config" / "mimeapps.list")
        << "[Default Applications]\napplication/vnd.debian.binary-package=" << kInstallerID << "\n";
  }

  std::vector<std::string> programInNamespace() const {
    return {"unshare",
            "--mount",
            "--propagation",
            "private",
            "/bin/sh",
            "-c",
            "mount --bind \"$0\" " + std::string(kCertificates) + " && exec \"$1\" 2>&1",
            server_->caBundlePath(),
            installedProgram()};
  }

  test::Environment programEnvironment() const {
    test::Environment environment = this->environment();
    environment["NOEDA_DEBUG"] = "1";
    // xdg-utils' generic mode, which asks mimeapps.list and the desktop
    // entries in the test's folders.
    environment["XDG_CURRENT_DESKTOP"] = "";
    environment["DESKTOP_SESSION"] = "";
    environment["XDG_DATA_DIRS"] = display_->dataDirectory() + ":/usr/share";
    // The site is on loopback; everything else still meets the closed proxy.
    environment["no_proxy"] = "127.0.0.1";
    environment["NO_PROXY"] = "127.0.0.1";
    return environment;
  }

  std::string site() const {
    const std::string feed = server_->url("/version.json");
    return feed.substr(0, feed.size() - std::string("/version.json").size());
  }

  std::unique_ptr<TlsTestServer> server_;
  std::unique_ptr<test::StatusNotifierWatcher> watcher_;
  std::unique_ptr<test::StatusItemClient> panel_;
};

TEST_F(UpdateRestartProgramTest, AnInstalledUpdateRestartsTheProgramInPlaceWithItsTimeStored) {
  publishUpdate();
  installStandInInstaller();
  {
    SqliteDefaultsStore store(database());
    store.setString(site(), updateSiteKey);
    store.setBool(true, AppPreferences::hasLaunchedBefore);
  }
  const auto editor = openEditorInFront();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(watcher_->start());

  const std::time_t startedAt = std::time(nullptr);
  ChildProcess program(programInNamespace(), programEnvironment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(panel_->waitForRegisteredItem(program.pid())) << program.output();
  const std::string exe = "/proc/" + std::to_string(program.pid()) + "/exe";
  const std::optional<ino_t> before = inodeOf(exe);
  ASSERT_TRUE(before && before == inodeOf(installedProgram())) << program.output();

  // The feed is read at start; its version shows as the menu's update entry.
  std::optional<int> update;
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& entry : panel_->menu()) {
      const auto label = entry.properties.find("label");
      if (label != entry.properties.end() && contains(label->second, "Update available")) {
        update = entry.id;
      }
    }
    return update.has_value();
  })) << program.output();
  EXPECT_TRUE(contains(panel_->menu()[2].properties["label"], "v99.0"));

  // A step in the editor, which only the restart's orderly quit stores.
  std::this_thread::sleep_for(test::kPastOneStep);
  ASSERT_EQ(panel_->click(*update).exitStatus, 0);

  // Unpacked, renamed over the old file, and after the settling time the
  // same process runs the new file.
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto now = inodeOf(exe);
        return now && now != before && now == inodeOf(installedProgram());
      },
      60s))
      << program.output();
  EXPECT_FALSE(program.waitForExitWithin(0ms)) << program.output();
  EXPECT_EQ(fileContents(openedRecord()), (home() / "Downloads" / "Noeda.deb").string() + "\n");
  EXPECT_EQ(fileContents(home() / "Downloads" / "Noeda.deb"), fileContents(NOEDA_PACKAGE_FILE));

  // The new copy is fully up, with the time the old one counted stored.
  ASSERT_TRUE(waitForBusName()) << program.output();
  const auto sessions = storedSessions(startedAt);
  ASSERT_TRUE(sessions) << "no day stored\n" << program.output();
  const std::int64_t editorTokens = std::accumulate(
      sessions->begin(), sessions->end(), std::int64_t{0},
      [](std::int64_t sum, const ActivitySession& session) {
        return session.appBundleID == test::kEditorID ? sum + session.weightedTokens() : sum;
      });
  EXPECT_GT(editorTokens, 0) << encodeSessions(*sessions);

  const auto quit =
      runCommand({"gdbus", "call", "--address", bus_->busAddress(), "--dest", "com.noeda.Noeda",
                  "--object-path", "/com/noeda/Noeda", "--method", "com.noeda.Noeda1.Quit"});
  ASSERT_EQ(quit.exitStatus, 0) << quit.output;
  const auto status = program.waitForExitWithin(20s);
  ASSERT_TRUE(status) << "still running after Quit";
  EXPECT_EQ(*status, 0) << program.output();
}

}  // namespace
}  // namespace noeda
