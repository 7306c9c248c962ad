#include "alerts/update_checker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "alerts/sha256.h"
#include "fake_http_client.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

TEST(IsNewerTest, ComparesTheNumericPiecesInOrder) {
  const struct {
    const char* a;
    const char* b;
    bool newer;
  } cases[] = {
      {"1.4.6", "1.4.5", true},
      {"1.10", "1.9", true},
      {"1.4.5.0", "1.4.5", false},
      {"1.5", "1.4.9", true},
      {"1.4.6-beta", "1.4.5", false},
      {"1.4.5", "1.4.5", false},
      {"1.4.4", "1.4.5", false},
      {"2", "1.99.99", true},
      {"", "", false},
      {"beta", "alpha", false},
      {"1..5", "1.4", true},
      {"1.4.5", "1.4", true},
      {"99999999999999999999.1", "1.0", false},  // a piece beyond 64 bits is dropped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateChecker::isNewer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
  }
}

TEST(Sha256Test, MatchesTheStandardVectors) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256HexOfFile("/nonexistent/file"), std::nullopt);
}

TEST(UpdateSiteTest, ASettingMayPointAtAnotherHttpsSite) {
  InMemoryDefaultsStore defaults;
  EXPECT_EQ(updateSite(defaults), builtInUpdateSite());
  EXPECT_TRUE(builtInUpdateSite().starts_with("https://"));
  const struct {
    const char* setting;
    bool taken;
  } cases[] = {
      {"https://mirror.example", true},   {"https://127.0.0.1:8443/noeda", true},
      {"http://mirror.example", false},   {"https://", false},
      {"https://mirror.example/", false}, {"https://mirror.example/?x=1", false},
      {"ftp://mirror.example", false},    {"https://mirror .example", false},
  };
  for (const auto& c : cases) {
    defaults.setString(c.setting, updateSiteKey);
    EXPECT_EQ(updateSite(defaults), c.taken ? c.setting : builtInUpdateSite()) << c.setting;
  }
  EXPECT_EQ(updateAddresses("https://mirror.example").feed, "https://mirror.example/version.json");
  EXPECT_EQ(updateAddresses("https://mirror.example").package, "https://mirror.example/Noeda.deb");
}

// Calls come on the download's thread, which the manual scheduler runs on
// the test's.
struct RecordingInstaller final : PackageInstaller {
  bool canOpenPackages() override {
    ++queries;
    return installerExists;
  }
  bool openPackage(const std::string& path) override {
    opened.push_back(path);
    return opens;
  }
  bool installerExists = true;
  bool opens = true;
  int queries = 0;
  std::vector<std::string> opened;
};

