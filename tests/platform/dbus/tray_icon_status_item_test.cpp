#include "platform/qt/tray_icon_status_item.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <optional>
#include <string>
#include <vector>

#include "status_item_bus.h"

namespace noeda {
namespace {

class TrayIconStatusItemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::ensureTestApplication(); }

  void SetUp() override {
    item.setHandlers({[this](std::optional<ScreenPoint> point) { activated.push_back(point); },
                      [this] { ++aboutToShow; },
                      [this](const std::string& id) { chosen.push_back(id); }});
  }

  TrayIconStatusItem item{StatusIconColors{QColor(255, 149, 0), QColor(255, 59, 48)}};
  std::vector<std::optional<ScreenPoint>> activated;
  int aboutToShow = 0;
  std::vector<std::string> chosen;
};

TEST_F(TrayIconStatusItemTest, TheCountGoesInTheToolTip) {
  item.setLabel(" 12.3k ");
  item.setToolTip("Noeda Tracker", "Coding");
  EXPECT_EQ(item.trayIcon().toolTip(), "12.3k\nNoeda Tracker\nCoding");
  item.setLabel("");
  EXPECT_EQ(item.trayIcon().toolTip(), "Noeda Tracker\nCoding");
}

TEST_F(TrayIconStatusItemTest, IconFollowsTheState) {
  item.setIcon(StatusIcon::red);
  EXPECT_FALSE(item.trayIcon().icon().isNull());
  item.setIcon(StatusIcon::none);
  EXPECT_TRUE(item.trayIcon().icon().isNull());
}

TEST_F(TrayIconStatusItemTest, MenuAndClicksReachTheHandlers) {
  item.setMenu({{"dashboard", "Dashboard", true, false, {}},
                StatusMenuEntry::line(),
                {"copy", "Copy & Paste", false, false, {}},
                {"quit", "Quit", true, false, "Ctrl+Q"}});
  const auto actions = item.menu().actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), "Copy && Paste");
  EXPECT_FALSE(actions[2]->isEnabled());
  EXPECT_EQ(actions[3]->text(), "Quit\tCtrl+Q");
  actions[3]->trigger();
  EXPECT_EQ(chosen, (std::vector<std::string>{"quit"}));

  auto& tray = const_cast<QSystemTrayIcon&>(item.trayIcon());
  emit tray.activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(activated.empty());
  emit tray.activated(QSystemTrayIcon::Trigger);
  ASSERT_EQ(activated.size(), 1u);
  ASSERT_TRUE(activated[0].has_value());
  EXPECT_EQ(activated[0]->x, QCursor::pos().x());

  auto& menu = const_cast<QMenu&>(item.menu());
  menu.popup(QPoint(0, 0));
  EXPECT_EQ(aboutToShow, 1);
  menu.close();
}

}  // namespace
}  // namespace noeda
