#include "runtime/change_batcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/manual_scheduler.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const TimePoint kStart = std::chrono::sys_days{std::chrono::year{2026} / 3 / 8} + 9h;

class ChangeBatcherTest : public ::testing::Test {
 protected:
  double at() const { return std::chrono::duration<double>(scheduler.now() - kStart).count(); }

  ManualScheduler scheduler{kStart};
  std::vector<double> reports;
  std::unique_ptr<ChangeBatcher> batcher =
      std::make_unique<ChangeBatcher>(scheduler, Seconds{1.0}, [this] { reports.push_back(at()); });
};

TEST_F(ChangeBatcherTest, ABurstIsReportedOnceAtTheEndOfItsWindowAndReportsStayASecondApart) {
  scheduler.advance(5s);
  EXPECT_THAT(reports, IsEmpty()) << "nothing changed, nothing to report";

  batcher->changed();
  scheduler.advance(300ms);
  batcher->changed();
  scheduler.advance(600ms);
  batcher->changed();
  EXPECT_THAT(reports, IsEmpty());
  scheduler.advance(100ms);
  EXPECT_THAT(reports, ElementsAre(DoubleNear(6.0, 1e-6)));

  // A change just after a report waits for a window of its own.
  scheduler.advance(100ms);
  batcher->changed();
  scheduler.advance(3s);
  EXPECT_THAT(reports, ElementsAre(DoubleNear(6.0, 1e-6), DoubleNear(7.1, 1e-6)));
}

TEST_F(ChangeBatcherTest, ADestroyedBatcherReportsNothingMore) {
  batcher->changed();
  batcher.reset();
  scheduler.advance(2s);
  EXPECT_THAT(reports, IsEmpty());
}

}  // namespace
}  // namespace noeda