class UpdateCheckerTest : public ::testing::Test {
 protected:
  void readFeed(const std::string& body) {
    http.answer = HttpResponse{200, body};
    checker.checkForUpdates();
    scheduler.runUntilIdle();
  }
  std::optional<bool> download() {
    std::optional<bool> outcome;
    checker.downloadAndOpenUpdate([&](bool ok) {
      outcome = ok;
      events.push_back(ok ? "completion true" : "completion false");
    });
    scheduler.runUntilIdle();
    return outcome;
  }
  std::string installed() const {
    std::ifstream file(downloads + "/Noeda.deb");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  const test::TemporaryFolder downloadFolder;
  const std::string downloads = downloadFolder.string();
  ManualScheduler scheduler{std::chrono::sys_days{std::chrono::year{2026} / 3 / 10}};
  test::FakeHttpClient http{scheduler};
  RecordingInstaller opener;
  std::mutex logMutex;
  std::vector<std::string> logged;
  std::vector<std::string> events;
  UpdateChecker::SystemLogger logger = [this](std::string_view line) {
    std::lock_guard lock(logMutex);
    logged.emplace_back(line);
  };
  UpdateChecker checker{scheduler, http,  opener, updateAddresses("https://updates.example"),
                        downloads, logger};
};

const std::string kPackage = "!<arch>\ndebian-binary   a package\n";

TEST_F(UpdateCheckerTest, AFeedOfANewerVersionWithAChecksumOffersTheUpdate) {
  readFeed(R"({"version": "1.4.6", "sha256": ")" + sha256Hex(kPackage) + R"(", "notes": [1]})");
  EXPECT_EQ(checker.latestVersion.get(), "1.4.6");
  EXPECT_TRUE(checker.updateAvailable.get());

  const HttpRequest& request = http.requests.at(0);
  EXPECT_EQ(request.url, "https://updates.example/version.json");
  EXPECT_THAT(request.headers, ElementsAre(Pair("Accept", "application/json")));
  EXPECT_EQ(request.timeout, Seconds(10));
  EXPECT_TRUE(request.bypassCaches);

  readFeed(R"({"version": "1.4.5"})");  // the running version
  EXPECT_EQ(checker.latestVersion.get(), "1.4.5");
  EXPECT_FALSE(checker.updateAvailable.get());
}

TEST_F(UpdateCheckerTest, DocumentsWithoutAStringVersionChangeNothing) {
  readFeed(R"({"version": "1.4.6", "sha256": 7})");
  for (const char* body :
       {R"({"version": 146})", R"(["1.4.7"])", "not json", "", "{}", R"({"sha256": "ab"})"}) {
    readFeed(body);
    EXPECT_EQ(checker.latestVersion.get(), "1.4.6") << body;
    EXPECT_TRUE(checker.updateAvailable.get()) << body;
  }
  http.answer.reset();  // unreachable
  checker.checkForUpdates();
  scheduler.runUntilIdle();
  EXPECT_EQ(checker.latestVersion.get(), "1.4.6");
}

TEST_F(UpdateCheckerTest, ChecksAtOnceAndThenEveryInterval) {
  http.answer = HttpResponse{200, R"({"version": "1.4.6"})"};
  checker.startPeriodicChecks(1.0);
  scheduler.runUntilIdle();
  EXPECT_EQ(http.requests.size(), 1u);
  scheduler.advance(Seconds(3599));
  EXPECT_EQ(http.requests.size(), 1u);
  scheduler.advance(Seconds(1));
  scheduler.advance(Seconds(3600));
  EXPECT_EQ(http.requests.size(), 3u);
}

TEST_F(UpdateCheckerTest, AVerifiedPackageReplacesTheOldOneAndOpensWithoutQuitting) {
  std::ofstream(downloads + "/Noeda.deb") << "an older package";
  readFeed(R"({"version": "1.4.6", "sha256": ")" + sha256Hex(kPackage) + R"("})");
  http.package = kPackage;
  std::vector<bool> openedStates;
  const Subscription watch =
      checker.packageOpened.subscribe([&](bool opened) { openedStates.push_back(opened); });

  EXPECT_EQ(download(), true);
  EXPECT_EQ(http.requests.back().url, "https://updates.example/Noeda.deb");
  EXPECT_EQ(installed(), kPackage);
  EXPECT_THAT(opener.opened, ElementsAre(downloads + "/Noeda.deb"));
  EXPECT_THAT(openedStates, ElementsAre(true));
  EXPECT_THAT(logged, IsEmpty());
  scheduler.advance(Seconds(60));
  EXPECT_EQ(scheduler.quitRequests(), 0u);
  // Nothing of the download is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1);
}

TEST_F(UpdateCheckerTest, APackageNothingOpensCountsAsAFailedDownload) {
  const struct {
    const char* what;
    bool installerExists;
    bool opens;
    std::optional<std::string> leftInDownloads;  // none: no package there
  } cases[] = {
      // Asked before anything moves, so the earlier package stays.
      {"no installer", false, true, "an older package"},
      // The verified package was in place; it does not stay as if handed over.
      {"installer refused it", true, false, std::nullopt},
  };
  readFeed(R"({"version": "1.4.6", "sha256": ")" + sha256Hex(kPackage) + R"("})");
  http.package = kPackage;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(downloads + "/Noeda.deb") << "an older package";
    opener.installerExists = c.installerExists;
    opener.opens = c.opens;
    opener.opened.clear();
    events.clear();

    EXPECT_EQ(download(), false);
    EXPECT_THAT(events, ElementsAre("completion false"));
    EXPECT_EQ(opener.opened.size(), c.installerExists ? 1u : 0u);
    EXPECT_FALSE(checker.packageOpened.get());
    if (c.leftInDownloads) {
      EXPECT_EQ(installed(), *c.leftInDownloads);
    } else {
      EXPECT_FALSE(fs::exists(downloads + "/Noeda.deb"));
    }
    EXPECT_LE(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1);
    EXPECT_EQ(scheduler.quitRequests(), 0u);
  }
}

TEST_F(UpdateCheckerTest, TheDownloadIsBoundedByTheStatedSizeUnderACeiling) {
  const std::uint64_t ceiling = UpdateChecker::maxPackageBytes;
  const struct {
    const char* size;  // the feed's "size" as written; none: not there
    std::uint64_t limit;
  } cases[] = {
      // In this order, so an absent size after a stated one shows it is not kept.
      {"3145728", 3145728}, {"1099511627776", ceiling},
      {nullptr, ceiling},   {R"("3145728")", ceiling},
      {"-1", ceiling},      {"3.5", ceiling},
      {"3e6", ceiling},     {"null", ceiling},
  };
  http.package = kPackage;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size ? c.size : "no size");
    std::string feed = R"({"version": "1.4.6", "sha256": ")" + sha256Hex(kPackage) + '"';
    if (c.size) feed += std::string(R"(, "size": )") + c.size;
    readFeed(feed + "}");
    download();

    const HttpRequest& request = http.requests.back();
    EXPECT_EQ(request.url, "https://updates.example/Noeda.deb");
    EXPECT_EQ(request.maxBodyBytes, c.limit);
    EXPECT_EQ(request.timeout, UpdateChecker::downloadDeadline);
    ASSERT_TRUE(request.lowSpeed);
    EXPECT_EQ(request.lowSpeed->bytesPerSecond, UpdateChecker::downloadLowSpeed.bytesPerSecond);
    EXPECT_EQ(request.keepFreeBytes, UpdateChecker::downloadsReserveBytes);
  }
}

