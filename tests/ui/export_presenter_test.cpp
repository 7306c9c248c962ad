#include "ui/export_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <string>
#include <vector>

#include "runtime/manual_scheduler.h"

namespace noeda::ui {
namespace {

class ExportPresenterTest : public ::testing::Test {
 protected:
  void press(double at) {
    scheduler.advance(Seconds(at) - scheduler.uptime());
    presenter->copySummary();
  }
  bool copiedAt(double at) {
    scheduler.advance(Seconds(at) - scheduler.uptime());
    return presenter->copied();
  }

  ManualScheduler scheduler{TimePoint{}};
  std::vector<std::string> calls;
  std::unique_ptr<ExportPresenter> presenter = std::make_unique<ExportPresenter>(
      scheduler,
      [this] {
        // The clipboard is written before the row confirms it.
        calls.push_back(presenter->copied() ? "copy while copied" : "copy");
      },
      [this] { calls.push_back("csv"); });
};

TEST_F(ExportPresenterTest, ACopyIsConfirmedForTwoSeconds) {
  EXPECT_EQ(presenter->copyTitle(), QStringLiteral("Copy Summary"));
  EXPECT_EQ(presenter->copySymbol(), QStringLiteral("doc.on.clipboard.fill"));
  EXPECT_EQ(presenter->copySymbolColor(), QStringLiteral("blue"));
  EXPECT_EQ(presenter->copyTitleColor(), QStringLiteral("primaryText"));

  QSignalSpy changes(presenter.get(), &ExportPresenter::copiedChanged);
  press(0);
  EXPECT_EQ(calls, std::vector<std::string>{"copy"});
  EXPECT_TRUE(presenter->copied());
  EXPECT_EQ(presenter->copyTitle(), QStringLiteral("Copied!"));
  EXPECT_EQ(presenter->copySymbol(), QStringLiteral("checkmark.circle.fill"));
  EXPECT_EQ(presenter->copySymbolColor(), QStringLiteral("green"));
  EXPECT_EQ(presenter->copyTitleColor(), QStringLiteral("green"));
  EXPECT_TRUE(copiedAt(1.999));
  EXPECT_FALSE(copiedAt(2.0));
  EXPECT_EQ(presenter->copyTitle(), QStringLiteral("Copy Summary"));
  EXPECT_EQ(changes.count(), 2);
}

// Each press brings its own reset: a second press does not lengthen the
// first one's confirmation, and its own reset still comes.
TEST_F(ExportPresenterTest, EveryPressHasItsOwnReset) {
  press(0);
  press(1.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"copy", "copy while copied"}));
  EXPECT_FALSE(copiedAt(2.0));
  press(2.5);
  EXPECT_TRUE(copiedAt(3.49));
  EXPECT_FALSE(copiedAt(3.5));  // the second press's reset
  EXPECT_FALSE(copiedAt(10));
  EXPECT_EQ(scheduler.pendingTimerCount(), 0u);
}

TEST_F(ExportPresenterTest, TheCsvActionHasNoStateAndNoResetOutlivesThePresenter) {
  presenter->exportCSV();
  EXPECT_EQ(calls, std::vector<std::string>{"csv"});
  EXPECT_FALSE(presenter->copied());

  press(0);
  presenter.reset();
  EXPECT_EQ(scheduler.pendingTimerCount(), 0u);
  scheduler.advance(Seconds(3));
}

}  // namespace
}  // namespace noeda::ui
