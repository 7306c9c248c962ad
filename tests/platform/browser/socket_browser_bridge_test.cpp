#include "platform/browser/socket_browser_bridge.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/browser/bridge_messages.h"
#include "platform/browser/bridge_names.h"
#include "platform/browser/native_frame.h"
#include "support/child_process.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kChromium = "chromium";
constexpr const char* kFirefox = "firefox";
constexpr const char* kChatA = "https://claude.ai/chat/a";
constexpr const char* kChatB = "https://claude.ai/chat/b";

// The bridge works on a thread of its own: wait, within a generous bound,
// for what it is expected to reach.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

mode_t permissions(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

void makeFolder(const fs::path& path, mode_t mode) {
  fs::create_directory(path);
  ::chmod(path.c_str(), mode);
}

int connectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// This test process acting as a host: its parent is the browser that
// "started" it, so a report naming getppid() is true and one naming any
// other process is not.
class DirectHost {
 public:
  explicit DirectHost(const std::string& socketPath) : fd_(connectTo(socketPath)) {}
  ~DirectHost() { close(); }
  DirectHost(const DirectHost&) = delete;
  DirectHost& operator=(const DirectHost&) = delete;

  bool connected() const { return fd_ >= 0; }
  void report(std::optional<std::string> url, pid_t browserPid = ::getppid()) {
    sendBytes(encodeFrame(encodeHostReport({browserPid, "/usr/bin/test-browser", std::move(url)})));
  }
  void sendBytes(const std::string& bytes) {
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // Whether the bridge hangs up within the bound.
  bool disconnectedByBridge() {
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, 10000) != 1) return false;
    char byte = 0;
    return ::recv(fd_, &byte, 1, 0) == 0;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class SocketBrowserBridgeTest : public ::testing::Test {
 protected:
  // Hosts started by this test process report it as their browser; this
  // process, as a host itself, reports its own parent.
  std::unique_ptr<SocketBrowserBridge> makeBridge() {
    std::map<pid_t, std::string> browsers{{::getpid(), kChromium}, {::getppid(), kFirefox}};
    return std::make_unique<SocketBrowserBridge>(
        browserBridgeSocketPath(), [browsers](pid_t pid) -> std::optional<std::string> {
          const auto found = browsers.find(pid);
          if (found == browsers.end()) return std::nullopt;
          return found->second;
        });
  }

  // A child process as a host.
  std::unique_ptr<test::ChildProcess> startHost(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {NOEDA_BRIDGE_TEST_HOST, socketPath});
    return std::make_unique<test::ChildProcess>(arguments);
  }
  // Whether the host ended because the bridge hung up on it.
  static bool disconnectedByBridge(test::ChildProcess& host) {
    return host.waitForExitWithin(10s) == 0 && host.output().ends_with("closed\n");
  }

  bool serves(const char* browser, std::optional<std::string> url) {
    return eventually([&] { return bridge->activeTabURL(browser) == url; });
  }

  std::string useAsRuntimeFolder(const test::TemporaryFolder& folder) {
    environment.set("XDG_RUNTIME_DIR", folder.string().c_str());
    return *browserBridgeSocketPath();
  }

  test::TemporaryFolder runtime = test::TemporaryFolder::forPurpose("bridge");
  test::ScopedEnvironment environment;
  std::string socketPath = useAsRuntimeFolder(runtime);
  fs::path folder() const { return fs::path(socketPath).parent_path(); }
  std::unique_ptr<SocketBrowserBridge> bridge = makeBridge();
};

TEST_F(SocketBrowserBridgeTest, ServesTheLatestAddressItsBrowsersHostReported) {
  ASSERT_TRUE(bridge->start());
  EXPECT_FALSE(bridge->isConnected(kFirefox));

  DirectHost host(socketPath);
  ASSERT_TRUE(host.connected());
  host.report(kChatA);
  ASSERT_TRUE(serves(kFirefox, kChatA));
  EXPECT_TRUE(bridge->isConnected(kFirefox));
  EXPECT_FALSE(bridge->isConnected(kChromium));
  EXPECT_EQ(bridge->activeTabURL(kChromium), std::nullopt);

  host.report(std::nullopt);  // no tab
  ASSERT_TRUE(serves(kFirefox, std::nullopt));
  EXPECT_TRUE(bridge->isConnected(kFirefox));
  host.report(kChatB);
  ASSERT_TRUE(serves(kFirefox, kChatB));

  host.close();
  EXPECT_TRUE(eventually([&] { return !bridge->isConnected(kFirefox); }));
  EXPECT_EQ(bridge->activeTabURL(kFirefox), std::nullopt);
}

TEST_F(SocketBrowserBridgeTest, OfSeveralHostsOfOneBrowserTheLastReportCounts) {
  ASSERT_TRUE(bridge->start());
  const auto first = startHost({"parent", kChatA});
  ASSERT_TRUE(serves(kChromium, kChatA));
  const auto second = startHost({"parent", kChatB});
  ASSERT_TRUE(serves(kChromium, kChatB));

  second->stop();
  EXPECT_TRUE(serves(kChromium, kChatA)) << "a closed connection forgets its report";
  first->stop();
  EXPECT_TRUE(eventually([&] { return !bridge->isConnected(kChromium); }));
}

TEST_F(SocketBrowserBridgeTest, AReportNamingAProcessOtherThanTheHostsParentIsRefused) {
  ASSERT_TRUE(bridge->start());
  DirectHost self(socketPath);
  self.report(kChatA, ::getpid());  // itself, as if it were the browser
  EXPECT_TRUE(self.disconnectedByBridge());

  const auto stranger = startHost({"1", kChatA});  // init, not its parent
  EXPECT_TRUE(disconnectedByBridge(*stranger));
  EXPECT_FALSE(bridge->isConnected(kChromium));
  EXPECT_FALSE(bridge->isConnected(kFirefox));
}

TEST_F(SocketBrowserBridgeTest, ABadFrameClosesOnlyItsOwnConnection) {
  ASSERT_TRUE(bridge->start());
  const auto good = startHost({"parent", kChatA});
  ASSERT_TRUE(serves(kChromium, kChatA));

  const std::uint32_t tooLong = 64 * 1024 * 1024;
  std::string tooLongHeader(sizeof tooLong, '\0');
  std::memcpy(tooLongHeader.data(), &tooLong, sizeof tooLong);
  const std::string bad[] = {
      std::string(frameHeaderSize, '\0'),  // an empty frame
      tooLongHeader,
      encodeFrame("{not json"),
      encodeFrame(R"({"url":"https://claude.ai/"})"),  // no browser
      encodeFrame(R"({"browserPid":"1","browserExe":"x","url":null})"),
  };
  for (const std::string& bytes : bad) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    DirectHost host(socketPath);
    host.report(kChatB);
    ASSERT_TRUE(serves(kFirefox, kChatB));
    host.sendBytes(bytes);
    EXPECT_TRUE(host.disconnectedByBridge());
    EXPECT_TRUE(eventually([&] { return !bridge->isConnected(kFirefox); }));
  }
  EXPECT_EQ(bridge->activeTabURL(kChromium), kChatA);
  EXPECT_FALSE(good->waitForExitWithin(0ms)) << "the other host stays connected";
}

TEST_F(SocketBrowserBridgeTest, MakesItsFolderAndSocketPrivateAndRemovesTheSocketWhenStopped) {
  ASSERT_TRUE(bridge->start());
  EXPECT_EQ(permissions(folder()), 0700u);
  EXPECT_EQ(permissions(socketPath), 0600u);

  DirectHost host(socketPath);
  host.report(kChatA);
  ASSERT_TRUE(serves(kFirefox, kChatA));
  bridge->stop();
  EXPECT_TRUE(host.disconnectedByBridge());
  EXPECT_FALSE(bridge->isConnected(kFirefox));
  EXPECT_FALSE(fs::exists(fs::symlink_status(socketPath)));
  EXPECT_TRUE(fs::is_directory(folder()));

  ASSERT_TRUE(bridge->start()) << "starts again after a stop";
  EXPECT_TRUE(fs::exists(fs::symlink_status(socketPath)));
}

TEST_F(SocketBrowserBridgeTest, RefusesAFolderThatIsNotPrivateAndLeavesItAsItIs) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool needsRoot = false;
  };
  const fs::path elsewhere = runtime.path() / "elsewhere";
  makeFolder(elsewhere, 0700);
  const Case cases[] = {
      {"open to the group and others", [](const fs::path& f) { makeFolder(f, 0755); }},
      {"open to the group", [](const fs::path& f) { makeFolder(f, 0770); }},
      {"a link to a private folder",
       [&](const fs::path& f) { fs::create_directory_symlink(elsewhere, f); }},
      {"a file", [](const fs::path& f) { test::writeFile(f, "x"); }},
      {"another user's",
       [](const fs::path& f) {
         makeFolder(f, 0700);
         ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) {
      std::cout << "skipped without root (no other user to give the folder to): " << c.what << "\n";
      continue;
    }
    fs::remove_all(folder());
    c.make(folder());
    struct stat before {};
    ::lstat(folder().c_str(), &before);

    EXPECT_FALSE(bridge->start());
    struct stat after {};
    ::lstat(folder().c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_FALSE(fs::exists(fs::symlink_status(socketPath)));
    EXPECT_FALSE(fs::exists(elsewhere / "browser-bridge.sock"));
  }
}

TEST_F(SocketBrowserBridgeTest, ASecondBridgeLeavesALiveSocketToTheFirst) {
  ASSERT_TRUE(bridge->start());
  {
    auto second = makeBridge();
    EXPECT_FALSE(second->start());
  }
  ASSERT_TRUE(fs::exists(fs::symlink_status(socketPath)));
  DirectHost host(socketPath);
  host.report(kChatA);
  EXPECT_TRUE(serves(kFirefox, kChatA));
}

TEST_F(SocketBrowserBridgeTest, ReplacesAStaleSocketButNothingElse) {
  makeFolder(folder(), 0700);
  {
    // A socket file whose program ended without removing it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
  }
  ASSERT_TRUE(bridge->start());
  DirectHost host(socketPath);
  host.report(kChatA);
  EXPECT_TRUE(serves(kFirefox, kChatA));
  bridge->stop();

  test::writeFile(socketPath, "not a socket");
  EXPECT_FALSE(bridge->start());
  EXPECT_EQ(test::readFile(socketPath), "not a socket");
}

TEST_F(SocketBrowserBridgeTest, DisconnectsAPeerOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  ASSERT_TRUE(bridge->start());
  // Let the other user reach the socket at all; the bridge must still
  // refuse to listen to it.
  ::chmod(folder().c_str(), 0711);
  ::chmod(socketPath.c_str(), 0666);
  ::chmod(runtime.path().c_str(), 0711);
  const auto stranger = startHost({"--uid", "65534", "parent", kChatA});
  EXPECT_TRUE(disconnectedByBridge(*stranger));
  EXPECT_FALSE(bridge->isConnected(kChromium));
}

TEST_F(SocketBrowserBridgeTest, WithoutARuntimeFolderItDoesNotListen) {
  SocketBrowserBridge homeless(std::nullopt, [](pid_t) { return std::nullopt; });
  EXPECT_FALSE(homeless.start());
  EXPECT_FALSE(homeless.isConnected(kChromium));
}

}  // namespace
}  // namespace noeda