TEST_F(UpdateCheckerTest, TheFeedMayNameItsPackageOnlyAsAFileBesideTheDefaultOne) {
  const struct {
    const char* package;  // the feed's "package" as written; none: not there
    const char* fetched;
  } cases[] = {
      // In this order, so an absent name after a stated one shows it is not kept.
      {R"("noeda_1.4.6_amd64.deb")", "https://updates.example/noeda_1.4.6_amd64.deb"},
      {nullptr, "https://updates.example/Noeda.deb"},
      {R"("noeda_1.4.6+1~rc2_amd64.deb")", "https://updates.example/noeda_1.4.6+1~rc2_amd64.deb"},
      {R"("../noeda.deb")", "https://updates.example/Noeda.deb"},
      {R"("builds/noeda.deb")", "https://updates.example/Noeda.deb"},
      {R"("https://elsewhere.example/noeda.deb")", "https://updates.example/Noeda.deb"},
      {R"(".deb")", "https://updates.example/Noeda.deb"},
      {R"("-noeda.deb")", "https://updates.example/Noeda.deb"},
      {R"("noeda.rpm")", "https://updates.example/Noeda.deb"},
      {R"("noeda deb.deb")", "https://updates.example/Noeda.deb"},
      {"42", "https://updates.example/Noeda.deb"},
  };
  http.package = kPackage;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package ? c.package : "no package");
    std::string feed = R"({"version": "1.4.6", "sha256": ")" + sha256Hex(kPackage) + '"';
    if (c.package) feed += std::string(R"(, "package": )") + c.package;
    readFeed(feed + "}");
    EXPECT_EQ(download(), true);
    EXPECT_EQ(http.requests.back().url, c.fetched);
    // Whatever its name on the site, it is kept under the one name.
    EXPECT_EQ(installed(), kPackage);
  }
}

TEST_F(UpdateCheckerTest, APackageThatDoesNotMatchIsNeverOpened) {
  const std::string right = sha256Hex(kPackage);
  std::string upper = right;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    const char* what;
    std::optional<std::string> feed;  // none: no feed read yet
    std::optional<std::string> package;
    std::optional<std::string> logLine;
  } cases[] = {
      {"wrong checksum", R"({"version": "1.4.6", "sha256": ")" + sha256Hex("other") + R"("})",
       kPackage,
       "UpdateChecker: SHA-256 mismatch \u2014 expected " + sha256Hex("other") + " got " + right},
      {"upper-case checksum", R"({"version": "1.4.6", "sha256": ")" + upper + R"("})", kPackage,
       "UpdateChecker: SHA-256 mismatch \u2014 expected " + upper + " got " + right},
      {"no feed read", std::nullopt, kPackage, std::nullopt},
      {"no checksum published", R"({"version": "1.4.6"})", kPackage, std::nullopt},
      {"download failed", R"({"version": "1.4.6", "sha256": ")" + right + R"("})", std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpdateChecker fresh{scheduler, http,  opener, updateAddresses("https://updates.example"),
                        downloads, logger};
    std::ofstream(downloads + "/Noeda.deb") << "an older package";
    logged.clear();
    if (c.feed) {
      http.answer = HttpResponse{200, *c.feed};
      fresh.checkForUpdates();
      scheduler.runUntilIdle();
    }
    http.package = c.package;
    std::optional<bool> outcome;
    fresh.downloadAndOpenUpdate([&](bool ok) { outcome = ok; });
    scheduler.runUntilIdle();
    scheduler.advance(Seconds(2));

    EXPECT_EQ(outcome, false);
    EXPECT_EQ(installed(), "an older package");
    EXPECT_THAT(opener.opened, IsEmpty());
    EXPECT_EQ(opener.queries, 0);
    EXPECT_EQ(scheduler.quitRequests(), 0u);
    if (c.logLine) {
      EXPECT_THAT(logged, ElementsAre(*c.logLine));
    } else {
      EXPECT_THAT(logged, IsEmpty());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace noeda
