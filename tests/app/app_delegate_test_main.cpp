// The delegate's tests share one QApplication on a private Xvfb display and
// one private session bus, made before any test runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app_delegate_test_env.h"
#include "platform/dbus/desktop_session.h"
#include "platform/x11/x11_session.h"
#include "support/temporary_folder.h"

namespace noeda::test {
namespace {
std::string whyNot;
}  // namespace

const std::string& whyNoDesktop() { return whyNot; }

}  // namespace noeda::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  // Qt and the program keep runtime and configuration files; the user's own
  // folders stay untouched.
  const auto runtime = noeda::test::TemporaryFolder::forPurpose("app-runtime");
  std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (runtime.path() / "config").c_str(), 1);
  // The tests point the update site at a closed loopback port; should one
  // not, its requests go to a closed loopback proxy.
  for (const char* proxy : {"https_proxy", "HTTPS_PROXY", "all_proxy"}) {
    ::setenv(proxy, "http://127.0.0.1:9", 1);
  }
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");

  std::unique_ptr<noeda::test::X11Session> display;
  std::unique_ptr<noeda::test::DesktopSession> bus;
  std::unique_ptr<QApplication> application;
  if (const auto missing = noeda::test::DesktopSession::missingProgram()) {
    noeda::test::whyNot = *missing + " is not installed";
  } else {
    display = noeda::test::X11Session::start(false, &noeda::test::whyNot);
    bus = std::make_unique<noeda::test::DesktopSession>();
    if (display && bus->ready()) {
      ::setenv("DISPLAY", display->display().c_str(), 1);
      ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->busAddress().c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      ::unsetenv("WAYLAND_DISPLAY");
      application = std::make_unique<QApplication>(argc, argv);
      QApplication::setQuitOnLastWindowClosed(false);
    } else if (display) {
      noeda::test::whyNot = "no session bus";
    }
  }
  const int status = RUN_ALL_TESTS();
  application.reset();
  bus.reset();
  display.reset();
  return status;
}
