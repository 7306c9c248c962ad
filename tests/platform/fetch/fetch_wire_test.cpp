#include "platform/fetch/fetch_wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace noeda {
namespace {

FetchRequest everyField() {
  FetchRequest request;
  request.kind = FetchKind::download;
  // Bytes a line-based format would take for the end of a field.
  request.http.url = "https://example.org/feed.json?a=1\nX-Injected: yes\r\n";
  request.http.headers = {{"Accept", "application/json"}, {"X-Empty", ""}};
  request.http.timeout = Seconds(12.5);
  request.http.bypassCaches = true;
  request.http.maxBodyBytes = 0;
  request.http.lowSpeed = LowSpeedLimit{.bytesPerSecond = 1024, .during = Seconds(30)};
  request.http.keepFreeBytes = 1ull << 40;
  request.caBundle = "/tmp/ca bundle.pem";
  request.folder = "/home/someone/Downloads";
  return request;
}

void expectSame(const FetchRequest& a, const FetchRequest& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.http.url, b.http.url);
  EXPECT_EQ(a.http.headers, b.http.headers);
  EXPECT_EQ(a.http.timeout, b.http.timeout);
  EXPECT_EQ(a.http.bypassCaches, b.http.bypassCaches);
  EXPECT_EQ(a.http.maxBodyBytes, b.http.maxBodyBytes);
  EXPECT_EQ(a.http.lowSpeed.has_value(), b.http.lowSpeed.has_value());
  if (a.http.lowSpeed && b.http.lowSpeed) {
    EXPECT_EQ(a.http.lowSpeed->bytesPerSecond, b.http.lowSpeed->bytesPerSecond);
    EXPECT_EQ(a.http.lowSpeed->during, b.http.lowSpeed->during);
  }
  EXPECT_EQ(a.http.keepFreeBytes, b.http.keepFreeBytes);
  EXPECT_EQ(a.caBundle, b.caBundle);
  EXPECT_EQ(a.folder, b.folder);
}

TEST(FetchWireTest, RequestsComeBackAsTheyWereWhateverTheirBytes) {
  FetchRequest bare;
  bare.http.url = "https://example.org/";
  FetchRequest get = everyField();
  get.kind = FetchKind::get;
  get.folder.clear();
  for (const FetchRequest& request : {bare, get, everyField()}) {
    SCOPED_TRACE(request.http.url);
    const auto decoded = decodeFetchRequest(encodeFetchRequest(request));
    ASSERT_TRUE(decoded);
    expectSame(*decoded, request);
  }
}

TEST(FetchWireTest, ATimeoutKeepsItsExactValue) {
  // The transfer bounds odd times itself; the wire must not change them.
  for (const double seconds : {0.0, 1e-9, 0.3, 1e300, std::nan("")}) {
    FetchRequest request;
    request.http.timeout = Seconds(seconds);
    const auto decoded = decodeFetchRequest(encodeFetchRequest(request));
    ASSERT_TRUE(decoded && decoded->http.timeout);
    EXPECT_EQ(std::signbit(decoded->http.timeout->count()), std::signbit(seconds));
    if (std::isnan(seconds)) {
      EXPECT_TRUE(std::isnan(decoded->http.timeout->count()));
    } else {
      EXPECT_EQ(decoded->http.timeout->count(), seconds);
    }
  }
}

TEST(FetchWireTest, EveryCutOfARequestAndAnythingAddedIsMalformed) {
  const std::string bytes = encodeFetchRequest(everyField());
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(decodeFetchRequest(bytes.substr(0, length))) << "cut to " << length;
  }
  EXPECT_FALSE(decodeFetchRequest(bytes + '\0'));
}

