#include "platform/desktop/desktop_entry.h"

#include <gtest/gtest.h>

namespace noeda {
namespace {

TEST(DesktopEntry, ReadsTheIdentifyingKeys) {
  const auto entry = parseDesktopEntry(
      "# a comment\n"
      "\n"
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name = Text\\sEditor\n"
      "Name[de]=Texteditor\n"
      "Comment[de]=ignored\n"
      "StartupWMClass=Gedit\n"
      "NoDisplay=true\n"
      "Exec=/usr/bin/gedit %U\r\n"
      "\n"
      "[Desktop Action new-window]\n"
      "Name=New Window\n"
      "Exec=other --new-window\n"
      "this line is not checked outside the entry group\n");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->type, "Application");
  EXPECT_EQ(entry->name, "Text Editor");
  EXPECT_EQ(entry->startupWMClass, "Gedit");
  EXPECT_EQ(entry->execProgram, "gedit");
  EXPECT_TRUE(entry->noDisplay);
  EXPECT_FALSE(entry->hidden);
  EXPECT_EQ(entry->localizedNames.size(), 1u);
}

TEST(DesktopEntry, FindsTheProgramExecRuns) {
  struct Case {
    const char* exec;
    const char* program;
  };
  const Case cases[] = {
      {"firefox %u", "firefox"},
      {"/opt/app/bin/app", "app"},
      {"\"/opt/My App/run\" --flag", "run"},
      {"\"/opt/q\\\"uote/prog\"", "prog"},
      {"env GDK_BACKEND=x11 LANG=C /usr/bin/tool -x", "tool"},
      {"  spaced   args", "spaced"},
      {"env", ""},
      {"", ""},
      // "%%" is a literal percent sign, quoted or not.
      {"/opt/50%%/run%%x %f", "run%x"},
      {"\"/opt/my app/100%%\"", "100%"},
      {"a%b", "a%b"},
  };
  for (const auto& c : cases) {
    const auto entry =
        parseDesktopEntry(std::string("[Desktop Entry]\nName=A\nExec=") + c.exec + "\n");
    ASSERT_TRUE(entry.has_value()) << c.exec;
    EXPECT_EQ(entry->execProgram, c.program) << c.exec;
  }
}

TEST(DesktopEntry, RejectsMalformedFiles) {
  const char* const cases[] = {
      "",
      "Name=No group\n",
      "[Desktop Action x]\nName=Wrong first group\n[Desktop Entry]\nName=A\n",
      "[Desktop Entry]\nType=Application\n",  // no Name
      "[Desktop Entry]\nName=\n",             // empty Name
      "[Desktop Entry]\nName=A\nnot a key value line\n",
      "[Desktop Entry]\nName=A\nBad Key=1\n",
      "[Desktop Entry]\nName=A\nName[de=unclosed\n",
      "[Desktop Entry]\nName=A\n=value\n",
      "[Desktop Entry\nName=A\n",
      "[Desktop Entry]\nName=A\n[Other]\n[Desktop Entry]\nName=B\n",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(parseDesktopEntry(text).has_value()) << text;
  }
  // A hidden entry only deletes an ID, so it may lack a Name.
  const auto hidden = parseDesktopEntry("[Desktop Entry]\nHidden=true\n");
  ASSERT_TRUE(hidden.has_value());
  EXPECT_TRUE(hidden->hidden);
}

TEST(DesktopEntry, PicksTheNameForTheLocale) {
  const auto entry = parseDesktopEntry(
      "[Desktop Entry]\n"
      "Name=Files\n"
      "Name[de]=Dateien\n"
      "Name[de_CH]=Dateien (CH)\n"
      "Name[sr]=Датотеке\n"
      "Name[sr@latin]=Datoteke\n"
      "Name[pt_BR]=Arquivos\n");
  ASSERT_TRUE(entry.has_value());
  struct Case {
    const char* locale;
    const char* name;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "Dateien"},
      {"de_CH.UTF-8", "Dateien (CH)"},
      {"de", "Dateien"},
      {"sr_RS@latin", "Datoteke"},
      {"sr_RS.UTF-8", "Датотеке"},
      {"pt_BR", "Arquivos"},
      {"pt_PT", "Files"},
      {"C", "Files"},
      {"C.UTF-8", "Files"},
      {"POSIX", "Files"},
      {"", "Files"},
  };
  for (const auto& c : cases) EXPECT_EQ(entry->nameFor(c.locale), c.name) << c.locale;
}

}  // namespace
}  // namespace noeda
