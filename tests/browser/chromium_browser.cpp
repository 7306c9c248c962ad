#include "chromium_browser.h"

#include <curl/curl.h>
#include <simdjson.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include "process_tree.h"
#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

}  // namespace

ChromiumBrowser::ChromiumBrowser(const std::vector<std::string>& argv,
                                 const Environment& environment)
    : process_(argv, environment) {}

ChromiumBrowser::~ChromiumBrowser() { stopProcessTree(process_); }

std::unique_ptr<ChromiumBrowser> ChromiumBrowser::launch(const Options& options,
                                                         std::string* whyNot,
                                                         std::chrono::milliseconds timeout) {
  std::vector<std::string> argv = {
      options.program.string(),
      // The new headless mode is the whole browser without a display: it
      // loads extensions and starts their native hosts.
      "--headless=new",
      "--user-data-dir=" + options.profile.string(),
      "--load-extension=" + options.extension.string(),
      "--disable-extensions-except=" + options.extension.string(),
      // The kernel picks the port; the browser writes it into the profile.
      "--remote-debugging-port=0",
      "--host-resolver-rules=" + options.hostResolverRules,
      // The pages come from a test server with a certificate of its own,
      // some for hosts the browser knows as HTTPS-only.
      "--ignore-certificate-errors",
      // Addresses stay as opened: no upgrade of http to https.
      "--disable-features=HttpsUpgrades",
      "--no-proxy-server",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
  };
  // Its sandbox refuses to run as root.
  if (::geteuid() == 0) argv.push_back("--no-sandbox");
  argv.push_back(options.firstPage);

  adoptOrphans();
  std::unique_ptr<ChromiumBrowser> browser(new ChromiumBrowser(argv, options.environment));
  if (!browser->process_.started()) {
    *whyNot = "cannot start " + options.program.string();
    return nullptr;
  }
  const auto portFile = options.profile / "DevToolsActivePort";
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (browser->process_.waitForExitWithin(std::chrono::milliseconds(0))) {
      *whyNot = "the browser ended during start-up";
      return nullptr;
    }
    // The first line is the port; the file is complete once the second
    // line (the browser's WebSocket path) is there too.
    std::istringstream lines(readFile(portFile));
    std::string port;
    std::string path;
    if (std::getline(lines, port) && std::getline(lines, path) && !path.empty()) {
      browser->devToolsPort_ = static_cast<std::uint16_t>(std::atoi(port.c_str()));
      return browser;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *whyNot = "no DevTools endpoint within the time allowed";
  return nullptr;
}

std::optional<std::string> ChromiumBrowser::request(const std::string& method,
                                                    const std::string& path) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return std::nullopt;
  const std::string url = "http://127.0.0.1:" + std::to_string(devToolsPort_) + path;
  std::string body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  long status = 0;
  if (curl_easy_perform(curl.get()) != CURLE_OK ||
      curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
    return std::nullopt;
  }
  return body;
}

std::optional<std::string> ChromiumBrowser::openTab(const std::string& url) {
  // The endpoint makes new targets only on PUT.
  const auto body = request("PUT", "/json/new?" + url);
  if (!body) return std::nullopt;
  simdjson::dom::parser parser;
  std::string_view id;
  if (parser.parse(*body)["id"].get_string().get(id)) return std::nullopt;
  return std::string(id);
}

bool ChromiumBrowser::activateTab(const std::string& targetID) {
  return request("GET", "/json/activate/" + targetID).has_value();
}

}  // namespace noeda::test
