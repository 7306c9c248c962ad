#include "app/pasteboard_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/posix_process_runner.h"
#include "runtime/manual_scheduler.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

TEST(PasteboardChoiceTest, TakesTheBestWayTheSessionOffers) {
  const std::optional<std::string> wlCopy = "/usr/bin/wl-copy";
  struct Case {
    const char* name;
    PasteboardSession session;
    PasteboardKind expected;
  };
  const std::vector<Case> cases = {
      {"X11", {false, false, false, std::nullopt}, PasteboardKind::qt},
      // Without a Wayland display nothing else counts (XWayland's DISPLAY).
      {"X11 with wl-copy installed", {false, false, false, wlCopy}, PasteboardKind::qt},
      {"wlroots or KWin", {true, true, false, wlCopy}, PasteboardKind::dataControl},
      {"data control without wl-copy",
       {true, true, false, std::nullopt},
       PasteboardKind::dataControl},
      {"GNOME with the extension", {true, false, true, wlCopy}, PasteboardKind::shellExtension},
      {"GNOME, extension only", {true, false, true, std::nullopt}, PasteboardKind::shellExtension},
      {"GNOME without the extension", {true, false, false, wlCopy}, PasteboardKind::wlCopy},
      {"Wayland with nothing else", {true, false, false, std::nullopt}, PasteboardKind::qt},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(choosePasteboard(testCase.session), testCase.expected) << testCase.name;
  }
}

TEST(PasteboardChoiceTest, AsksNothingOfAnX11SessionAndFindsWlCopyOnPath) {
  test::TemporaryFolder programs("programs");
  programs.write("wl-copy", "#!/bin/sh\n");
  const std::string wlCopy = programs.string() + "/wl-copy";
  ASSERT_EQ(::chmod(wlCopy.c_str(), 0755), 0);
  test::ScopedEnvironment environment;
  environment.set("PATH", programs.string().c_str());
  environment.set("WAYLAND_DISPLAY", nullptr);
  const QDBusConnection noBus = QDBusConnection(QStringLiteral("noeda_no_bus"));

  PasteboardSession session = probePasteboardSession(noBus);
  EXPECT_FALSE(session.waylandDisplay);
  EXPECT_EQ(session.wlCopy, std::nullopt) << "an X11 session is not probed at all";

  // A display that is not there: no data control, no shell; wl-copy then.
  environment.set("WAYLAND_DISPLAY", "/nonexistent/noeda-wayland-0");
  session = probePasteboardSession(noBus);
  EXPECT_TRUE(session.waylandDisplay);
  EXPECT_FALSE(session.dataControl);
  EXPECT_FALSE(session.shellExtension);
  EXPECT_EQ(session.wlCopy, wlCopy);

  ManualScheduler scheduler{Clock::now()};
  PosixProcessRunner processes;
  const ChosenPasteboard chosen = makePasteboard(scheduler, processes, noBus);
  EXPECT_EQ(chosen.kind, PasteboardKind::wlCopy);
  EXPECT_NE(chosen.pasteboard, nullptr);
}

}  // namespace
}  // namespace noeda
