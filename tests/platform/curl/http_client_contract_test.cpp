#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/app_version.h"
#include "platform/curl/curl_http_client.h"
#include "platform/curl/https_fixture.h"
#include "platform/fetch/process_http_client.h"
#include "support/small_file_system.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::namesIn;
using test::packageBytes;
using test::readFile;
using test::SmallFileSystem;
using test::TlsTestServer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;
using ::testing::StartsWith;
using Route = TlsTestServer::Route;

// The least free space seen on a file system while `work` runs, sampled
// every 200 µs, so a dip shorter than that can go unseen.
std::uint64_t lowestFreeSpaceDuring(const SmallFileSystem& fileSystem,
                                    const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::atomic<std::uint64_t> lowest{fileSystem.freeBytes()};
  std::thread watcher([&] {
    while (!done) {
      const std::uint64_t now = fileSystem.freeBytes();
      if (now < lowest) lowest = now;
      std::this_thread::sleep_for(200us);
    }
  });
  work();
  done = true;
  watcher.join();
  return std::min<std::uint64_t>(lowest, fileSystem.freeBytes());
}

// Both clients, the in-process one and the one through the helper process,
// must keep the HttpClient contract alike.
struct ClientFactory {
  const char* name;
  std::size_t bodyLimit;
  std::function<std::unique_ptr<HttpClient>(Scheduler&, std::optional<std::string>)> make;
};

std::ostream& operator<<(std::ostream& out, const ClientFactory& factory) {
  return out << factory.name;
}

const ClientFactory clientFactories[] = {
    {"Curl", CurlHttpClient::bodyLimit,
     [](Scheduler& scheduler, std::optional<std::string> caBundle) -> std::unique_ptr<HttpClient> {
       return std::make_unique<CurlHttpClient>(scheduler, std::move(caBundle));
     }},
    {"Process", ProcessHttpClient::bodyLimit,
     [](Scheduler& scheduler, std::optional<std::string> caBundle) -> std::unique_ptr<HttpClient> {
       return std::make_unique<ProcessHttpClient>(scheduler, NOEDA_FETCH_HELPER,
                                                  std::move(caBundle));
     }},
};

class HttpClientContractTest : public test::HttpsFixture,
                               public ::testing::WithParamInterface<ClientFactory> {
 protected:
  std::unique_ptr<HttpClient> makeClient(std::optional<std::string> caBundle) override {
    return GetParam().make(scheduler, std::move(caBundle));
  }
};

INSTANTIATE_TEST_SUITE_P(Clients, HttpClientContractTest, ::testing::ValuesIn(clientFactories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(HttpClientContractTest, GetAnswersWithStatusAndBodyAndSendsTheRequestHeaders) {
  server->setRoute("/feed.json", Route{.status = 200, .body = R"({"version":"1.5.0"})"});
  HttpRequest request = requestFor("/feed.json?channel=stable");
  request.headers = {{"Accept", "application/json"}};
  request.bypassCaches = true;

  const auto response = get(request);

  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, R"({"version":"1.5.0"})");
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/feed.json?channel=stable");
  EXPECT_THAT(requests[0].header("Accept"), Optional(std::string("application/json")));
  EXPECT_THAT(requests[0].header("Cache-Control"), Optional(std::string("no-cache")));
  EXPECT_THAT(requests[0].header("Pragma"), Optional(std::string("no-cache")));
  EXPECT_THAT(requests[0].header("User-Agent"),
              Optional("Noeda/" + std::string(AppVersion::number)));
}

TEST_P(HttpClientContractTest, CachesAreNotBypassedUnlessAsked) {
  server->setRoute("/feed.json", Route{.body = "{}"});
  ASSERT_TRUE(get(requestFor("/feed.json")));
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Cache-Control"), std::nullopt);
  EXPECT_EQ(requests[0].header("Pragma"), std::nullopt);
}

TEST_P(HttpClientContractTest, AHeaderThatWouldBreakItsLineIsRefusedBeforeAnyConnection) {
  server->setRoute("/feed.json", Route{.body = "{}"});
  const std::pair<std::string, std::string> cases[] = {
      {"Accept", "application/json\r\nX-Forged: yes"},
      {"Accept", "application/json\nX-Forged: yes"},
      {"X-Forged: yes\r\nAccept", "application/json"},
      {"Accept", std::string("application/json\0X-Forged: yes", 30)},
      {"", "no name"},
  };
  for (const auto& header : cases) {
    SCOPED_TRACE(header.first + ": " + header.second);
    HttpRequest request = requestFor("/feed.json");
    request.headers = {header};
    EXPECT_EQ(get(request), std::nullopt);
  }
  EXPECT_EQ(server->acceptedConnections(), 0u);
}

TEST_P(HttpClientContractTest, HttpErrorStatusesAreAnswers) {
  server->setRoute("/gone", Route{.status = 404, .body = "not here"});
  server->setRoute("/broken", Route{.status = 500, .body = "oops"});
  const struct {
    std::string path;
    long status;
    std::string body;
  } cases[] = {{"/gone", 404, "not here"}, {"/broken", 500, "oops"}};
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.path);
    const auto response = get(requestFor(expected.path));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, expected.status);
    EXPECT_EQ(response->body, expected.body);
  }
}

