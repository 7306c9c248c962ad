#include "chromium_browser.h"

#include <curl/curl.h>
#include <dirent.h>
#include <signal.h>
#include <simdjson.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

// The parent's process ID from /proc/<pid>/stat, whose second field (the
// command name in parentheses) may itself hold spaces and parentheses.
std::optional<pid_t> parentOf(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(stat.substr(close + 1));
  char state = 0;
  pid_t parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return parent;
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

}  // namespace

ChromiumBrowser::ChromiumBrowser(const std::vector<std::string>& argv,
                                 const Environment& environment)
    : process_(argv, environment) {}

ChromiumBrowser::~ChromiumBrowser() {
  const pid_t group = process_.pid();
  process_.stop();
  if (group <= 0) return;
  // A helper that outlived the main process still holds the group.
  ::kill(-group, SIGKILL);
  // The helpers the browser left came to this process, its subreaper: wait
  // for them, so none stays behind as a zombie.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t reaped = ::waitpid(-1, nullptr, WNOHANG);
    if (reaped < 0) break;  // no children left
    if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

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

  // The browser's helpers that it leaves behind when it ends come to us
  // instead of to the machine's init, which may not wait for them.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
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

std::vector<pid_t> ChromiumBrowser::childrenRunning(const std::filesystem::path& program) const {
  std::vector<pid_t> children;
  std::error_code error;
  const auto wanted = std::filesystem::canonical(program, error);
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::atoi(name.c_str());
    if (parentOf(pid) != process_.pid()) continue;
    // A child already dead but not yet reaped has no executable.
    std::error_code linkError;
    const auto exe = std::filesystem::read_symlink(entry.path() / "exe", linkError);
    if (!linkError && exe == wanted) children.push_back(pid);
  }
  return children;
}

}  // namespace noeda::test
