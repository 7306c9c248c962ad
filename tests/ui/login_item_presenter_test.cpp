#include "ui/login_item_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>

#include "ui/fake_login_item.h"

namespace noeda::ui {
namespace {

using test::FakeLoginItem;

struct StatusCase {
  LoginItemStatus status;
  bool toggleOn;
  const char* tooltip;
};

TEST(LoginItemPresenter, TheSwitchAndTooltipFollowTheSystemStatus) {
  const StatusCase cases[] = {
      {LoginItemStatus::notRegistered, false, "Enable to start Noeda automatically at login."},
      {LoginItemStatus::enabled, true, "Noeda starts automatically at login."},
      {LoginItemStatus::requiresApproval, true,
       "Pending approval in your desktop's startup applications settings."},
      {LoginItemStatus::notFound, false,
       "Launch-at-login is unavailable while Noeda is not run from an installed path."},
  };
  for (const auto& [status, toggleOn, tooltip] : cases) {
    FakeLoginItem item;
    LoginItemPresenter presenter(item);
    item.current = status;
    presenter.syncFromSystem();
    EXPECT_EQ(presenter.toggleOn(), toggleOn) << tooltip;
    EXPECT_EQ(presenter.tooltip().toStdString(), tooltip);
  }
}

TEST(LoginItemPresenter, NothingIsReadBeforeTheRowAsks) {
  FakeLoginItem item;
  item.current = LoginItemStatus::enabled;
  LoginItemPresenter presenter(item);
  EXPECT_FALSE(presenter.toggleOn());
  EXPECT_EQ(presenter.status(), LoginItemStatus::notRegistered);
}

TEST(LoginItemPresenter, ASuccessfulChangeShowsTheNewStatus) {
  FakeLoginItem item;
  LoginItemPresenter presenter(item);
  QSignalSpy changed(&presenter, &LoginItemPresenter::changed);

  presenter.applyChange(true);
  EXPECT_TRUE(presenter.toggleOn());
  EXPECT_EQ(presenter.status(), LoginItemStatus::enabled);

  presenter.applyChange(false);
  EXPECT_FALSE(presenter.toggleOn());
  EXPECT_EQ(presenter.status(), LoginItemStatus::notRegistered);
  EXPECT_EQ(item.calls, 2);
  EXPECT_EQ(changed.count(), 2);
}

TEST(LoginItemPresenter, ARegistrationNeedingApprovalKeepsTheSwitchOn) {
  FakeLoginItem item;
  item.afterRegister = LoginItemStatus::requiresApproval;
  LoginItemPresenter presenter(item);
  presenter.applyChange(true);
  EXPECT_TRUE(presenter.toggleOn());
  EXPECT_EQ(presenter.status(), LoginItemStatus::requiresApproval);
}

TEST(LoginItemPresenter, AFailedChangeIsLoggedAndSpringsTheSwitchBack) {
  for (const bool on : {true, false}) {
    FakeLoginItem item;
    item.current = on ? LoginItemStatus::notRegistered : LoginItemStatus::enabled;
    LoginItemPresenter presenter(item);
    presenter.syncFromSystem();
    const QString tooltipBefore = presenter.tooltip();
    item.failure = "cannot write the autostart entry: Permission denied";
    QSignalSpy changed(&presenter, &LoginItemPresenter::changed);

    ::testing::internal::CaptureStderr();
    presenter.applyChange(on);
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(log, "LaunchAtLogin error: cannot write the autostart entry: Permission denied\n");
    EXPECT_EQ(presenter.toggleOn(), !on) << "on: " << on;
    EXPECT_EQ(presenter.tooltip(), tooltipBefore) << "the status stays as it was";
    // Signalled although the value is the one before the flip: the switch
    // the user moved has to hear it.
    EXPECT_EQ(changed.count(), 1);
  }
}

}  // namespace
}  // namespace noeda::ui
