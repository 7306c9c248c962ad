#include "platform/fetch/fetch_wire.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace noeda {
namespace {

constexpr std::string_view requestMagic{"NFQ\x01", 4};
constexpr std::string_view answerMagic{"NFA\x01", 4};
constexpr std::uint32_t headerCountLimit = 1024;

constexpr char noAnswerTag = 'N';
constexpr char responseTag = 'R';
constexpr char fileCreatedTag = 'F';
constexpr char downloadedTag = 'D';

class Writer {
 public:
  void raw(std::string_view bytes) { out_.append(bytes); }
  void byte(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void flag(bool value) { byte(value ? 1 : 0); }
  void u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) byte(static_cast<std::uint8_t>(value >> shift));
  }
  void u64(std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) byte(static_cast<std::uint8_t>(value >> shift));
  }
  void f64(double value) { u64(std::bit_cast<std::uint64_t>(value)); }
  // The length of a string that does not fit 32 bits cannot be written; the
  // reader's limits refuse it long before.
  void string(std::string_view value) {
    u32(static_cast<std::uint32_t>(value.size()));
    raw(value);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Every read fails once one has failed, so a decoder checks `ok()` once at
// the end of a group of fields.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool ok() const { return ok_; }
  bool atEnd() const { return rest_.empty(); }

  bool expect(std::string_view bytes) {
    if (!ok_ || rest_.substr(0, bytes.size()) != bytes) return fail();
    rest_.remove_prefix(bytes.size());
    return true;
  }
  std::uint8_t byte() {
    if (!ok_ || rest_.empty()) return fail(), 0;
    const auto value = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return value;
  }
  bool flag() {
    const std::uint8_t value = byte();
    if (value > 1) fail();
    return value == 1;
  }
  std::uint32_t u32() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= std::uint32_t{byte()} << shift;
    return value;
  }
  std::uint64_t u64() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 8) value |= std::uint64_t{byte()} << shift;
    return value;
  }
  double f64() { return std::bit_cast<double>(u64()); }
  std::string_view bytes(std::size_t count) {
    if (!ok_ || count > rest_.size()) return fail(), std::string_view{};
    const std::string_view value = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return value;
  }
  // A length-prefixed string that goes on to a C interface, where a NUL
  // would cut it short.
  std::string text() {
    const std::string_view value = bytes(u32());
    if (value.find('\0') != std::string_view::npos) fail();
    return std::string(value);
  }

 private:
  bool fail() {
    ok_ = false;
    rest_ = {};
    return false;
  }

  std::string_view rest_;
  bool ok_ = true;
};

std::string record(char tag, std::string_view payload) {
  Writer writer;
  writer.raw(answerMagic);
  writer.byte(static_cast<std::uint8_t>(tag));
  writer.string(payload);
  return writer.take();
}

}  // namespace

std::string encodeFetchRequest(const FetchRequest& request) {
  const HttpRequest& http = request.http;
  Writer writer;
  writer.raw(requestMagic);
  writer.byte(request.kind == FetchKind::get ? 1 : 2);
  writer.string(http.url);
  writer.u32(static_cast<std::uint32_t>(http.headers.size()));
  for (const auto& [name, value] : http.headers) {
    writer.string(name);
    writer.string(value);
  }
  writer.flag(http.timeout.has_value());
  if (http.timeout) writer.f64(http.timeout->count());
  writer.flag(http.bypassCaches);
  writer.flag(http.maxBodyBytes.has_value());
  if (http.maxBodyBytes) writer.u64(*http.maxBodyBytes);
  writer.flag(http.lowSpeed.has_value());
  if (http.lowSpeed) {
    writer.u64(http.lowSpeed->bytesPerSecond);
    writer.f64(http.lowSpeed->during.count());
  }
  writer.u64(http.keepFreeBytes);
  writer.flag(request.caBundle.has_value());
  if (request.caBundle) writer.string(*request.caBundle);
  if (request.kind == FetchKind::download) writer.string(request.folder);
  return writer.take();
}

std::optional<FetchRequest> decodeFetchRequest(std::string_view bytes) {
  if (bytes.size() > fetchRequestLimit) return std::nullopt;
  Reader reader(bytes);
  FetchRequest request;
  HttpRequest& http = request.http;
  reader.expect(requestMagic);
  switch (reader.byte()) {
    case 1:
      request.kind = FetchKind::get;
      break;
    case 2:
      request.kind = FetchKind::download;
      break;
    default:
      return std::nullopt;
  }
  http.url = reader.text();
  const std::uint32_t headerCount = reader.u32();
  if (!reader.ok() || headerCount > headerCountLimit) return std::nullopt;
  for (std::uint32_t i = 0; i < headerCount && reader.ok(); ++i) {
    std::string name = reader.text();
    std::string value = reader.text();
    http.headers.emplace_back(std::move(name), std::move(value));
  }
  if (reader.flag()) http.timeout = Seconds(reader.f64());
  http.bypassCaches = reader.flag();
  if (reader.flag()) http.maxBodyBytes = reader.u64();
  if (reader.flag()) {
    LowSpeedLimit lowSpeed;
    lowSpeed.bytesPerSecond = reader.u64();
    lowSpeed.during = Seconds(reader.f64());
    http.lowSpeed = lowSpeed;
  }
  http.keepFreeBytes = reader.u64();
  if (reader.flag()) request.caBundle = reader.text();
  if (request.kind == FetchKind::download) request.folder = reader.text();
  if (!reader.ok() || !reader.atEnd()) return std::nullopt;
  return request;
}

std::string encodeNoAnswer() { return record(noAnswerTag, {}); }

std::string encodeResponse(const HttpResponse& response) {
  Writer payload;
  payload.u64(static_cast<std::uint64_t>(static_cast<std::int64_t>(response.status)));
  payload.raw(response.body);
  return record(responseTag, payload.take());
}

std::string encodeFileCreated(std::string_view path) { return record(fileCreatedTag, path); }

std::string encodeDownloaded() { return record(downloadedTag, {}); }

FetchAnswer decodeFetchAnswer(FetchKind kind, std::string_view bytes) {
  FetchAnswer answer;
  Reader reader(bytes);
  auto next = [&](char& tag, std::string_view& payload) {
    reader.expect(answerMagic);
    tag = static_cast<char>(reader.byte());
    payload = reader.bytes(reader.u32());
    return reader.ok();
  };
  char tag = 0;
  std::string_view payload;
  if (!next(tag, payload)) return answer;

  if (kind == FetchKind::download && tag == fileCreatedTag) {
    if (payload.empty() || payload.find('\0') != std::string_view::npos) return answer;
    answer.file = std::string(payload);
    if (!next(tag, payload)) return answer;
    if (tag == downloadedTag && payload.empty()) answer.downloaded = true;
  }
  if (tag == noAnswerTag) {
    if (!payload.empty()) return answer;
  } else if (kind == FetchKind::get && tag == responseTag) {
    Reader fields(payload);
    const auto status = static_cast<std::int64_t>(fields.u64());
    if (!fields.ok()) return answer;
    answer.response = HttpResponse{.status = static_cast<long>(status),
                                   .body = std::string(payload.substr(sizeof(std::uint64_t)))};
  } else if (!answer.downloaded) {
    return answer;
  }
  if (!reader.atEnd()) {
    answer.response.reset();
    answer.downloaded = false;
    return answer;
  }
  answer.wellFormed = true;
  return answer;
}

}  // namespace noeda
