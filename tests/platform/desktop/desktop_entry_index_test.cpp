#include "platform/desktop/desktop_entry_index.h"

#include <gtest/gtest.h>

#include "support/temporary_folder.h"

namespace noeda {
namespace {

using test::TemporaryFolder;

std::string entry(std::string_view name, std::string_view extra = "") {
  return "[Desktop Entry]\nType=Application\nName=" + std::string(name) + "\n" + std::string(extra);
}

class DesktopEntryIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier data directory wins for the same ID.
    first.write("applications/org.example.Editor.desktop",
                entry("Editor", "Name[fr]=Éditeur\nStartupWMClass=editor-main\nExec=editor\n"));
    first.write("applications/removed.desktop", "[Desktop Entry]\nHidden=true\n");
    first.write("applications/broken.desktop", "no group here\n");
    first.write("applications/kde/konsole.desktop", entry("Konsole", "Exec=konsole\n"));
    first.write("applications/link.desktop",
                "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org\n");
    first.write("applications/notes.txt", "not an entry");
    second.write("applications/org.example.Editor.desktop", entry("Shadowed Editor"));
    second.write("applications/removed.desktop", entry("Removed"));
    second.write("applications/broken.desktop", entry("Repaired"));
    second.write("applications/kde-konsole.desktop", entry("Shadowed by the subfolder"));
    // Two entries with the same program: the displayed one is preferred.
    second.write("applications/aaa-helper.desktop",
                 entry("Helper", "NoDisplay=true\nExec=shared-tool --helper\n"));
    second.write("applications/zzz-tool.desktop",
                 entry("Tool", "Exec=shared-tool\nStartupWMClass=ToolWindow\n"));
    second.write("applications/org.example.LongProgramName.desktop",
                 entry("Long", "Exec=a-very-long-program-name\n"));
  }

  DesktopEntryIndex build(std::string_view locale = "") {
    return DesktopEntryIndex({first.string(), second.string()}, locale);
  }

  TemporaryFolder first{"first"};
  TemporaryFolder second{"second"};
};

TEST_F(DesktopEntryIndexTest, TakesIdsFromPathsAndLetsEarlierFoldersWin) {
  const auto index = build("fr_FR.UTF-8");
  const auto* editor = index.findById("org.example.Editor");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->name, "Éditeur");
  EXPECT_EQ(editor->startupWMClass, "editor-main");
  const auto* konsole = index.findById("kde-konsole");
  ASSERT_NE(konsole, nullptr);
  EXPECT_EQ(konsole->name, "Konsole");
  // Hidden removes the later entry; an unreadable one does not shadow it.
  EXPECT_EQ(index.findById("removed"), nullptr);
  ASSERT_NE(index.findById("broken"), nullptr);
  EXPECT_EQ(index.findById("broken")->name, "Repaired");
  EXPECT_EQ(index.findById("link"), nullptr);
  EXPECT_EQ(index.findById("notes"), nullptr);
  EXPECT_EQ(index.size(), 6u);
}

TEST_F(DesktopEntryIndexTest, FindsApplicationsByClassIdAndProgram) {
  const auto index = build();
  auto idOf = [](const IndexedApplication* application) {
    return application ? application->id : std::string("(none)");
  };
  EXPECT_EQ(idOf(index.findByStartupWMClass("EDITOR-MAIN")), "org.example.Editor");
  EXPECT_EQ(idOf(index.findByStartupWMClass("toolwindow")), "zzz-tool");
  EXPECT_EQ(idOf(index.findByStartupWMClass("")), "(none)");
  EXPECT_EQ(idOf(index.findByIdIgnoringCase("ORG.EXAMPLE.EDITOR")), "org.example.Editor");
  EXPECT_EQ(idOf(index.findByIdIgnoringCase("editor")), "org.example.Editor");
  EXPECT_EQ(idOf(index.findByIdIgnoringCase("Kde-Konsole")), "kde-konsole");
  EXPECT_EQ(idOf(index.findByIdIgnoringCase("konsole")), "(none)");  // not reverse-DNS
  EXPECT_EQ(idOf(index.findByIdPrefix("org.example.")), "org.example.Editor");
  EXPECT_EQ(idOf(index.findByExecProgram("shared-tool", false)), "zzz-tool");
  EXPECT_EQ(idOf(index.findByExecProgram("editor", false)), "org.example.Editor");
  EXPECT_EQ(idOf(index.findByExecProgram("a-very-long-pr", false)), "(none)");
  EXPECT_EQ(idOf(index.findByExecProgram("a-very-long-pro", true)), "org.example.LongProgramName");
}

TEST_F(DesktopEntryIndexTest, GivesTheIdOfADesktopFilePath) {
  const auto index = build();
  EXPECT_EQ(index.idForPath(first.string() + "/applications/kde/konsole.desktop"), "kde-konsole");
  EXPECT_EQ(index.idForPath(second.string() + "/applications/zzz-tool.desktop"), "zzz-tool");
  EXPECT_EQ(index.idForPath("/home/u/Desktop/org.example.Other.desktop"), "org.example.Other");
}

TEST(DesktopEntryIndexDirectories, FollowTheXdgRulesAndAddTheSandboxExports) {
  const std::vector<std::string> exports = {"/var/lib/flatpak/exports/share",
                                            "/var/lib/snapd/desktop"};
  auto with = [&](std::vector<std::string> directories, bool userFlatpak = true) {
    if (userFlatpak) directories.push_back("/home/u/.local/share/flatpak/exports/share");
    directories.insert(directories.end(), exports.begin(), exports.end());
    return directories;
  };
  using Strings = std::vector<std::string>;
  EXPECT_EQ(DesktopEntryIndex::standardDataDirectories(std::nullopt, std::nullopt, "/home/u"),
            with(Strings{"/home/u/.local/share", "/usr/local/share", "/usr/share"}));
  EXPECT_EQ(DesktopEntryIndex::standardDataDirectories("/data/", "/a:rel:/b/::", "/home/u"),
            with(Strings{"/data", "/a", "/b"}));
  EXPECT_EQ(DesktopEntryIndex::standardDataDirectories("relative", "", "/home/u/"),
            with(Strings{"/home/u/.local/share", "/usr/local/share", "/usr/share"}));
  // Listed already: not twice.
  EXPECT_EQ(DesktopEntryIndex::standardDataDirectories(
                std::nullopt, "/usr/share:/var/lib/flatpak/exports/share", std::nullopt),
            with(Strings{"/usr/share"}, false));
}

}  // namespace
}  // namespace noeda
