#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "alerts/installed_program_watch.h"
#include "alerts/sha256.h"
#include "alerts/update_checker.h"
#include "platform/curl/curl_http_client.h"
#include "platform/curl/tls_test_server.h"
#include "platform/posix/find_executable.h"
#include "platform/posix/posix_file_identity.h"
#include "platform/posix/posix_process_runner.h"
#include "platform/posix/xdg_package_installer.h"
#include "runtime/manual_scheduler.h"
#include "support/temporary_folder.h"

// The update checker over real HTTPS: libcurl against a TLS server on
// 127.0.0.1 with a certificate of its own. The manual scheduler runs the
// client's transfers on the test thread when the test lets it.

namespace noeda {
namespace {

namespace fs = std::filesystem;
using test::TlsTestServer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string randomBytes(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

const std::string kPackage = randomBytes(3 * 1024 * 1024);

std::string feed(const std::string& version, const std::optional<std::string>& sha256,
                 std::optional<std::size_t> size = std::nullopt) {
  std::string body = R"({"version": ")" + version + '"';
  if (sha256) body += R"(, "sha256": ")" + *sha256 + '"';
  if (size) body += R"(, "size": )" + std::to_string(*size);
  return body + "}";
}

class UpdateCheckerHttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    server = TlsTestServer::start(&whyNot);
    if (!server) GTEST_SKIP() << "no local TLS server: " << whyNot;
    std::ofstream(downloads + "/Noeda.deb") << "an older package";
    http = std::make_unique<CurlHttpClient>(scheduler, server->caBundlePath());
    checker = makeChecker(*http, site());
  }
  void TearDown() override { checker.reset(); }

  std::string site() const {
    const std::string feedURL = server->url("/version.json");
    return feedURL.substr(0, feedURL.size() - std::string("/version.json").size());
  }
  std::unique_ptr<UpdateChecker> makeChecker(HttpClient& client, const std::string& at,
                                             PackageInstaller* installer = nullptr) {
    return std::make_unique<UpdateChecker>(scheduler, client, installer ? *installer : opener,
                                           updateAddresses(at), downloads,
                                           [this](std::string_view line) {
                                             std::lock_guard lock(mutex);
                                             logged.emplace_back(line);
                                           });
  }
  void publish(const std::string& body) {
    server->setRoute("/version.json", {.status = 200, .body = body});
  }
  void readFeed() {
    checker->checkForUpdates();
    scheduler.runUntilIdle();
  }
  std::optional<bool> download() {
    std::optional<bool> outcome;
    checker->downloadAndOpenUpdate([&](bool ok) {
      outcome = ok;
      events.push_back(ok ? "completion true" : "completion false");
    });
    scheduler.runUntilIdle();
    scheduler.advance(Seconds(1));
    return outcome;
  }
  std::string installed() const {
    std::ifstream file(downloads + "/Noeda.deb", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  std::size_t filesInDownloads() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(downloads), fs::directory_iterator()));
  }

  struct RecordingOpener final : PackageInstaller {
    explicit RecordingOpener(std::vector<std::string>& events) : events(events) {}
    bool canOpenPackages() override { return true; }
    bool openPackage(const std::string& target) override {
      events.push_back("open " + target);
      return true;
    }
    std::vector<std::string>& events;
  };

  const test::TemporaryFolder downloadFolder;
  const std::string downloads = downloadFolder.string();
  std::unique_ptr<TlsTestServer> server;
  ManualScheduler scheduler{std::chrono::sys_days{std::chrono::year{2026} / 3 / 10}};
  std::vector<std::string> events;
  RecordingOpener opener{events};
  std::mutex mutex;
  std::vector<std::string> logged;
  std::unique_ptr<CurlHttpClient> http;
  std::unique_ptr<UpdateChecker> checker;
};

TEST_F(UpdateCheckerHttpsTest, AFeedAnnouncingANewerVersionOffersIt) {
  publish(feed("1.4.6", sha256Hex(kPackage)));
  readFeed();
  EXPECT_EQ(checker->latestVersion.get(), "1.4.6");
  EXPECT_TRUE(checker->updateAvailable.get());
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].header("Accept"), "application/json");

  publish(R"({"version": 146})");
  readFeed();
  EXPECT_EQ(checker->latestVersion.get(), "1.4.6");
  EXPECT_TRUE(checker->updateAvailable.get());
}

