#include "platform/posix/xdg_package_installer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/posix/posix_process_runner.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;

fs::path script(const fs::path& folder, const std::string& name, const std::string& body) {
  const fs::path path = folder / name;
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

TEST(XdgPackageInstallerTest, OnlyANamedDesktopEntryCountsAsAnInstaller) {
  const struct {
    const char* xdgMime;  // the stand-in's body
    bool canOpen;
  } cases[] = {
      {"echo org.gnome.Software.desktop\n", true},
      {"echo \"$3\" | grep -qx application/vnd.debian.binary-package && echo a.desktop\n", true},
      {"", false},                          // the type has no default
      {"echo .desktop\n", false},           // no entry's name
      {"echo some-program\n", false},       // not a desktop entry
      {"echo x.desktop; exit 1\n", false},  // the tool failed
  };
  PosixProcessRunner processes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdgMime);
    const test::TemporaryFolder folder;
    XdgPackageInstaller installer(processes, script(folder.path(), "xdg-mime", c.xdgMime).string(),
                                  std::nullopt);
    EXPECT_EQ(installer.canOpenPackages(), c.canOpen);
  }
  XdgPackageInstaller noTool(processes, std::nullopt, std::nullopt);
  EXPECT_FALSE(noTool.canOpenPackages());
}

TEST(XdgPackageInstallerTest, OpeningFailsOnlyWhenXdgOpenReportsAFailure) {
  const struct {
    const char* what;
    const char* xdgOpen;  // the stand-in's body, after it notes its argument
    bool opened;
  } cases[] = {
      {"handed over", "exit 0\n", true},
      {"no application", "exit 3\n", false},
      {"the action failed", "exit 4\n", false},
      // An installer run in the foreground; it must outlive the wait.
      {"still running", "sleep 5; echo survived >> \"$0.out\"\n", true},
  };
  PosixProcessRunner processes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TemporaryFolder folder;
    const fs::path xdgOpen =
        script(folder.path(), "xdg-open", std::string("echo \"$1\" > \"$0.out\"\n") + c.xdgOpen);
    XdgPackageInstaller installer(processes, std::nullopt, xdgOpen.string(), Seconds(0.5));
    EXPECT_EQ(installer.openPackage("/tmp/Noeda.deb"), c.opened);
    std::ifstream out(xdgOpen.string() + ".out");
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, "/tmp/Noeda.deb");
  }
  XdgPackageInstaller installer(processes, std::nullopt, "/bin/true");
  EXPECT_FALSE(installer.openPackage("-option.deb"));
}

}  // namespace
}  // namespace noeda
