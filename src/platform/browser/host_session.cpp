#include "platform/browser/host_session.h"

#include <utility>

namespace noeda {

HostSession::HostSession(BrowserIdentity browser, ProgramLink& program)
    : browser_(std::move(browser)), program_(program) {}

void HostSession::receive(std::string_view bytes) {
  if (end_) return;
  frames_.append(bytes);
  while (!end_) {
    FrameReader::Result next = frames_.next();
    switch (next.status) {
      case FrameReader::Status::needMore:
        return;
      case FrameReader::Status::empty:
        finish(HostEnd::emptyFrame);
        return;
      case FrameReader::Status::tooLong:
        finish(HostEnd::frameTooLong);
        return;
      case FrameReader::Status::frame:
        handle(next.payload);
        break;
    }
  }
}

void HostSession::receiveEnd() {
  if (end_) return;
  finish(frames_.buffered() > 0 ? HostEnd::truncatedFrame : HostEnd::browserClosed);
}

void HostSession::programConnected() {
  if (end_) return;
  latestSent_ = false;
  forwardLatest();
}

std::string HostSession::takeReplies() { return std::exchange(replies_, {}); }

void HostSession::handle(std::string_view message) {
  std::optional<TabReport> report = parseTabReport(message);
  if (!report) {
    finish(HostEnd::malformedMessage);
    return;
  }
  if (report != latest_) {
    latest_ = std::move(report);
    latestSent_ = false;
  }
  forwardLatest();
  replies_ += encodeFrame(encodeHostReply(program_.connected()));
}

void HostSession::finish(HostEnd reason) {
  end_ = reason;
  if (reason != HostEnd::browserClosed) replies_ += encodeFrame(encodeHostRefusal(reason));
}

void HostSession::forwardLatest() {
  if (!latest_ || !program_.connected() || latestSent_) return;
  HostReport report{browser_.pid, browser_.executable, latest_->url};
  std::string message = encodeHostReport(report);
  // The program reads frames within the browser's limit too. An address that
  // long is a data URL, never a page it tracks; the browser is still in
  // front, so it gets a report without one.
  if (message.size() > maxFrameFromBrowser) {
    report.url.reset();
    message = encodeHostReport(report);
  }
  latestSent_ = program_.send(encodeFrame(message));
}

std::string encodeHostReply(bool connected) {
  return connected ? R"({"ok":true,"connected":true})" : R"({"ok":true,"connected":false})";
}

std::string encodeHostRefusal(HostEnd reason) {
  return R"({"ok":false,"error":")" + std::string(describe(reason)) + R"("})";
}

std::string_view describe(HostEnd reason) {
  switch (reason) {
    case HostEnd::browserClosed:
      return "the browser closed the pipe";
    case HostEnd::truncatedFrame:
      return "the pipe closed inside a frame";
    case HostEnd::emptyFrame:
      return "a frame of length zero";
    case HostEnd::frameTooLong:
      return "a frame over the limit";
    case HostEnd::malformedMessage:
      return "a message that is not a tab report";
  }
  return "unknown";
}

}  // namespace noeda
