#include "platform/desktop/application_identities.h"

#include <map>
#include <mutex>
#include <tuple>

#include "model/app_identity.h"
#include "platform/desktop/desktop_entry.h"
#include "platform/desktop/desktop_entry_index.h"
#include "platform/desktop/process_files.h"
#include "runtime/environment.h"

namespace noeda {
namespace {

// Windows of exited processes leave entries behind; past this many the
// cache starts over rather than tracking every exit.
constexpr std::size_t cacheLimit = 4096;

std::string environmentLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = environmentVariable(name);
    if (value && !value->empty()) return std::string(*value);
  }
  return {};
}

RunningApplication applicationFor(const IndexedApplication& entry) {
  return RunningApplication{entry.id, entry.name, true};
}

}  // namespace

struct ApplicationIdentities::Impl {
  // One process can own windows of different classes (browser web apps), so
  // the classes are part of the key.
  using CacheKey = std::tuple<int, std::string, std::string>;
  struct CacheEntry {
    std::string startTime;
    RunningApplication application;
  };

  explicit Impl(Options givenOptions) : options(std::move(givenOptions)) {
    if (options.locale.empty()) options.locale = environmentLocale();
    if (options.dataDirectories.empty()) {
      options.dataDirectories = DesktopEntryIndex::standardDataDirectories();
    }
  }

  const DesktopEntryIndex& entries() {
    if (!index) index.emplace(options.dataDirectories, options.locale);
    return *index;
  }

  RunningApplication identify(const WindowOwner& owner) {
    if (!owner.processID) return fromWindowOnly(owner, std::string());
    if (owner.processID == options.ownProcessID) {
      return RunningApplication{std::string(ownBundleIdentifier), std::string("Noeda"), true};
    }
    const int pid = *owner.processID;
    const ProcessFiles process(options.procRoot, pid);
    const auto startTime = process.startTime();
    CacheKey key{pid, owner.wmClassInstance, owner.wmClassName};
    if (startTime) {
      if (const auto cached = cache.find(key);
          cached != cache.end() && cached->second.startTime == *startTime) {
        return cached->second.application;
      }
      forgetEarlierProcess(pid, *startTime);
    }
    RunningApplication application = fromProcess(process, owner);
    if (startTime) {
      if (cache.size() >= cacheLimit) cache.clear();
      cache[std::move(key)] = CacheEntry{*startTime, application};
    }
    return application;
  }

  // Drops what was cached for an earlier process with the same ID.
  void forgetEarlierProcess(int pid, const std::string& startTime) {
    auto entry = cache.lower_bound(CacheKey{pid, std::string(), std::string()});
    while (entry != cache.end() && std::get<0>(entry->first) == pid) {
      entry = entry->second.startTime == startTime ? std::next(entry) : cache.erase(entry);
    }
  }

  RunningApplication fromProcess(const ProcessFiles& process, const WindowOwner& owner) {
    const DesktopEntryIndex& index = entries();
    if (auto launched = fromLaunchEnvironment(process, owner)) return *launched;
    if (const auto flatpak = process.flatpakApplication()) {
      // Exported entries are the application ID, or start with it and a dot.
      const auto* entry = index.findById(*flatpak);
      if (entry == nullptr) entry = index.findByIdPrefix(*flatpak + ".");
      if (entry != nullptr) return applicationFor(*entry);
      // The sandbox's ID is the application's even without its entry.
      return RunningApplication{*flatpak, owner.wmClassName.empty() ? *flatpak : owner.wmClassName,
                                true};
    }
    if (const auto snap = process.snapApplication()) {
      if (const auto* entry = index.findById(*snap)) return applicationFor(*entry);
    }
    if (const auto* entry = fromWindowClass(owner)) return applicationFor(*entry);
    const std::string executable = process.executableName();
    const std::string command = process.commandName();
    const auto* entry = index.findByExecProgram(executable, false);
    if (entry == nullptr) {
      entry = index.findByExecProgram(command, command.size() == ProcessFiles::commandNameLength);
    }
    if (entry != nullptr) return applicationFor(*entry);
    return lastResort(owner, executable.empty() ? command : executable);
  }

  // The desktop file GIO launched the process from. Children inherit the
  // variable (every program started in a launched terminal has it), so it
  // counts only for the process GIO itself started.
  std::optional<RunningApplication> fromLaunchEnvironment(const ProcessFiles& process,
                                                          const WindowOwner& owner) {
    const auto path = process.environmentVariable("GIO_LAUNCHED_DESKTOP_FILE");
    if (!path || !path->starts_with('/') || !path->ends_with(".desktop")) return std::nullopt;
    const auto launchedPid = process.environmentVariable("GIO_LAUNCHED_DESKTOP_FILE_PID");
    if (launchedPid && *launchedPid != std::to_string(*owner.processID)) return std::nullopt;
    const DesktopEntryIndex& index = entries();
    const std::string id = index.idForPath(*path);
    if (const auto entry = readDesktopEntry(*path); entry && !entry->hidden) {
      return RunningApplication{id, entry->nameFor(options.locale), true};
    }
    if (const auto* entry = index.findById(id)) return applicationFor(*entry);
    return std::nullopt;
  }

  const IndexedApplication* fromWindowClass(const WindowOwner& owner) {
    const DesktopEntryIndex& index = entries();
    for (const auto* name : {&owner.wmClassName, &owner.wmClassInstance}) {
      if (const auto* entry = index.findByStartupWMClass(*name)) return entry;
    }
    for (const auto* name : {&owner.wmClassName, &owner.wmClassInstance}) {
      if (const auto* entry = index.findByIdIgnoringCase(*name)) return entry;
    }
    return nullptr;
  }

  RunningApplication fromWindowOnly(const WindowOwner& owner, const std::string& executable) {
    if (const auto* entry = fromWindowClass(owner)) return applicationFor(*entry);
    return lastResort(owner, executable);
  }

  static RunningApplication lastResort(const WindowOwner& owner, const std::string& executable) {
    std::string identifier = executable;
    if (identifier.empty()) identifier = owner.wmClassInstance;
    if (identifier.empty()) identifier = owner.wmClassName;
    if (identifier.empty()) return RunningApplication{std::nullopt, std::nullopt, true};
    return RunningApplication{identifier,
                              owner.wmClassName.empty() ? identifier : owner.wmClassName, true};
  }

  Options options;
  std::mutex mutex;
  std::optional<DesktopEntryIndex> index;
  std::map<CacheKey, CacheEntry> cache;
};

ApplicationIdentities::ApplicationIdentities() : ApplicationIdentities(Options{}) {}

ApplicationIdentities::ApplicationIdentities(Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

ApplicationIdentities::~ApplicationIdentities() = default;

RunningApplication ApplicationIdentities::identify(const WindowOwner& owner) {
  std::lock_guard lock(impl_->mutex);
  return impl_->identify(owner);
}

bool ApplicationIdentities::hasEntry(std::string_view id) {
  std::lock_guard lock(impl_->mutex);
  return impl_->entries().findById(id) != nullptr;
}

void ApplicationIdentities::reload() {
  // Built outside the lock, so identifying goes on while folders are read.
  DesktopEntryIndex fresh(impl_->options.dataDirectories, impl_->options.locale);
  std::lock_guard lock(impl_->mutex);
  impl_->index = std::move(fresh);
  impl_->cache.clear();
}

}  // namespace noeda
