#include "platform/posix/downloads_folder.h"

#include <gtest/gtest.h>

namespace noeda {
namespace {

TEST(DownloadsFolderTest, ReadsTheDesktopsEntryAndFallsBackToHomeDownloads) {
  const struct {
    const char* what;
    std::optional<std::string_view> file;
    const char* folder;
  } cases[] = {
      {"no file", std::nullopt, "/home/ada/Downloads"},
      {"home-relative",
       "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n",
       "/home/ada/Téléchargements"},
      {"absolute, trailing slash", "XDG_DOWNLOAD_DIR=\"/data/dl/\"", "/data/dl"},
      {"escaped quote", "XDG_DOWNLOAD_DIR=\"$HOME/My \\\"Files\\\"\"", "/home/ada/My \"Files\""},
      {"the home folder means none", "XDG_DOWNLOAD_DIR=\"$HOME/\"", "/home/ada/Downloads"},
      {"other entries only", "XDG_MUSIC_DIR=\"$HOME/Music\"", "/home/ada/Downloads"},
      {"relative", "XDG_DOWNLOAD_DIR=\"Downloads\"", "/home/ada/Downloads"},
      {"an expansion", "XDG_DOWNLOAD_DIR=\"$HOME/$(id)\"", "/home/ada/Downloads"},
      {"unquoted", "XDG_DOWNLOAD_DIR=$HOME/dl", "/home/ada/Downloads"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(downloadsFolder(c.file, "/home/ada"), c.folder) << c.what;
  }
}

}  // namespace
}  // namespace noeda
