#include "platform/fetch/process_http_client.h"

#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl/https_fixture.h"
#include "platform/fetch/fetch_wire.h"
#include "support/child_process.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::namesIn;
using ::testing::IsEmpty;

// The parent of a process, from /proc; none once it is gone or a zombie.
std::optional<pid_t> liveParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
  const auto afterName = line.rfind(')');
  if (afterName == std::string::npos) return std::nullopt;
  char state = 0;
  pid_t parent = 0;
  if (std::sscanf(line.c_str() + afterName + 1, " %c %d", &state, &parent) != 2) {
    return std::nullopt;
  }
  if (state == 'Z' || state == 'X') return std::nullopt;
  return parent;
}

// This process's children running the helper.
std::vector<pid_t> runningHelpers() {
  std::vector<pid_t> helpers;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    std::error_code error;
    if (liveParentOf(pid) != ::getpid() ||
        fs::read_symlink(entry.path() / "exe", error) != fs::canonical(NOEDA_FETCH_HELPER)) {
      continue;
    }
    helpers.push_back(pid);
  }
  return helpers;
}

// Polls `condition` for up to a generous while, for slow machines.
bool eventually(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

// One file in the folder, with part of a body in it.
bool hasAPartialDownload(const fs::path& folder) {
  const auto names = namesIn(folder);
  std::error_code error;
  return names.size() == 1 && fs::file_size(folder / names[0], error) > 0 && !error;
}

class ProcessHttpClientTest : public test::HttpsFixture {
 protected:
  std::unique_ptr<HttpClient> makeClient(std::optional<std::string> caBundle) override {
    return std::make_unique<ProcessHttpClient>(scheduler, NOEDA_FETCH_HELPER, std::move(caBundle));
  }

  // A stand-in for the helper: a shell script of `body`, started as the
  // helper would be.
  std::unique_ptr<HttpClient> clientRunning(const std::string& body) {
    const fs::path script =
        scripts.write("helper-" + std::to_string(++scriptCount), "#!/bin/sh\n" + body + "\n");
    fs::permissions(script, fs::perms::owner_all);
    return std::make_unique<ProcessHttpClient>(scheduler, script.string(), server->caBundlePath());
  }

  // A script line that writes `bytes` as they are.
  std::string writes(const std::string& bytes) {
    return "cat '" + scripts.write("answer-" + std::to_string(++scriptCount), bytes).string() + "'";
  }

  // Sends `signal` to the one helper of this process once it has started.
  void signalTheHelper(int signal) {
    std::vector<pid_t> helpers;
    ASSERT_TRUE(eventually([&] { return (helpers = runningHelpers()).size() == 1; }));
    ASSERT_EQ(::kill(helpers[0], signal), 0);
  }

  const test::TemporaryFolder scripts{"scripts"};
  int scriptCount = 0;
};

TEST_F(ProcessHttpClientTest, AHelperThatFailsOrAnswersGarbageGivesNoAnswer) {
  const std::string response = encodeResponse({.status = 200, .body = "{}"});
  const struct {
    const char* name;
    std::string script;
    bool answers;
  } cases[] = {
      {"a well-formed answer", "cat >/dev/null\n" + writes(response), true},
      // A request larger than the socket's buffer, to a helper that stops
      // reading: the write fails, the program lives on, the answer counts.
      {"an answer without reading the request", writes(response), true},
      {"an answer, then a failure", "cat >/dev/null\n" + writes(response) + "\nexit 3", false},
      {"an answer, then a crash", "cat >/dev/null\n" + writes(response) + "\nkill -KILL $$", false},
      {"nothing at all", "cat >/dev/null", false},
      {"plain text", "cat >/dev/null\necho 'HTTP/1.1 200 OK'", false},
      {"an answer cut short", "cat >/dev/null\n" + writes(response.substr(0, response.size() - 1)),
       false},
      {"an answer and more", "cat >/dev/null\n" + writes(response + "x"), false},
      {"a file for a get", "cat >/dev/null\n" + writes(encodeFileCreated("/etc/hostname")), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fake = clientRunning(c.script);
    HttpRequest request = requestFor("/feed.json");
    request.headers = {{"X-Padding", std::string(4 * 1024 * 1024 - 4096, 'p')}};
    const auto answer = get(request, *fake);
    EXPECT_EQ(answer.has_value(), c.answers);
    if (answer) {
      EXPECT_EQ(answer->body, "{}");
    }
  }
}

TEST_F(ProcessHttpClientTest, AHelperThatHangsIsStoppedSomeSecondsAfterTheTimeout) {
  const auto fake = clientRunning("cat >/dev/null\nexec sleep 600");
  HttpRequest request = requestFor("/feed.json");
  request.timeout = Seconds(0.1);
  EXPECT_EQ(get(request, *fake), std::nullopt);
}

TEST_F(ProcessHttpClientTest, OnlyTheHelpersOwnFileInTheFolderIsTakenOrRemoved) {
  const fs::path own = folder / ".noeda-download-Ab12Zz";
  const fs::path elsewhere = downloads.write("kept/.noeda-download-Ab12Zz", "precious");
  const fs::path otherName = downloads.write("notes.txt", "precious");
  const std::string makeOwn = "cat >/dev/null\nprintf package > '" + own.string() + "'\n";
  const struct {
    const char* name;
    std::string script;
    bool arrives;
  } cases[] = {
      {"its own file, whole",
       makeOwn + writes(encodeFileCreated(own.string()) + encodeDownloaded()), true},
      {"its own file, then a failure",
       makeOwn + writes(encodeFileCreated(own.string()) + encodeDownloaded()) + "\nexit 1", false},
      {"its own file, then a cut", makeOwn + writes(encodeFileCreated(own.string())), false},
      {"a file in another folder",
       "cat >/dev/null\n" + writes(encodeFileCreated(elsewhere.string()) + encodeDownloaded()),
       false},
      {"a file of another name",
       "cat >/dev/null\n" + writes(encodeFileCreated(otherName.string()) + encodeDownloaded()),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fake = clientRunning(c.script);
    std::optional<std::optional<std::string>> delivered;
    std::string content;
    fake->download(requestFor("/noeda.deb"), folder.string(), [&](std::optional<std::string> file) {
      if (file) content = test::readFile(*file);
      delivered = std::move(file);
    });
    scheduler.joinWorkers();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->has_value(), c.arrives);
    if (c.arrives) {
      EXPECT_EQ(content, "package");
    }
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(test::readFile(elsewhere), "precious");
    EXPECT_EQ(test::readFile(otherName), "precious");
  }
}

TEST_F(ProcessHttpClientTest, AHelperKilledMidExchangeGivesNoAnswerAndLeavesNoFile) {
  server->setRoute("/feed.json", Route{.body = "late", .delay = 60s});
  server->setRoute("/noeda.deb", Route{.body = test::packageBytes(64 * 1024),
                                       .endlessUpTo = 64 * 1024 * 1024,
                                       .trickle = Route::Trickle{16 * 1024, 20ms}});
  {
    SCOPED_TRACE("get, SIGKILL");
    std::optional<std::optional<HttpResponse>> delivered;
    client->get(requestFor("/feed.json"),
                [&](std::optional<HttpResponse> response) { delivered = std::move(response); });
    ASSERT_TRUE(eventually([&] { return server->requests().size() == 1; }));
    signalTheHelper(SIGKILL);
    scheduler.joinWorkers();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(*delivered, std::nullopt);
  }
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(std::string("download, ") + ::strsignal(signal));
    std::optional<std::optional<std::string>> delivered;
    client->download(requestFor("/noeda.deb"), folder.string(),
                     [&](std::optional<std::string> file) { delivered = std::move(file); });
    // Killed once part of the body is on the disk.
    ASSERT_TRUE(eventually([&] { return hasAPartialDownload(folder); }));
    signalTheHelper(signal);
    scheduler.joinWorkers();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(*delivered, std::nullopt);
    EXPECT_THAT(namesIn(folder), IsEmpty());
  }
}

TEST_F(ProcessHttpClientTest, TheHelperDiesWithItsParentAndRemovesItsPartialDownload) {
  // A shell stands in for the program: it starts the helper with a request
  // that keeps it downloading, and is then killed.
  server->setRoute("/noeda.deb", Route{.body = test::packageBytes(64 * 1024),
                                       .endlessUpTo = 64 * 1024 * 1024,
                                       .trickle = Route::Trickle{16 * 1024, 20ms}});
  FetchRequest request{.kind = FetchKind::download,
                       .http = requestFor("/noeda.deb"),
                       .caBundle = server->caBundlePath(),
                       .folder = folder.string()};
  const fs::path requestFile = scripts.write("request", encodeFetchRequest(request));
  test::ChildProcess parent({"/bin/sh", "-c",
                             "\"$0\" < \"$1\" > /dev/null & echo $!; exec sleep 600",
                             NOEDA_FETCH_HELPER, requestFile.string()});
  ASSERT_TRUE(parent.started());
  const auto line = parent.firstLine(30s);
  ASSERT_TRUE(line);
  const pid_t helper = std::stoi(*line);
  ASSERT_TRUE(eventually([&] { return hasAPartialDownload(folder); }));
  ASSERT_EQ(liveParentOf(helper), parent.pid());

  ASSERT_EQ(::kill(parent.pid(), SIGKILL), 0);
  EXPECT_TRUE(eventually([&] { return !liveParentOf(helper); })) << "the helper outlived it";
  EXPECT_THAT(namesIn(folder), IsEmpty());
}

TEST_F(ProcessHttpClientTest, AMissingHelperGivesNoAnswer) {
  ProcessHttpClient missing(scheduler, (folder / "no-such-helper").string(),
                            server->caBundlePath());
  server->setRoute("/feed.json", Route{.body = "{}"});
  EXPECT_EQ(get(requestFor("/feed.json"), missing), std::nullopt);
  std::optional<std::optional<std::string>> delivered;
  missing.download(requestFor("/feed.json"), folder.string(),
                   [&](std::optional<std::string> file) { delivered = std::move(file); });
  scheduler.joinWorkers();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(*delivered, std::nullopt);
  EXPECT_THAT(namesIn(folder), IsEmpty());
  EXPECT_EQ(server->acceptedConnections(), 0u);
}

TEST_F(ProcessHttpClientTest, ALineBreakInTheUrlCannotForgeAHeader) {
  server->setRoute("/feed.json", Route{.body = "{}"});
  for (const std::string& forged :
       {std::string("\nX-Forged: yes"), std::string("\r\nX-Forged: yes\r\n"),
        std::string(" HTTP/1.1\r\nX-Forged: yes\r\n\r\n")}) {
    SCOPED_TRACE(forged);
    HttpRequest request = requestFor("/feed.json");
    request.url += forged;
    request.headers = {{"Accept", "application/json"}};
    const auto response = get(request);
    for (const auto& seen : server->requests()) {
      EXPECT_EQ(seen.header("X-Forged"), std::nullopt);
    }
    if (response) {
      EXPECT_EQ(response->status, 404) << "the path with the break in it is not /feed.json";
    }
  }
}

}  // namespace
}  // namespace noeda
