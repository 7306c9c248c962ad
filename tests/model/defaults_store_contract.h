#pragma once

// The behaviour every DefaultsStore adapter must show. An adapter's test
// instantiates the suite with a factory type:
//
//   struct MyFactory {
//     std::unique_ptr<noeda::DefaultsStore> make();  // a fresh, empty store
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Mine, DefaultsStoreContract, MyFactory);
//
// One factory object lives for one test, so it may own a temporary folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/defaults_store.h"

namespace noeda::contract {

using namespace std::string_literals;

template <typename Factory>
class DefaultsStoreContract : public ::testing::Test {
 protected:
  void SetUp() override { store = factory.make(); }
  void TearDown() override { store.reset(); }

  Factory factory;
  std::unique_ptr<DefaultsStore> store;
};

TYPED_TEST_SUITE_P(DefaultsStoreContract);

// A write of one kind, then what every reader answers.
struct ConversionCase {
  const char* name;
  std::function<void(DefaultsStore&, std::string_view)> write;
  std::int64_t integer;
  double real;  // NaN means "expect NaN"
  bool boolean;
  std::optional<std::string> string;
  std::optional<std::string> data;
};

inline std::vector<ConversionCase> conversionCases() {
  auto integer = [](std::int64_t v) {
    return [v](DefaultsStore& s, std::string_view k) { s.setInteger(v, k); };
  };
  auto real = [](double v) {
    return [v](DefaultsStore& s, std::string_view k) { s.setDouble(v, k); };
  };
  auto boolean = [](bool v) {
    return [v](DefaultsStore& s, std::string_view k) { s.setBool(v, k); };
  };
  auto text = [](std::string v) {
    return [v](DefaultsStore& s, std::string_view k) { s.setString(v, k); };
  };
  auto data = [](std::string v) {
    return [v](DefaultsStore& s, std::string_view k) { s.setData(v, k); };
  };
  constexpr auto maxInt = std::numeric_limits<std::int64_t>::max();
  constexpr auto minInt = std::numeric_limits<std::int64_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto none = std::nullopt;
  return {
      {"integer", integer(42), 42, 42.0, true, "42", none},
      {"integer zero", integer(0), 0, 0.0, false, "0", none},
      {"negative integer", integer(-7), -7, -7.0, true, "-7", none},
      {"largest integer", integer(maxInt), maxInt, 9223372036854775807.0, true,
       "9223372036854775807", none},
      {"smallest integer", integer(minInt), minInt, -9223372036854775808.0, true,
       "-9223372036854775808", none},
      {"double", real(2.9), 2, 2.9, true, "2.9", none},
      {"negative double truncates toward zero", real(-2.9), -2, -2.9, true, "-2.9", none},
      {"fraction below one", real(0.25), 0, 0.25, true, "0.25", none},
      {"whole double", real(66600.0), 66600, 66600.0, true, "66600", none},
      {"double too large for an integer", real(1e19), 0, 1e19, true, "10000000000000000000", none},
      {"infinite double", real(inf), 0, inf, true, "inf", none},
      {"NaN", real(nan), 0, nan, false, "nan", none},
      {"true", boolean(true), 1, 1.0, true, none, none},
      {"false", boolean(false), 0, 0.0, false, none, none},
      {"numeric string", text("12"), 12, 12.0, true, "12", none},
      {"signed fraction string", text("-3.75"), -3, -3.75, true, "-3.75", none},
      {"plus sign", text("+8"), 8, 8.0, true, "+8", none},
      {"zero string", text("0"), 0, 0.0, false, "0", none},
      {"zero fraction string", text("0.0"), 0, 0.0, false, "0.0", none},
      {"YES", text("YES"), 0, 0.0, true, "YES", none},
      {"true text any case", text("True"), 0, 0.0, true, "True", none},
      {"no", text("no"), 0, 0.0, false, "no", none},
      {"trailing letters", text("12abc"), 0, 0.0, false, "12abc", none},
      {"leading space", text(" 12"), 0, 0.0, false, " 12", none},
      {"exponent", text("1e3"), 0, 0.0, false, "1e3", none},
      {"bare point", text("5."), 0, 0.0, false, "5.", none},
      {"empty string", text(""), 0, 0.0, false, "", none},
      {"integer text out of range", text("99999999999999999999"), 0, 1e20, true,
       "99999999999999999999", none},
      {"unicode string", text("d\xC3\xA9j\xC3\xA0 \xE2\x9C\x93"), 0, 0.0, false,
       "d\xC3\xA9j\xC3\xA0 \xE2\x9C\x93", none},
      {"data", data("42"), 0, 0.0, false, none, "42"},
      {"empty data", data(""), 0, 0.0, false, none, ""},
      {"binary data", data("\x00\xff\x00json"s), 0, 0.0, false, none, "\x00\xff\x00json"s},
  };
}

TYPED_TEST_P(DefaultsStoreContract, MissingKeyReadsAsNothing) {
  auto& store = *this->store;
  EXPECT_EQ(store.integerForKey("noeda.missing"), 0);
  EXPECT_EQ(store.doubleForKey("noeda.missing"), 0.0);
  EXPECT_FALSE(store.boolForKey("noeda.missing"));
  EXPECT_EQ(store.stringForKey("noeda.missing"), std::nullopt);
  EXPECT_EQ(store.dataForKey("noeda.missing"), std::nullopt);
  EXPECT_FALSE(store.hasKey("noeda.missing"));
}

TYPED_TEST_P(DefaultsStoreContract, EveryKindReadsThroughEveryReader) {
  auto& store = *this->store;
  for (const auto& c : conversionCases()) {
    SCOPED_TRACE(c.name);
    const std::string key = "noeda.conversion."s + c.name;
    c.write(store, key);
    EXPECT_TRUE(store.hasKey(key));
    EXPECT_EQ(store.integerForKey(key), c.integer);
    if (std::isnan(c.real)) {
      EXPECT_TRUE(std::isnan(store.doubleForKey(key)));
    } else {
      EXPECT_EQ(store.doubleForKey(key), c.real);
    }
    EXPECT_EQ(store.boolForKey(key), c.boolean);
    EXPECT_EQ(store.stringForKey(key), c.string);
    EXPECT_EQ(store.dataForKey(key), c.data);
  }
}

TYPED_TEST_P(DefaultsStoreContract, DoublesAndStringsRoundTripExactly) {
  auto& store = *this->store;
  for (double value : {0.1, -0.0, 787654321.123456, 5e-324, 1.7976931348623157e308}) {
    store.setDouble(value, "noeda.double");
    EXPECT_EQ(store.doubleForKey("noeda.double"), value);
    EXPECT_EQ(std::signbit(store.doubleForKey("noeda.double")), std::signbit(value));
  }
  const std::string withNul = "a\0b"s;
  store.setString(withNul, "noeda.string");
  EXPECT_EQ(store.stringForKey("noeda.string"), withNul);
  const std::string key = "noeda.\xE2\x9C\x93.key";
  store.setInteger(3, key);
  EXPECT_EQ(store.integerForKey(key), 3);
  EXPECT_FALSE(store.hasKey("noeda.?.key"));
}

TYPED_TEST_P(DefaultsStoreContract, AWriteReplacesTheValueAndItsKind) {
  auto& store = *this->store;
  const std::string key = "noeda.kind";
  store.setData("payload", key);
  store.setInteger(5, key);
  EXPECT_EQ(store.dataForKey(key), std::nullopt);
  EXPECT_EQ(store.integerForKey(key), 5);
  store.setString("text", key);
  EXPECT_EQ(store.integerForKey(key), 0);
  EXPECT_EQ(store.stringForKey(key), "text");
  store.setBool(true, key);
  EXPECT_EQ(store.stringForKey(key), std::nullopt);
  EXPECT_TRUE(store.boolForKey(key));
  store.setDouble(1.5, key);
  EXPECT_EQ(store.doubleForKey(key), 1.5);
  store.setData("payload", key);
  EXPECT_EQ(store.doubleForKey(key), 0.0);
  EXPECT_EQ(store.dataForKey(key), "payload");
}

TYPED_TEST_P(DefaultsStoreContract, RemoveDeletesOnlyThatKey) {
  auto& store = *this->store;
  store.setInteger(1, "noeda.a");
  store.setInteger(2, "noeda.b");
  store.removeObjectForKey("noeda.a");
  EXPECT_FALSE(store.hasKey("noeda.a"));
  EXPECT_EQ(store.integerForKey("noeda.a"), 0);
  EXPECT_EQ(store.integerForKey("noeda.b"), 2);
  store.removeObjectForKey("noeda.never");  // harmless
  EXPECT_FALSE(store.hasKey("noeda.never"));
  store.setInteger(3, "noeda.a");
  EXPECT_EQ(store.integerForKey("noeda.a"), 3);
}

TYPED_TEST_P(DefaultsStoreContract, ObserversHearEveryChangeAfterItIsVisible) {
  auto& store = *this->store;
  std::vector<std::string> heard;
  std::vector<std::int64_t> seen;
  auto subscription = store.observeChanges([&](std::string_view key) {
    heard.emplace_back(key);
    seen.push_back(store.integerForKey(key));
  });
  store.setInteger(7, "noeda.x");
  store.setDouble(2.5, "noeda.y");
  store.setBool(true, "noeda.x");
  store.setString("9", "noeda.z");
  store.setData("d", "noeda.z");
  store.removeObjectForKey("noeda.x");
  EXPECT_THAT(heard, ::testing::ElementsAre("noeda.x", "noeda.y", "noeda.x", "noeda.z", "noeda.z",
                                            "noeda.x"));
  EXPECT_THAT(seen, ::testing::ElementsAre(7, 2, 1, 9, 0, 0));

  subscription.reset();
  store.setInteger(8, "noeda.x");
  EXPECT_EQ(heard.size(), 6u);
}

TYPED_TEST_P(DefaultsStoreContract, ObserversMayWriteAndUnsubscribeFromTheirCallback) {
  auto& store = *this->store;
  std::vector<std::string> heard;
  Subscription other;
  Subscription self;
  self = store.observeChanges([&](std::string_view key) {
    heard.emplace_back(key);
    // A write from inside a callback notifies again, without deadlock.
    if (key == "noeda.first") store.setInteger(store.integerForKey(key) + 1, "noeda.second");
    if (key == "noeda.stop") {
      self.reset();
      other.reset();
    }
  });
  int otherCalls = 0;
  other = store.observeChanges([&](std::string_view) { ++otherCalls; });

  store.setInteger(1, "noeda.first");
  EXPECT_THAT(heard, ::testing::ElementsAre("noeda.first", "noeda.second"));
  EXPECT_EQ(store.integerForKey("noeda.second"), 2);
  EXPECT_EQ(otherCalls, 2);

  store.setBool(true, "noeda.stop");
  const int otherCallsAtStop = otherCalls;
  store.setBool(true, "noeda.after");
  EXPECT_THAT(heard, ::testing::ElementsAre("noeda.first", "noeda.second", "noeda.stop"));
  // Removed by the first observer while the same notification was going out:
  // once unsubscribed, never called again.
  EXPECT_EQ(otherCallsAtStop, 2);
  EXPECT_EQ(otherCalls, 2);
}

TYPED_TEST_P(DefaultsStoreContract, ASubscriptionMayOutliveTheStore) {
  Subscription subscription = this->store->observeChanges([](std::string_view) {});
  this->store.reset();
  subscription.reset();
}

TYPED_TEST_P(DefaultsStoreContract, NotificationsComeOnTheWritersThread) {
  auto& store = *this->store;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::thread::id>> heard;
  auto subscription = store.observeChanges([&](std::string_view key) {
    std::lock_guard lock(mutex);
    heard.emplace_back(std::string(key), std::this_thread::get_id());
  });
  std::thread::id writerId;
  std::thread writer([&] {
    writerId = std::this_thread::get_id();
    store.setString("w", "noeda.fromThread");
    store.removeObjectForKey("noeda.fromThread");
  });
  writer.join();
  store.setInteger(1, "noeda.fromMain");
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], std::make_pair("noeda.fromThread"s, writerId));
  EXPECT_EQ(heard[1], std::make_pair("noeda.fromThread"s, writerId));
  EXPECT_EQ(heard[2], std::make_pair("noeda.fromMain"s, std::this_thread::get_id()));
}

