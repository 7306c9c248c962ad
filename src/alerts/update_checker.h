#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "alerts/http_client.h"
#include "alerts/package_installer.h"
#include "alerts/update_site.h"
#include "runtime/lifetime.h"
#include "runtime/published.h"
#include "runtime/scheduler.h"

namespace noeda {

// Learns from the product web site whether a newer release exists, and on
// request downloads its package, verifies it against the published SHA-256,
// puts it in the Downloads folder and hands it to the desktop's software
// installer. It does not quit: the installer replaces the running program's
// files, and the program restarts into the new one when that happens (see
// InstalledProgramWatch). Main thread, except the network, file and installer
// work, which runs on the HTTP client's background threads.
//
// The HTTP client and the installer must outlive every request in flight.
class UpdateChecker {
 public:
  using Completion = std::function<void(bool succeeded)>;
  // Receives the one line meant for the system log; may be called from any
  // thread.
  using SystemLogger = std::function<void(std::string_view line)>;

  static constexpr std::string_view packageFileName = "Noeda.deb";
  static constexpr Seconds feedTimeout{10};
  // The download's bounds. No package comes near the ceiling; a feed that
  // states the package's size lowers it to that size.
  static constexpr std::uint64_t maxPackageBytes = 512ull * 1024 * 1024;
  // Fifty MiB at a quarter of a megabit a second still arrive within the
  // deadline. Below the lowest speed not even 8 MiB would, so a minute under
  // it counts as a dead line.
  static constexpr Seconds downloadDeadline{30 * 60};
  static constexpr LowSpeedLimit downloadLowSpeed{.bytesPerSecond = 4 * 1024,
                                                  .during = Seconds(60)};
  // Left free in the Downloads folder's file system, so the package never
  // takes the last of the user's disk.
  static constexpr std::uint64_t downloadsReserveBytes = 64ull * 1024 * 1024;

  // `downloadsFolder`: the user's Downloads folder, absolute.
  UpdateChecker(Scheduler& scheduler, HttpClient& http, PackageInstaller& installer,
                UpdateAddresses addresses, std::string downloadsFolder, SystemLogger log);
  ~UpdateChecker();
  UpdateChecker(const UpdateChecker&) = delete;
  UpdateChecker& operator=(const UpdateChecker&) = delete;

  // Checks now, then every `intervalHours`.
  void startPeriodicChecks(double intervalHours = 1.0);
  // One read of the feed; returns at once.
  void checkForUpdates();
  // Downloads, verifies, stores and opens the package. `completion` gets the
  // outcome, always on the main thread: false too when nothing on this
  // desktop opens a package or the installer refused it. A package is only
  // ever opened when the feed published its checksum and the download
  // matches it.
  void downloadAndOpenUpdate(Completion completion);

  // Whether version `a` is newer than `than`: dot-separated numbers compared
  // in order, missing ones as 0; pieces that are not whole integers are
  // dropped.
  static bool isNewer(std::string_view a, std::string_view than);

  // Published, main thread; only the checker assigns them.
  PublishedBy<std::optional<std::string>, UpdateChecker> latestVersion;
  PublishedBy<bool, UpdateChecker> updateAvailable{false};
  // Becomes true when a package was handed to the installer, and stays so.
  PublishedBy<bool, UpdateChecker> packageOpened{false};

 private:
  void applyFeed(std::string version, std::optional<std::string> sha256,
                 std::optional<std::uint64_t> packageSize, std::optional<std::string> package);
  void finishInstall(const Completion& completion);

  Scheduler& scheduler_;
  HttpClient& http_;
  PackageInstaller& installer_;
  const UpdateAddresses addresses_;
  const std::string downloadsFolder_;
  const SystemLogger log_;

  std::optional<std::string> latestSHA256_;
  std::optional<std::uint64_t> latestPackageSize_;  // bytes, as the feed states
  std::optional<std::string> latestPackage_;        // its file name, as the feed names it
  TaskHandle timer_;
  Lifetime lifetime_;  // last: deferred work stops before anything else goes
};

}  // namespace noeda
