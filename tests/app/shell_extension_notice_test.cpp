#include "app/shell_extension_notice.h"

#include <gtest/gtest.h>

#include "alerts/recording_notification_center.h"

namespace noeda {
namespace {

TEST(ShellExtensionNoticeTest, SaysHowToTurnTheExtensionOnOnceARun) {
  test::RecordingNotificationCenter center;
  ShellExtensionNotice notice(center);
  notice.extensionMissing();
  // The shell restarted, still without it.
  notice.extensionMissing();
  const auto added = center.added();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].identifier, shellExtensionNoticeIdentifier);
  EXPECT_EQ(added[0].title, "Noeda cannot see your windows");
  EXPECT_NE(added[0].body.find("gnome-extensions enable noeda@noeda.com"), std::string::npos)
      << added[0].body;
  EXPECT_FALSE(added[0].defaultSound);
  EXPECT_FALSE(added[0].trigger);
}

}  // namespace
}  // namespace noeda