TYPED_TEST_P(DefaultsStoreContract, AWriteIsVisibleToAReadOnAnotherThreadAtOnce) {
  auto& store = *this->store;
  // The writer hands each value over only after setInteger returned and waits
  // until the reader has looked; the reader must see it with no retry.
  constexpr int rounds = 300;
  std::atomic<int> published{-1};
  std::atomic<int> checked{-1};
  std::atomic<int> mismatches{0};
  std::thread reader([&] {
    for (int i = 0; i < rounds; ++i) {
      while (published.load(std::memory_order_acquire) < i) std::this_thread::yield();
      if (store.integerForKey("noeda.handover") != i) ++mismatches;
      checked.store(i, std::memory_order_release);
    }
  });
  for (int i = 0; i < rounds; ++i) {
    store.setInteger(i, "noeda.handover");
    published.store(i, std::memory_order_release);
    while (checked.load(std::memory_order_acquire) < i) std::this_thread::yield();
  }
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TYPED_TEST_P(DefaultsStoreContract, ConcurrentWritersAndReadersNeverSeeAForeignValue) {
  auto& store = *this->store;
  constexpr int threads = 6;
  constexpr int writesPerThread = 150;
  std::atomic<int> notifications{0};
  auto subscription = store.observeChanges([&](std::string_view) { ++notifications; });
  std::atomic<int> errors{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      const std::string own = "noeda.thread." + std::to_string(t);
      for (int i = 0; i < writesPerThread; ++i) {
        const std::int64_t value = t * 100000 + i;
        store.setInteger(value, own);
        store.setInteger(value, "noeda.shared");
        if (store.integerForKey(own) != value) ++errors;
        const std::int64_t shared = store.integerForKey("noeda.shared");
        if (shared % 100000 >= writesPerThread || shared / 100000 >= threads) ++errors;
        if (i % 10 == 0) store.setData(std::string(1000, static_cast<char>('a' + t)), own + ".d");
      }
      if (store.dataForKey(own + ".d") != std::string(1000, static_cast<char>('a' + t))) ++errors;
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(errors.load(), 0);
  EXPECT_EQ(notifications.load(), threads * (writesPerThread * 2 + writesPerThread / 10));
  for (int t = 0; t < threads; ++t) {
    EXPECT_EQ(store.integerForKey("noeda.thread." + std::to_string(t)),
              t * 100000 + writesPerThread - 1);
  }
}

REGISTER_TYPED_TEST_SUITE_P(DefaultsStoreContract, MissingKeyReadsAsNothing,
                            EveryKindReadsThroughEveryReader, DoublesAndStringsRoundTripExactly,
                            AWriteReplacesTheValueAndItsKind, RemoveDeletesOnlyThatKey,
                            ObserversHearEveryChangeAfterItIsVisible,
                            ObserversMayWriteAndUnsubscribeFromTheirCallback,
                            ASubscriptionMayOutliveTheStore, NotificationsComeOnTheWritersThread,
                            AWriteIsVisibleToAReadOnAnotherThreadAtOnce,
                            ConcurrentWritersAndReadersNeverSeeAForeignValue);

}  // namespace noeda::contract
