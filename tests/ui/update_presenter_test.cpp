#include "ui/update_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alerts/fake_http_client.h"
#include "alerts/sha256.h"
#include "alerts/update_checker.h"
#include "runtime/manual_scheduler.h"
#include "runtime/published.h"
#include "support/temporary_folder.h"

namespace noeda::ui {
namespace {

// The checker's two values scripted by the test, and downloads that wait
// for the test to finish them.
class UpdatePresenterTest : public ::testing::Test {
 protected:
  void offer(const char* version) {
    latest = std::string(version);
    available = true;
  }
  void finishDownload(bool succeeded) {
    ASSERT_FALSE(pending.empty());
    auto completion = std::move(pending.front());
    pending.erase(pending.begin());
    completion(succeeded);
  }

  Published<bool> available{false};
  Published<std::optional<std::string>> latest;
  std::vector<UpdatePresenter::Completion> pending;
  std::unique_ptr<UpdatePresenter> presenter = std::make_unique<UpdatePresenter>(
      available, latest,
      [this](UpdatePresenter::Completion completion) { pending.push_back(std::move(completion)); });
};

TEST_F(UpdatePresenterTest, ShowsTheRunningVersionAndNoButtonUntilAnUpdateIsKnown) {
  EXPECT_EQ(presenter->versionText(), QStringLiteral("v1.4.5"));
  EXPECT_EQ(presenter->dateText(), QStringLiteral("2026-05-30"));
  EXPECT_FALSE(presenter->buttonShown());
  presenter->download();  // nothing to download
  EXPECT_TRUE(pending.empty());

  // Both values are needed, in either order.
  available = true;
  EXPECT_FALSE(presenter->buttonShown());
  available = false;
  latest = std::string("1.4.6");
  EXPECT_FALSE(presenter->buttonShown());
  QSignalSpy changes(presenter.get(), &UpdatePresenter::changed);
  available = true;
  EXPECT_EQ(changes.count(), 1);
  EXPECT_TRUE(presenter->buttonShown());
  EXPECT_EQ(presenter->buttonText(), QStringLiteral("v1.4.6 available"));
  EXPECT_EQ(presenter->buttonSymbol(), QStringLiteral("arrow.down.circle.fill"));
  EXPECT_EQ(presenter->buttonColor(), QStringLiteral("orange"));
}

TEST_F(UpdatePresenterTest, TheButtonGoesThroughDownloadingFailedAndRetry) {
  offer("1.4.6");
  const struct {
    const char* step;
    bool downloading;
    bool failed;
    const char* text;
    const char* symbol;
    const char* color;
  } expected[] = {
      {"pressed", true, false, "Downloading\u2026", "", "orange"},
      {"failed", false, true, "Failed \u2014 retry", "exclamationmark.circle.fill", "red"},
      {"pressed again", true, false, "Downloading\u2026", "", "orange"},
      {"succeeded", false, false, "v1.4.6 available", "arrow.down.circle.fill", "orange"},
  };
  const std::function<void()> steps[] = {
      [&] { presenter->download(); },
      [&] { finishDownload(false); },
      [&] { presenter->download(); },
      [&] { finishDownload(true); },
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(e.step);
    steps[i]();
    EXPECT_EQ(presenter->downloading(), e.downloading);
    EXPECT_EQ(presenter->failed(), e.failed);
    EXPECT_EQ(presenter->buttonText(), QString::fromUtf8(e.text));
    EXPECT_EQ(presenter->buttonSymbol(), QString::fromUtf8(e.symbol));
    EXPECT_EQ(presenter->buttonColor(), QString::fromUtf8(e.color));
    EXPECT_TRUE(presenter->buttonShown());
  }
}

TEST_F(UpdatePresenterTest, APressWhileDownloadingStartsNothing) {
  offer("1.4.6");
  presenter->download();
  presenter->download();
  EXPECT_EQ(pending.size(), 1u);
}

TEST_F(UpdatePresenterTest, TheButtonGoesWhenTheCheckerClearsTheUpdateWhateverTheState) {
  offer("1.4.6");
  presenter->download();
  latest = std::nullopt;
  EXPECT_FALSE(presenter->buttonShown());
  finishDownload(false);
  EXPECT_FALSE(presenter->buttonShown());
  offer("1.4.7");
  EXPECT_EQ(presenter->buttonText(), QStringLiteral("Failed \u2014 retry"));
  available = false;
  EXPECT_FALSE(presenter->buttonShown());
}

TEST_F(UpdatePresenterTest, ACompletionAfterTheDashboardClosedDoesNothing) {
  offer("1.4.6");
  presenter->download();
  presenter.reset();
  finishDownload(false);
}

// Through the real checker: its completion's result reaches the row.
TEST(UpdatePresenterWithChecker, ShowsTheDownloadsOutcome) {
  struct RecordingInstaller final : PackageInstaller {
    bool canOpenPackages() override { return installerExists; }
    bool openPackage(const std::string& target) override {
      opened.push_back(target);
      return true;
    }
    bool installerExists = false;
    std::vector<std::string> opened;
  } opener;
  const test::TemporaryFolder downloads;
  ManualScheduler scheduler{TimePoint{}};
  test::FakeHttpClient http{scheduler};
  UpdateChecker checker{scheduler,
                        http,
                        opener,
                        updateAddresses("https://updates.example"),
                        downloads.string(),
                        [](std::string_view) {}};
  UpdatePresenter presenter{
      checker.updateAvailable, checker.latestVersion,
      [&](UpdatePresenter::Completion done) { checker.downloadAndOpenUpdate(std::move(done)); }};

  const std::string package = "!<arch>\ndebian-binary   a package\n";
  http.answer =
      HttpResponse{200, R"({"version": "1.4.6", "sha256": ")" + sha256Hex(package) + "\"}"};
  checker.checkForUpdates();
  scheduler.runUntilIdle();
  ASSERT_TRUE(presenter.buttonShown());
  EXPECT_EQ(presenter.buttonText(), QStringLiteral("v1.4.6 available"));

  http.package = std::nullopt;  // the download fails
  presenter.download();
  EXPECT_TRUE(presenter.downloading());
  scheduler.runUntilIdle();
  EXPECT_FALSE(presenter.downloading());
  EXPECT_TRUE(presenter.failed());

  // Nothing on this desktop opens a package: the row says the download failed.
  http.package = package;
  presenter.download();
  scheduler.runUntilIdle();
  EXPECT_TRUE(presenter.failed());
  EXPECT_TRUE(opener.opened.empty());

  opener.installerExists = true;
  presenter.download();
  EXPECT_FALSE(presenter.failed());
  scheduler.runUntilIdle();
  EXPECT_FALSE(presenter.downloading());
  EXPECT_FALSE(presenter.failed());
  EXPECT_EQ(opener.opened.size(), 1u);
}

}  // namespace
}  // namespace noeda::ui