TEST_F(UpdateCheckerHttpsTest, AVerifiedPackageLandsInDownloadsAndOpensWithoutAQuit) {
  publish(feed("1.4.6", sha256Hex(kPackage), kPackage.size()));
  server->setRoute("/Noeda.deb", {.status = 200, .body = kPackage});
  readFeed();

  EXPECT_EQ(download(), true);
  EXPECT_TRUE(installed() == kPackage);
  EXPECT_THAT(events, ElementsAre("open " + downloads + "/Noeda.deb", "completion true"));
  EXPECT_EQ(scheduler.quitRequests(), 0u);
  EXPECT_EQ(filesInDownloads(), 1u);
  EXPECT_THAT(logged, IsEmpty());
}

TEST_F(UpdateCheckerHttpsTest, EveryFailureLeavesTheOlderPackageAlone) {
  std::string upper = sha256Hex(kPackage);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    const char* what;
    std::optional<std::string> published;  // the feed's checksum
    TlsTestServer::Route package;
    bool logsMismatch;
  } cases[] = {
      {"wrong checksum", sha256Hex("another package"), {.status = 200, .body = kPackage}, true},
      {"upper-case checksum", upper, {.status = 200, .body = kPackage}, true},
      {"no checksum", std::nullopt, {.status = 200, .body = kPackage}, false},
      {"truncated",
       sha256Hex(kPackage),
       {.status = 200, .body = kPackage, .cutAfter = 100'000},
       false},
      {"not found", sha256Hex(kPackage), {.status = 404, .body = "no such file"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    checker = makeChecker(*http, site());
    publish(feed("1.4.6", c.published));
    server->setRoute("/Noeda.deb", c.package);
    readFeed();
    logged.clear();

    EXPECT_EQ(download(), false);
    EXPECT_EQ(installed(), "an older package");
    EXPECT_EQ(filesInDownloads(), 1u);
    EXPECT_THAT(events, ElementsAre("completion false"));
    EXPECT_EQ(logged.size(), c.logsMismatch ? 1u : 0u);
    EXPECT_EQ(scheduler.quitRequests(), 0u);
    events.clear();
  }
}

TEST_F(UpdateCheckerHttpsTest, AnEndlessPackageStopsAtTheStatedSizeAndLeavesNothing) {
  publish(feed("1.4.6", sha256Hex(kPackage), kPackage.size()));
  // No length announced, and far more than the feed said the package is.
  server->setRoute("/Noeda.deb",
                   {.status = 200, .body = kPackage, .endlessUpTo = 64 * kPackage.size()});
  readFeed();

  EXPECT_EQ(download(), false);
  EXPECT_THAT(logged, IsEmpty()) << "the download ran past the stated size into verification";
  EXPECT_EQ(installed(), "an older package");
  EXPECT_EQ(filesInDownloads(), 1u);
  EXPECT_THAT(events, ElementsAre("completion false"));
  EXPECT_EQ(scheduler.quitRequests(), 0u);
}

TEST_F(UpdateCheckerHttpsTest, AnUnreachableServerGivesFalse) {
  checker = makeChecker(*http, "https://127.0.0.1:1");
  readFeed();
  EXPECT_EQ(checker->latestVersion.get(), std::nullopt);
  EXPECT_EQ(download(), false);
  EXPECT_EQ(installed(), "an older package");
}

TEST_F(UpdateCheckerHttpsTest, AnUntrustedCertificateIsRefused) {
  CurlHttpClient systemTrustOnly(scheduler);
  checker = makeChecker(systemTrustOnly, site());
  publish(feed("1.4.6", sha256Hex(kPackage)));
  server->setRoute("/Noeda.deb", {.status = 200, .body = kPackage});
  readFeed();
  EXPECT_EQ(checker->latestVersion.get(), std::nullopt);
  EXPECT_FALSE(checker->updateAvailable.get());
  EXPECT_EQ(download(), false);
  EXPECT_EQ(installed(), "an older package");
  EXPECT_THAT(server->requests(), IsEmpty());
}

// A real Debian package, built here with dpkg-deb: a control file and a
// stand-in program.
std::optional<std::string> buildPackage(const fs::path& folder, const std::string& version) {
  const std::optional<std::string> dpkgDeb = findExecutable("/usr/bin/dpkg-deb", "dpkg-deb");
  if (!dpkgDeb) return std::nullopt;
  const fs::path root = folder / "root";
  fs::create_directories(root / "DEBIAN");
  fs::create_directories(root / "usr/bin");
  std::ofstream(root / "DEBIAN/control")
      << "Package: noeda\nVersion: " << version
      << "\nArchitecture: all\nMaintainer: Noeda <noeda@example.org>\n"
         "Description: update test package\n";
  std::ofstream(root / "usr/bin/noeda") << "#!/bin/sh\n";
  fs::permissions(root / "usr/bin/noeda", fs::perms::owner_all);
  const fs::path deb = folder / ("noeda_" + version + "_all.deb");
  PosixProcessRunner runner;
  ProcessRequest build;
  build.executable = *dpkgDeb;
  build.arguments = {"--root-owner-group", "--build", root.string(), deb.string()};
  build.deadline = Seconds(60);
  const ProcessResult built = runner.run(build);
  if (built.exitStatus != 0) return std::nullopt;
  std::ifstream file(deb, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Stand-ins for the XDG tools: xdg-mime names an installer or none, and
// xdg-open writes down the package's name and version as dpkg-deb reads
// them from the file it was given.
struct FakeXdgTools {
  explicit FakeXdgTools(const fs::path& folder, bool installerNamed)
      : xdgMime(folder / "xdg-mime"), xdgOpen(folder / "xdg-open"), report(folder / "opened") {
    std::ofstream(xdgMime) << "#!/bin/sh\n"
                           << (installerNamed ? "echo org.example.Installer.desktop\n" : "");
    std::ofstream(xdgOpen) << "#!/bin/sh\n"
                              "dpkg-deb --field \"$1\" Package Version > \""
                           << report.string() << ".part\" || exit 4\n"
                           << "echo \"$1\" >> \"" << report.string() << ".part\"\n"
                           << "mv \"" << report.string() << ".part\" \"" << report.string()
                           << "\"\n";
    for (const fs::path& tool : {xdgMime, xdgOpen}) {
      fs::permissions(tool, fs::perms::owner_all);
    }
  }
  std::string opened() const {
    std::ifstream file(report);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  fs::path xdgMime, xdgOpen, report;
};

TEST_F(UpdateCheckerHttpsTest, ABuiltPackageIsOpenedAndItsInstallRestartsTheProgram) {
  const test::TemporaryFolder work;
  const std::optional<std::string> package = buildPackage(work.path(), "1.4.6");
  if (!package) GTEST_SKIP() << "dpkg-deb cannot build a package here";
  // The installed program, as dpkg will replace it.
  const fs::path program = work.path() / "bin/noeda";
  fs::create_directories(program.parent_path());
  std::ofstream(program) << "the running version";

  PosixProcessRunner processes;
  PosixFileIdentityReader files;
  const FakeXdgTools tools(work.path(), true);
  XdgPackageInstaller installer(processes, tools.xdgMime.string(), tools.xdgOpen.string());
  checker = makeChecker(*http, site(), &installer);
  int restarts = 0;
  const InstalledProgramWatch watch(scheduler, checker->packageOpened, files, program.string(),
                                    [&] { ++restarts; });
  publish(feed("1.4.6", sha256Hex(*package), package->size()));
  server->setRoute("/Noeda.deb", {.status = 200, .body = *package});
  readFeed();

  EXPECT_EQ(download(), true);
  EXPECT_EQ(tools.opened(), "Package: noeda\nVersion: 1.4.6\n" + downloads + "/Noeda.deb\n");
  EXPECT_TRUE(installed() == *package);
  scheduler.advance(Seconds(30));
  EXPECT_EQ(scheduler.quitRequests(), 0u);
  EXPECT_EQ(restarts, 0);

  const fs::path incoming = program.string() + ".dpkg-new";
  std::ofstream(incoming) << "the new version";
  fs::rename(incoming, program);
  scheduler.advance(Seconds(10));
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(scheduler.quitRequests(), 0u);
}

TEST_F(UpdateCheckerHttpsTest, WithoutAnInstallerForPackagesTheDownloadFails) {
  const test::TemporaryFolder work;
  const FakeXdgTools tools(work.path(), false);
  PosixProcessRunner processes;
  XdgPackageInstaller installer(processes, tools.xdgMime.string(), tools.xdgOpen.string());
  checker = makeChecker(*http, site(), &installer);
  publish(feed("1.4.6", sha256Hex(kPackage)));
  server->setRoute("/Noeda.deb", {.status = 200, .body = kPackage});
  readFeed();

  EXPECT_EQ(download(), false);
  EXPECT_FALSE(fs::exists(tools.report)) << "xdg-open ran";
  EXPECT_EQ(installed(), "an older package");
  EXPECT_EQ(filesInDownloads(), 1u);
  EXPECT_FALSE(checker->packageOpened.get());
}

}  // namespace
}  // namespace noeda
