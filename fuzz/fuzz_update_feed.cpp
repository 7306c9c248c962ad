// The update feed comes from the network. The checker must take any body
// without fault; what it learns must be consistent (an update is offered
// exactly when the feed's version is newer), and a download may only ever
// ask for the default package or a plain .deb file name beside it, within
// the size ceiling, and never opens what does not match the checksum.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/update_checker.h"
#include "model/app_version.h"
#include "runtime/manual_scheduler.h"

namespace {

using namespace noeda;

void check(bool condition) {
  if (!condition) std::abort();
}

const std::string site = "https://updates.example";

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
      check(::write(fd, "not a package", 13) == 13);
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

struct RefusingInstaller final : PackageInstaller {
  bool canOpenPackages() override { return false; }
  bool openPackage(const std::string&) override {
    check(false);
    return false;
  }
};

std::string downloadsFolder;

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
  // The one mismatch line, for the one download.
  check(logged.size() == http.downloads.size());
  for (const auto& line : logged) {
    check(line.starts_with("UpdateChecker: SHA-256 mismatch \u2014 expected "));
  }
  return 0;
}
