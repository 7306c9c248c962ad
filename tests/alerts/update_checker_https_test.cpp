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

#include "alerts/sha256.h"
#include "alerts/update_checker.h"
#include "platform/curl/curl_http_client.h"
#include "platform/curl/tls_test_server.h"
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
  std::unique_ptr<UpdateChecker> makeChecker(HttpClient& client, const std::string& at) {
    return std::make_unique<UpdateChecker>(scheduler, client, opener, updateAddresses(at),
                                           downloads, [this](std::string_view line) {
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

  struct RecordingOpener final : DesktopOpener {
    explicit RecordingOpener(std::vector<std::string>& events) : events(events) {}
    void open(const std::string& target) override { events.push_back("open " + target); }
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

TEST_F(UpdateCheckerHttpsTest, AVerifiedPackageLandsInDownloadsAndOpensBeforeTheQuit) {
  publish(feed("1.4.6", sha256Hex(kPackage), kPackage.size()));
  server->setRoute("/Noeda.deb", {.status = 200, .body = kPackage});
  readFeed();

  EXPECT_EQ(download(), true);
  EXPECT_TRUE(installed() == kPackage);
  EXPECT_THAT(events, ElementsAre("completion true", "open " + downloads + "/Noeda.deb"));
  EXPECT_EQ(scheduler.quitRequests(), 1u);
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

}  // namespace
}  // namespace noeda
