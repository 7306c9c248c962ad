#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace noeda::test {

// Debian's Chromium, headless, with one unpacked extension and nothing else,
// a profile of its own and its DevTools endpoint on 127.0.0.1.
class ChromiumBrowser {
 public:
  struct Options {
    std::filesystem::path program = "/usr/bin/chromium";
    // --user-data-dir: also the only place it reads host manifests from,
    // in its NativeMessagingHosts folder.
    std::filesystem::path profile;
    std::filesystem::path extension;
    // --host-resolver-rules, e.g. "MAP claude.ai 127.0.0.1:4430".
    std::string hostResolverRules;
    Environment environment;
    std::string firstPage = "about:blank";
  };

  // Running with its DevTools endpoint up once this returns; none, with the
  // reason in `whyNot`, when it did not start or the endpoint did not come
  // within `timeout`.
  static std::unique_ptr<ChromiumBrowser> launch(const Options& options, std::string* whyNot,
                                                 std::chrono::milliseconds timeout);
  ~ChromiumBrowser();  // stops the browser and everything it started
  ChromiumBrowser(const ChromiumBrowser&) = delete;
  ChromiumBrowser& operator=(const ChromiumBrowser&) = delete;

  pid_t pid() const { return process_.pid(); }
  std::uint16_t devToolsPort() const { return devToolsPort_; }

  // Opens the address in a new foreground tab (PUT /json/new); its target
  // ID, or none.
  std::optional<std::string> openTab(const std::string& url);
  // Brings the tab to the front (/json/activate/<id>).
  bool activateTab(const std::string& targetID);

 private:
  ChromiumBrowser(const std::vector<std::string>& argv, const Environment& environment);
  std::optional<std::string> request(const std::string& method, const std::string& path);

  ChildProcess process_;
  std::uint16_t devToolsPort_ = 0;
};

}  // namespace noeda::test
