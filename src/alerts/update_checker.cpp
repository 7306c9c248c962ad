#include "alerts/update_checker.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "alerts/sha256.h"
#include "model/app_version.h"
#include "runtime/log.h"

namespace noeda {

namespace {

struct Feed {
  std::string version;
  std::optional<std::string> sha256;
  std::optional<std::uint64_t> packageSize;
  std::optional<std::string> package;
};

// The feed's members, or none when the document is not an object with a
// string "version". A "sha256" that is not a string, or a "size" that is not
// a whole number of bytes, counts as absent.
std::optional<Feed> parseFeed(const std::string& body) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(body).get(root) != simdjson::SUCCESS) return std::nullopt;
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
  std::string_view version;
  if (object["version"].get_string().get(version) != simdjson::SUCCESS) return std::nullopt;
  Feed feed{std::string(version), std::nullopt, std::nullopt, std::nullopt};
  std::string_view sha256;
  if (object["sha256"].get_string().get(sha256) == simdjson::SUCCESS) {
    feed.sha256 = std::string(sha256);
  }
  std::uint64_t size = 0;
  if (object["size"].get_uint64().get(size) == simdjson::SUCCESS) feed.packageSize = size;
  // The package's file name, fetched from beside the default package; a name
  // that is not a plain .deb file name counts as absent.
  std::string_view package;
  if (object["package"].get_string().get(package) == simdjson::SUCCESS) {
    if (isPackageFileName(package)) {
      feed.package = std::string(package);
    } else {
      debugLog("update feed: a \"package\" that is not a plain .deb file name is ignored");
    }
  }
  return feed;
}

// The pieces of a version that are whole integers (an optional sign, then
// digits, within 64 bits), in order.
std::vector<std::int64_t> versionNumbers(std::string_view version) {
  std::vector<std::int64_t> numbers;
  std::size_t begin = 0;
  while (begin <= version.size()) {
    const std::size_t end = std::min(version.find('.', begin), version.size());
    std::string_view piece = version.substr(begin, end - begin);
    begin = end + 1;
    if (piece.starts_with('+')) piece.remove_prefix(1);
    if (piece.empty() || piece.starts_with('+')) continue;
    std::int64_t number = 0;
    const auto [last, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    if (error == std::errc() && last == piece.data() + piece.size()) numbers.push_back(number);
  }
  return numbers;
}

}  // namespace

UpdateChecker::UpdateChecker(Scheduler& scheduler, HttpClient& http, PackageInstaller& installer,
                             UpdateAddresses addresses, std::string downloadsFolder,
                             SystemLogger log)
    : scheduler_(scheduler),
      http_(http),
      installer_(installer),
      addresses_(std::move(addresses)),
      downloadsFolder_(std::move(downloadsFolder)),
      log_(std::move(log)) {}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::startPeriodicChecks(double intervalHours) {
  checkForUpdates();
  timer_ =
      scheduler_.scheduleRepeating(Seconds(intervalHours * 3600.0), [this] { checkForUpdates(); });
}

void UpdateChecker::checkForUpdates() {
  HttpRequest request{.url = addresses_.feed,
                      .headers = {{"Accept", "application/json"}},
                      .timeout = feedTimeout,
                      .bypassCaches = true};
  Scheduler& scheduler = scheduler_;
  auto deliver = std::make_shared<std::optional<Feed>>();
  Task apply = lifetime_.guard([this, deliver] {
    applyFeed(std::move((*deliver)->version), std::move((*deliver)->sha256),
              (*deliver)->packageSize, std::move((*deliver)->package));
  });
  http_.get(std::move(request),
            [&scheduler, deliver, apply = std::move(apply)](std::optional<HttpResponse> response) {
              if (!response || response->body.empty()) {
                debugLog("update feed: no answer");
                return;
              }
              *deliver = parseFeed(response->body);
              if (!*deliver) {
                debugLog("update feed: not an object with a string \"version\"");
                return;
              }
              scheduler.post(apply);
            });
}

void UpdateChecker::applyFeed(std::string version, std::optional<std::string> sha256,
                              std::optional<std::uint64_t> packageSize,
                              std::optional<std::string> package) {
  const bool newer = isNewer(version, AppVersion::number);
  latestVersion = std::move(version);
  latestSHA256_ = std::move(sha256);
  latestPackageSize_ = packageSize;
  latestPackage_ = std::move(package);
  updateAvailable = newer;
}

void UpdateChecker::downloadAndOpenUpdate(Completion completion) {
  const std::string destination = downloadsFolder_ + "/" + std::string(packageFileName);
  const std::optional<std::string> expected = latestSHA256_;
  std::error_code ignored;
  std::filesystem::create_directories(downloadsFolder_, ignored);

  Scheduler& scheduler = scheduler_;
  auto fail = [&scheduler, completion](std::string_view why) {
    debugLog(std::string("update download: ") + std::string(why));
    scheduler.post([completion] { completion(false); });
  };
  // Unverified code is never opened: without a published checksum there is
  // nothing to trust a package by, so there is no point fetching one.
  if (!expected) return fail("the feed published no checksum");
  Task succeed = lifetime_.guard([this, completion] { finishInstall(completion); });

  const HttpRequest request{
      .url = packageAddress(addresses_, latestPackage_),
      .headers = {},
      .timeout = downloadDeadline,
      .bypassCaches = false,
      .maxBodyBytes = std::min(latestPackageSize_.value_or(maxPackageBytes), maxPackageBytes),
      .lowSpeed = downloadLowSpeed,
      .keepFreeBytes = downloadsReserveBytes};
  http_.download(
      request, downloadsFolder_,
      [&scheduler, &installer = installer_, log = log_, expected = *expected, destination,
       fail = std::move(fail), succeed = std::move(succeed)](std::optional<std::string> file) {
        if (!file) return fail("no file");
        const std::optional<std::string> actual = sha256HexOfFile(*file);
        if (!actual) return fail("the package cannot be read");
        if (*actual != expected) {
          log("UpdateChecker: SHA-256 mismatch \u2014 expected " + expected + " got " + *actual);
          return fail("checksum mismatch");
        }
        // Asked before the earlier package goes, so a desktop that cannot
        // install one keeps Downloads as it was.
        if (!installer.canOpenPackages()) return fail("nothing on this desktop opens a package");
        std::error_code error;
        std::filesystem::remove_all(destination, error);  // nothing there is fine
        std::filesystem::rename(*file, destination, error);
        if (error) return fail("cannot move the package into place: " + error.message());
        if (!installer.openPackage(destination)) {
          // A failed update leaves no package that looks handed over.
          std::filesystem::remove(destination, error);
          return fail("the installer did not take the package");
        }
        scheduler.post(succeed);
      });
}

void UpdateChecker::finishInstall(const Completion& completion) {
  completion(true);
  packageOpened = true;
}

bool UpdateChecker::isNewer(std::string_view a, std::string_view than) {
  const std::vector<std::int64_t> x = versionNumbers(a);
  const std::vector<std::int64_t> y = versionNumbers(than);
  if (x.empty() && y.empty()) return false;
  for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const std::int64_t left = i < x.size() ? x[i] : 0;
    const std::int64_t right = i < y.size() ? y[i] : 0;
    if (left != right) return left > right;
  }
  return false;
}

}  // namespace noeda