TEST(FetchWireTest, RequestsWithBytesNoWriterPutThereAreMalformed) {
  FetchRequest request;
  request.http.url = "https://example.org/";
  const std::string good = encodeFetchRequest(request);
  ASSERT_TRUE(decodeFetchRequest(good));
  // Magic (4), kind (1), url length (4) and url, header count (4), then the
  // flag of the timeout.
  const std::size_t kind = 4;
  const std::size_t headerCount = kind + 1 + 4 + request.http.url.size();
  const std::size_t timeoutFlag = headerCount + 4;
  auto with = [&](std::size_t at, char byte) {
    std::string bytes = good;
    bytes[at] = byte;
    return bytes;
  };
  FetchRequest nulInUrl = request;
  nulInUrl.http.url += std::string(1, '\0') + "evil";
  FetchRequest nulInHeader = request;
  nulInHeader.http.headers = {{"Accept", std::string("a\0b", 3)}};
  FetchRequest nulInFolder = request;
  nulInFolder.kind = FetchKind::download;
  nulInFolder.folder = std::string("/tmp\0/etc", 9);
  std::string tooManyHeaders = good;
  tooManyHeaders[headerCount + 1] = 0x10;  // 4096 headers, none of them there

  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"another magic", with(0, 'X')},
      {"unknown kind", with(kind, 3)},
      {"a flag that is neither 0 nor 1", with(timeoutFlag, 2)},
      {"a url longer than what follows", with(kind + 4, 0x7f)},
      {"a NUL in the url", encodeFetchRequest(nulInUrl)},
      {"a NUL in a header", encodeFetchRequest(nulInHeader)},
      {"a NUL in the folder", encodeFetchRequest(nulInFolder)},
      {"more headers than allowed", tooManyHeaders},
      {"larger than any request", good + std::string(fetchRequestLimit, 'x')},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(decodeFetchRequest(c.bytes)) << c.name;
  }
}

TEST(FetchWireTest, AnswersReadBackForTheirKind) {
  const HttpResponse response{.status = 404, .body = std::string("not\0here\n", 9)};
  const std::string file = "/tmp/.noeda-download-abc123";
  const std::string created = encodeFileCreated(file);

  const auto got = decodeFetchAnswer(FetchKind::get, encodeResponse(response));
  ASSERT_TRUE(got.wellFormed);
  ASSERT_TRUE(got.response);
  EXPECT_EQ(got.response->status, 404);
  EXPECT_EQ(got.response->body, response.body);

  const auto none = decodeFetchAnswer(FetchKind::get, encodeNoAnswer());
  EXPECT_TRUE(none.wellFormed);
  EXPECT_FALSE(none.response);

  const auto downloaded = decodeFetchAnswer(FetchKind::download, created + encodeDownloaded());
  EXPECT_TRUE(downloaded.wellFormed);
  EXPECT_TRUE(downloaded.downloaded);
  EXPECT_EQ(downloaded.file, file);

  for (const std::string& failed : {encodeNoAnswer(), created + encodeNoAnswer()}) {
    const auto answer = decodeFetchAnswer(FetchKind::download, failed);
    EXPECT_TRUE(answer.wellFormed);
    EXPECT_FALSE(answer.downloaded);
  }
}

TEST(FetchWireTest, MalformedAnswersAreNoAnswerYetKeepTheFileTheyNamed) {
  const std::string file = "/tmp/.noeda-download-abc123";
  const std::string created = encodeFileCreated(file);
  const std::string response = encodeResponse({.status = 200, .body = "{}"});
  const struct {
    const char* name;
    FetchKind kind;
    std::string bytes;
    bool namesTheFile;
  } cases[] = {
      {"nothing", FetchKind::get, "", false},
      {"plain text", FetchKind::get, "HTTP/1.1 200 OK\r\n\r\n{}", false},
      {"a response cut short", FetchKind::get, response.substr(0, response.size() - 1), false},
      {"a response and more", FetchKind::get, response + encodeNoAnswer(), false},
      {"a file for a get", FetchKind::get, created + encodeDownloaded(), false},
      {"a response for a download", FetchKind::download, response, false},
      {"downloaded without a file", FetchKind::download, encodeDownloaded(), false},
      {"a file and then nothing", FetchKind::download, created, true},
      {"a file and then a cut", FetchKind::download, created + encodeDownloaded().substr(0, 5),
       true},
      {"two files", FetchKind::download, created + created + encodeDownloaded(), true},
      {"a file with no name", FetchKind::download, encodeFileCreated("") + encodeDownloaded(),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = decodeFetchAnswer(c.kind, c.bytes);
    EXPECT_FALSE(answer.wellFormed);
    EXPECT_FALSE(answer.response);
    EXPECT_FALSE(answer.downloaded);
    EXPECT_EQ(answer.file.has_value(), c.namesTheFile);
  }
}

}  // namespace
}  // namespace noeda
