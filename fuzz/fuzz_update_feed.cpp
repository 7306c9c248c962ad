// The update feed comes from the network. The checker must take any body
// without fault; what it learns must be consistent (an update is offered
// exactly when the feed's version is newer), and a download may only ever
// ask for the default package or a plain .deb file name beside it, within
// the size ceiling, and never opens what does not match the checksum. A
// feed may even publish the checksum of what the download delivers here
// (libFuzzer finds it); then the package is opened, from the Downloads
// folder, and the installer's refusal leaves nothing there.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/sha256.h"
#include "alerts/update_checker.h"
#include "model/app_version.h"
#include "runtime/manual_scheduler.h"

namespace {

using namespace noeda;

void check(bool condition) {
  if (!condition) std::abort();
}

const std::string site = "https://updates.example";
constexpr std::string_view downloadedBytes = "not a package";

// Answers the feed with the input and every download with a small file that
// is no package, as a real client would, on a worker.
class ScriptedHttp final : public HttpClient {
 public:
  ScriptedHttp(Scheduler& scheduler, std::string body)
      : scheduler_(scheduler), body_(std::move(body)) {}

  void get(HttpRequest request, ResponseHandler handler) override {
    check(request.url == site + "/version.json");
    scheduler_.dispatch(QueuePriority::background, [handler = std::move(handler), body = body_] {
      handler(HttpResponse{200, body});
    });
  }

  void download(HttpRequest request, std::string folder, DownloadHandler handler) override {
    downloads.push_back(request);
    scheduler_.dispatch(QueuePriority::background, [handler = std::move(handler), folder] {
      std::string path = folder + "/.download-XXXXXX";
      const int fd = ::mkstemp(path.data());
      check(fd >= 0);
      check(::write(fd, downloadedBytes.data(), downloadedBytes.size()) ==
            static_cast<ssize_t>(downloadedBytes.size()));
      ::close(fd);
      handler(path);
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    });
  }

  std::vector<HttpRequest> downloads;

 private:
  Scheduler& scheduler_;
  std::string body_;
};

std::string downloadsFolder;

// Takes no package it is given, after looking at it.
struct RefusingInstaller final : PackageInstaller {
  bool canOpenPackages() override { return true; }
  bool openPackage(const std::string& path) override {
    check(path == downloadsFolder + "/" + std::string(UpdateChecker::packageFileName));
    check(sha256HexOfFile(path) == sha256Hex(downloadedBytes));
    ++opened;
    return false;
  }
  int opened = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "noeda-fuzz-feed-XXXXXX").string();
  check(::mkdtemp(folder.data()) != nullptr);
  downloadsFolder = folder;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(downloadsFolder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  ManualScheduler scheduler(TimePoint{});
  ScriptedHttp http(scheduler, body);
  RefusingInstaller installer;
  std::vector<std::string> logged;
  UpdateChecker checker(scheduler, http, installer, updateAddresses(site), downloadsFolder,
                        [&logged](std::string_view line) { logged.emplace_back(line); });

  checker.checkForUpdates();
  scheduler.runUntilIdle();
  const std::optional<std::string> version = checker.latestVersion.get();
  if (version) {
    check(checker.updateAvailable.get() == UpdateChecker::isNewer(*version, AppVersion::number));
    check(!UpdateChecker::isNewer(*version, *version));
    check(!(UpdateChecker::isNewer(*version, AppVersion::number) &&
            UpdateChecker::isNewer(AppVersion::number, *version)));
  } else {
    check(!checker.updateAvailable.get());
  }

  int completions = 0;
  checker.downloadAndOpenUpdate([&completions](bool succeeded) {
    check(!succeeded);
    ++completions;
  });
  scheduler.runUntilIdle();
  check(completions == 1);
  check(!checker.packageOpened.get());
  check(http.downloads.size() <= 1);
  for (const HttpRequest& request : http.downloads) {
    const std::string_view url = request.url;
    const std::string folder = site + "/";
    check(url.starts_with(folder));
    const std::string_view name = url.substr(folder.size());
    check(name == UpdateChecker::packageFileName || isPackageFileName(name));
    check(request.maxBodyBytes && *request.maxBodyBytes <= UpdateChecker::maxPackageBytes);
  }
  // The download's own checksum, unless the feed published that one.
  check(logged.size() + installer.opened == http.downloads.size());
  check(!std::filesystem::exists(downloadsFolder + "/" +
                                 std::string(UpdateChecker::packageFileName)));
  const std::string got = " got " + sha256Hex(downloadedBytes);
  for (const std::string_view line : logged) {
    constexpr std::string_view start = "UpdateChecker: SHA-256 mismatch \u2014 expected ";
    check(line.starts_with(start) && line.ends_with(got));
  }
  return 0;
}
