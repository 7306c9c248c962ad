#include "app/workspace_choice.h"

#include <gtest/gtest.h>

namespace noeda {
namespace {

struct ChoiceCase {
  const char* session;
  SessionFacts facts;
  WorkspaceBackend expected;
};

class WorkspaceChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(WorkspaceChoiceTest, PicksTheBackendThatSeesTheWholeSession) {
  EXPECT_EQ(chooseWorkspaceBackend(GetParam().facts), GetParam().expected) << GetParam().session;
}

// Facts: Wayland display, its window list, GNOME Shell, X11 display.
INSTANTIATE_TEST_SUITE_P(
    Sessions, WorkspaceChoiceTest,
    testing::Values(
        ChoiceCase{
            "sway or KWin with XWayland", {true, true, false, true}, WorkspaceBackend::wayland},
        ChoiceCase{"sway without XWayland", {true, true, false, false}, WorkspaceBackend::wayland},
        ChoiceCase{
            "GNOME on Wayland with XWayland", {true, false, true, true}, WorkspaceBackend::gnome},
        ChoiceCase{"GNOME on Wayland without XWayland",
                   {true, false, true, false},
                   WorkspaceBackend::gnome},
        ChoiceCase{"GNOME on X11", {false, false, true, true}, WorkspaceBackend::x11},
        ChoiceCase{"an X11 desktop", {false, false, false, true}, WorkspaceBackend::x11},
        ChoiceCase{"a compositor without a window list, with XWayland",
                   {true, false, false, true},
                   WorkspaceBackend::x11},
        ChoiceCase{"a compositor without a window list or XWayland",
                   {true, false, false, false},
                   WorkspaceBackend::wayland},
        ChoiceCase{"no desktop at all", {false, false, false, false}, WorkspaceBackend::x11}));

TEST(DesktopNamesGnomeTest, FindsGnomeAnywhereInTheList) {
  EXPECT_TRUE(desktopNamesGnome("GNOME"));
  EXPECT_TRUE(desktopNamesGnome("ubuntu:GNOME"));
  EXPECT_TRUE(desktopNamesGnome("GNOME:GNOME-Classic"));
  EXPECT_FALSE(desktopNamesGnome("GNOME-Classic"));
  EXPECT_FALSE(desktopNamesGnome("KDE"));
  EXPECT_FALSE(desktopNamesGnome(""));
  EXPECT_FALSE(desktopNamesGnome("sway:"));
}

}  // namespace
}  // namespace noeda
