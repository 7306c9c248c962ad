#include "runtime/published.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace noeda {
namespace {

using ::testing::ElementsAre;

// Each writer on its own, so a reader that kept any one of them shows here.
struct Increment {
  void operator()(int& value) const { ++value; }
};
template <typename P>
concept Assignable = requires(P& published) {
  published = 1;
};
template <typename P>
concept Settable = requires(P& published) {
  published.set(1);
};
template <typename P>
concept Modifiable = requires(P& published) {
  published.modify(Increment{});
};
template <typename P>
concept Readable = requires(P& published) {
  { published.get() } -> std::same_as<const int&>;
  published.subscribe(std::function<void(const int&)>{});
};

// Writes its value through its own interface only.
class Counter {
 public:
  void add(int amount) { total = total.get() + amount; }
  void reset() { total.set(0); }
  void increment() { total.modify(Increment{}); }

  PublishedBy<int, Counter> total{0};
};

static_assert(Assignable<Published<int>> && Settable<Published<int>> &&
              Modifiable<Published<int>> && Readable<Published<int>>);
static_assert(!Assignable<PublishedBy<int, Counter>> && !Settable<PublishedBy<int, Counter>> &&
              !Modifiable<PublishedBy<int, Counter>> && Readable<PublishedBy<int, Counter>>);
static_assert(!Assignable<PublishedView<int>> && !Settable<PublishedView<int>> &&
              !Modifiable<PublishedView<int>> && Readable<const PublishedView<int>>);
static_assert(!std::is_constructible_v<PublishedView<int>, int>);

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

TEST(PublishedTest, ReadersOfAnOwnedValueHearEveryAssignmentOfItsOwner) {
  Counter counter;
  const PublishedView<int>& reader = counter.total;
  std::vector<int> seen;
  Subscription subscription = reader.subscribe([&](const int& value) { seen.push_back(value); });
  EXPECT_EQ(reader.observerCount(), 1u);

  counter.add(2);
  counter.add(0);  // the same value
  counter.increment();
  counter.reset();
  EXPECT_THAT(seen, ElementsAre(2, 2, 3, 0));
  EXPECT_EQ(counter.total.get(), 0);
}

}  // namespace
}  // namespace noeda
