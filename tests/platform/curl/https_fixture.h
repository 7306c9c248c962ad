#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "alerts/http_client.h"
#include "platform/curl/thread_per_task_scheduler.h"
#include "platform/curl/tls_test_server.h"
#include "support/temporary_folder.h"

namespace noeda::test {

inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Bytes of every value, so a text-mode or truncating write would show.
inline std::string packageBytes(std::size_t size) {
  std::mt19937 generator(7);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const std::uint32_t word = generator();
    std::memcpy(&bytes[i], &word, 4);
  }
  return bytes;
}

// A local HTTPS server, a scheduler whose workers a test can wait for, a
// download folder, and an HttpClient made by `makeClient` that trusts the
// server.
class HttpsFixture : public ::testing::Test {
 protected:
  using Route = TlsTestServer::Route;

  virtual std::unique_ptr<HttpClient> makeClient(std::optional<std::string> caBundle) = 0;

  void SetUp() override {
    std::string whyNot;
    server = TlsTestServer::start(&whyNot);
    ASSERT_TRUE(server) << whyNot;
    client = makeClient(server->caBundlePath());
  }

  void TearDown() override {
    scheduler.joinWorkers();
    if (server) server->stop();
  }

  HttpRequest requestFor(const std::string& path) const {
    HttpRequest request;
    request.url = server->url(path);
    request.timeout = Seconds(20);  // a hang fails the test instead of stalling it
    return request;
  }

  // Waits for the exchange to finish; fails the test when no handler ran.
  std::optional<HttpResponse> get(HttpRequest request, HttpClient& via) {
    std::optional<std::optional<HttpResponse>> delivered;
    via.get(std::move(request),
            [&](std::optional<HttpResponse> response) { delivered = std::move(response); });
    scheduler.joinWorkers();
    EXPECT_TRUE(delivered.has_value()) << "the handler never ran";
    return delivered.value_or(std::nullopt);
  }
  std::optional<HttpResponse> get(HttpRequest request) { return get(std::move(request), *client); }

  // `whileHeld` runs inside the handler, while the file is the handler's.
  std::optional<std::string> download(
      HttpRequest request, const std::filesystem::path& into,
      const std::function<void(const std::string&)>& whileHeld = {}) {
    std::optional<std::optional<std::string>> delivered;
    client->download(std::move(request), into.string(), [&](std::optional<std::string> file) {
      if (file && whileHeld) whileHeld(*file);
      delivered = std::move(file);
    });
    scheduler.joinWorkers();  // the adapter tidies up after the handler returns
    EXPECT_TRUE(delivered.has_value()) << "the handler never ran";
    return delivered.value_or(std::nullopt);
  }

  ThreadPerTaskScheduler scheduler;
  std::unique_ptr<TlsTestServer> server;
  std::unique_ptr<HttpClient> client;
  const TemporaryFolder downloads;
  const std::filesystem::path folder = downloads.path();
};

}  // namespace noeda::test