TEST_P(HttpClientContractTest, FollowsRedirectsBetweenHttpsUrls) {
  server->setRoute("/old", Route{.status = 302, .headers = {{"Location", server->url("/new")}}});
  server->setRoute("/new", Route{.body = "moved here"});

  const auto response = get(requestFor("/old"));

  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "moved here");
  std::vector<std::string> targets;
  for (const auto& request : server->requests()) targets.push_back(request.target);
  EXPECT_THAT(targets, ElementsAre("/old", "/new"));
}

TEST_P(HttpClientContractTest, FailedExchangesGetNoAnswer) {
  const std::size_t limit = GetParam().bodyLimit;
  const struct {
    std::string name;
    Route route;
    Seconds timeout;
    std::optional<std::uint64_t> maxBodyBytes{};
  } cases[] = {
      {"body cut short", Route{.body = std::string(100'000, 'x'), .cutAfter = 1'000}, Seconds(20)},
      {"slower than the timeout", Route{.body = "late", .delay = std::chrono::seconds(5)},
       Seconds(0.3)},
      {"endless redirects", Route{.status = 302, .headers = {{"Location", "/case"}}}, Seconds(20)},
      {"longer than the limit", Route{.body = std::string(limit + 1, 'x')}, Seconds(20)},
      {"endless, past the limit", Route{.body = "x", .endlessUpTo = 4 * limit}, Seconds(20)},
      {"past the request's own limit", Route{.body = std::string(2'000, 'x')}, Seconds(20), 1'000},
      {"a request may not raise the limit", Route{.body = "x", .endlessUpTo = limit + 1},
       Seconds(20), 4 * limit},
  };
  for (const auto& failure : cases) {
    SCOPED_TRACE(failure.name);
    server->setRoute("/case", failure.route);
    HttpRequest request = requestFor("/case");
    request.timeout = failure.timeout;
    request.maxBodyBytes = failure.maxBodyBytes;
    EXPECT_EQ(get(request), std::nullopt);
  }
}

TEST_P(HttpClientContractTest, DoesNotFollowARedirectToPlainHttp) {
  // Back to this same port: a client that followed would show as a second
  // connection, even though the plain request could not succeed here.
  const std::string plainHttp = "http://127.0.0.1:" + std::to_string(server->port()) + "/new";
  server->setRoute("/old", Route{.status = 301, .headers = {{"Location", plainHttp}}});

  EXPECT_EQ(get(requestFor("/old")), std::nullopt);
  EXPECT_EQ(server->acceptedConnections(), 1u);
}

TEST_P(HttpClientContractTest, RefusesACertificateItWasNotToldToTrust) {
  server->setRoute("/feed.json", Route{.body = "{}"});
  std::string whyNot;
  const auto otherServer = TlsTestServer::start(&whyNot);
  ASSERT_TRUE(otherServer) << whyNot;
  const struct {
    std::string name;
    std::optional<std::string> caBundle;
  } cases[] = {{"system trust store", std::nullopt},
               {"another server's certificate", otherServer->caBundlePath()}};
  for (const auto& trust : cases) {
    SCOPED_TRACE(trust.name);
    const auto distrusting = makeClient(trust.caBundle);
    EXPECT_EQ(get(requestFor("/feed.json"), *distrusting), std::nullopt);
  }
  EXPECT_THAT(server->requests(), IsEmpty());
}

TEST_P(HttpClientContractTest, UrlsThatAreNotHttpsGetNoAnswerAndNoConnection) {
  const std::string hostAndPort = "127.0.0.1:" + std::to_string(server->port());
  for (const std::string& url :
       {"http://" + hostAndPort + "/feed.json", "ftp://" + hostAndPort + "/feed.json",
        std::string("file:///etc/hostname"), std::string("127.0.0.1/feed.json")}) {
    SCOPED_TRACE(url);
    HttpRequest request;
    request.url = url;
    EXPECT_EQ(get(request), std::nullopt);
    EXPECT_EQ(download(request, folder), std::nullopt);
  }
  EXPECT_EQ(server->acceptedConnections(), 0u);
  EXPECT_THAT(namesIn(folder), IsEmpty());
}

TEST_P(HttpClientContractTest, DownloadHandsOverTheExactBytesAndRemovesWhatIsNotMoved) {
  const std::string package = packageBytes(3 * 1024 * 1024);
  server->setRoute("/noeda.deb", Route{.body = package});

  for (const bool moveAway : {false, true}) {
    SCOPED_TRACE(moveAway ? "moved by the handler" : "left in place");
    std::string held;
    const auto file = download(requestFor("/noeda.deb"), folder, [&](const std::string& path) {
      held = path;
      EXPECT_EQ(fs::path(path).parent_path(), folder);
      EXPECT_THAT(fs::path(path).filename().string(), StartsWith(".noeda-download-"));
      EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_TRUE(readFile(path) == package) << "the file differs from what was served";
      if (moveAway) fs::rename(path, folder / "kept.deb");
    });

    ASSERT_THAT(file, Optional(held));
    EXPECT_FALSE(fs::exists(held));
    if (moveAway) {
      EXPECT_THAT(namesIn(folder), ElementsAre("kept.deb"));
      EXPECT_TRUE(readFile(folder / "kept.deb") == package);
    } else {
      EXPECT_THAT(namesIn(folder), IsEmpty());
    }
  }
}

TEST_P(HttpClientContractTest, TruncatedDownloadGivesNoFileAndLeavesNoneBehind) {
  server->setRoute("/noeda.deb",
                   Route{.body = packageBytes(3 * 1024 * 1024), .cutAfter = 1024 * 1024});
  EXPECT_EQ(download(requestFor("/noeda.deb"), folder), std::nullopt);
  EXPECT_THAT(namesIn(folder), IsEmpty());
}

TEST_P(HttpClientContractTest, ADownloadUpToItsLargestSizeArrivesWhetherOrNotItsLengthIsKnown) {
  const std::string package = packageBytes(1024 * 1024);
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "length announced" : "no length");
    server->setRoute("/noeda.deb", announced
                                       ? Route{.body = package}
                                       : Route{.body = package, .endlessUpTo = package.size()});
    HttpRequest request = requestFor("/noeda.deb");
    request.maxBodyBytes = package.size();
    std::string received;
    EXPECT_TRUE(
        download(request, folder, [&](const std::string& path) { received = readFile(path); }));
    EXPECT_TRUE(received == package) << "the file differs from what was served";
  }
}

TEST_P(HttpClientContractTest, ADownloadPastItsBoundsGivesNoFileAndLeavesNoneBehind) {
  const std::string piece = packageBytes(64 * 1024);
  const std::size_t endless = 64 * 1024 * 1024;  // far past every bound below
  const struct {
    std::string name;
    Route route;
    std::optional<std::uint64_t> maxBodyBytes{};
    std::optional<Seconds> timeout{};
    std::optional<LowSpeedLimit> lowSpeed{};
  } cases[] = {
      {"endless, past the largest size", Route{.body = piece, .endlessUpTo = endless}, 1024 * 1024},
      {"announced past the largest size", Route{.body = packageBytes(2 * 1024 * 1024)},
       1024 * 1024},
      // These two would arrive whole, slowly, if the bound were not kept.
      {"past the deadline",
       Route{.body = piece,
             .endlessUpTo = 150 * 16 * 1024,
             .trickle = Route::Trickle{16 * 1024, 10ms}},
       std::nullopt, Seconds(0.5)},
      {"slower than the lowest speed",
       Route{.body = piece, .endlessUpTo = 5'000, .trickle = Route::Trickle{100, 100ms}},
       std::nullopt, Seconds(20), LowSpeedLimit{.bytesPerSecond = 64 * 1024, .during = Seconds(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->setRoute("/noeda.deb", c.route);
    HttpRequest request = requestFor("/noeda.deb");
    request.maxBodyBytes = c.maxBodyBytes;
    if (c.timeout) request.timeout = c.timeout;
    request.lowSpeed = c.lowSpeed;
    EXPECT_EQ(download(request, folder), std::nullopt);
    EXPECT_THAT(namesIn(folder), IsEmpty());
  }
}

TEST_P(HttpClientContractTest, ADownloadNeverTakesTheReserveOfItsFileSystem) {
  constexpr std::uint64_t MiB = 1024 * 1024;
  std::string whyNot;
  const auto fileSystem = SmallFileSystem::mount(8 * MiB, &whyNot);
  if (!fileSystem) GTEST_SKIP() << "needs a small file system of its own: " << whyNot;
  const std::uint64_t empty = fileSystem->freeBytes();
  const std::uint64_t reserve = 2 * MiB;
  const std::string piece = packageBytes(64 * 1024);
  const struct {
    std::string name;
    Route route;
    bool arrives;
    bool nothingWritten;
  } cases[] = {
      {"fits beside the reserve", Route{.body = packageBytes(3 * MiB)}, true, false},
      // It would fit on the disk, just not beside the reserve.
      {"announced, no room beside the reserve", Route{.body = packageBytes(7 * MiB)}, false, true},
      {"endless, no length", Route{.body = piece, .endlessUpTo = 64 * MiB}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->setRoute("/noeda.deb", c.route);
    HttpRequest request = requestFor("/noeda.deb");
    request.keepFreeBytes = reserve;
    std::optional<std::string> file;
    const std::uint64_t lowest =
        lowestFreeSpaceDuring(*fileSystem, [&] { file = download(request, fileSystem->folder()); });

    EXPECT_EQ(file.has_value(), c.arrives);
    EXPECT_GE(lowest, reserve) << "the download ate into the reserve";
    if (c.nothingWritten) {
      EXPECT_EQ(lowest, empty) << "bytes were written before the refusal";
    }
    EXPECT_THAT(namesIn(fileSystem->folder()), IsEmpty());
    EXPECT_EQ(fileSystem->freeBytes(), empty);
  }
}

TEST_P(HttpClientContractTest, DownloadIntoAMissingFolderGivesNoFile) {
  server->setRoute("/noeda.deb", Route{.body = "package"});
  EXPECT_EQ(download(requestFor("/noeda.deb"), folder / "missing"), std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

}  // namespace
}  // namespace noeda
