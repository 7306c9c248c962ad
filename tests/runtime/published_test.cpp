#include "runtime/published.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace noeda {
namespace {

using ::testing::ElementsAre;

TEST(PublishedTest, NotifiesEveryAssignmentEvenOfTheSameValue) {
  Published<int> total(5);
  std::vector<int> seen;
  Subscription subscription = total.subscribe([&](const int& value) { seen.push_back(value); });
  EXPECT_THAT(seen, ElementsAre());  // subscribing alone says nothing

  total = 7;
  total.set(7);
  total = 3;
  EXPECT_THAT(seen, ElementsAre(7, 7, 3));
  EXPECT_EQ(total.get(), 3);
  const int& read = total;
  EXPECT_EQ(read, 3);

  subscription.reset();
  total = 9;
  EXPECT_THAT(seen, ElementsAre(7, 7, 3));
  EXPECT_EQ(total.observerCount(), 0u);
}

TEST(PublishedTest, ObserversMayUnsubscribeAndSubscribeWhileNotified) {
  Published<std::string> name;
  std::vector<std::string> calls;
  Subscription first, second, third, added;
  first = name.subscribe([&](const std::string& value) {
    calls.push_back("first:" + value);
    first.reset();   // itself
    second.reset();  // one not yet called in this round
    if (!added) {
      added = name.subscribe([&](const std::string& v) { calls.push_back("added:" + v); });
    }
  });
  second = name.subscribe([&](const std::string& value) { calls.push_back("second:" + value); });
  third = name.subscribe([&](const std::string& value) { calls.push_back("third:" + value); });

  name = "a";
  name = "b";
  EXPECT_THAT(calls, ElementsAre("first:a", "third:a", "third:b", "added:b"));
}

TEST(PublishedTest, SubscriptionMayOutliveTheValue) {
  Subscription subscription;
  {
    Published<std::vector<int>> list;
    subscription = list.subscribe([](const std::vector<int>&) {});
    EXPECT_EQ(list.observerCount(), 1u);
  }
  subscription.reset();  // nothing left to unregister from
  EXPECT_FALSE(subscription);
}

TEST(PublishedTest, AnObserverThatAssignsStartsANewRound) {
  Published<int> value(0);
  std::vector<std::string> calls;
  auto clamp = value.subscribe([&](const int& v) {
    calls.push_back("clamp:" + std::to_string(v));
    if (v > 10) value = 10;
  });
  auto watch =
      value.subscribe([&](const int& v) { calls.push_back("watch:" + std::to_string(v)); });
  value = 12;
  EXPECT_EQ(value.get(), 10);
  EXPECT_THAT(calls, ElementsAre("clamp:12", "clamp:10", "watch:10", "watch:10"));
}

}  // namespace
}  // namespace noeda
