// The modes for scripts against the real running program: what a status
// bar reads while it runs, and a follower's last line when it quits.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "app/noeda_program_fixture.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::contains;

class NoedaCliProgramTest : public test::NoedaProgramFixture {
 protected:
  std::vector<std::string> script(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), NOEDA_PROGRAM);
    return arguments;
  }
};

TEST_F(NoedaCliProgramTest, AStatusBarReadsTheRunningProgramAndSeesItQuit) {
  seedSettings();
  ActivitySession session;
  session.id = Uuid::random();
  session.appBundleID = test::kEditorID;
  session.appName = "Text Editor";
  session.tokenType = TokenType::input;
  session.startTime = std::chrono::system_clock::now() - 2min;
  session.endTime = session.startTime + 1min;
  session.rawTokens = 1234;
  SqliteDefaultsStore(database())
      .setData(encodeSessions({session}), test::utcDayKey(std::time(nullptr)));

  ChildProcess program(test::noeda(), environment());
  ASSERT_TRUE(waitForBusName()) << program.output();

  const auto text = test::runCommand(script({"--status"}), environment());
  EXPECT_EQ(text.exitStatus, 0);
  EXPECT_EQ(text.output, "1.2k\n");
  const auto json = test::runCommand(script({"--status", "--format=json"}), environment());
  EXPECT_EQ(json.output,
            "{\"text\":\"1.2k\",\"tooltip\":\"1.2k tokens today \xC2\xB7 5% of the daily "
            "baseline\",\"class\":\"normal\",\"percentage\":5}\n");

  ChildProcess follow(script({"--follow"}), environment());
  ASSERT_EQ(follow.firstLine(10s), "1.2k") << follow.output();
  const auto quit =
      test::runCommand({"dbus-send", "--bus=" + bus_->busAddress(), "--print-reply",
                        "--dest=com.noeda.Noeda", "/com/noeda/Noeda", "com.noeda.Noeda1.Quit"});
  EXPECT_EQ(quit.exitStatus, 0) << quit.output;
  EXPECT_EQ(follow.waitForExitWithin(20s), 0) << follow.output();
  EXPECT_TRUE(contains(follow.output(), "\n1.2k (off)\n")) << follow.output();
  EXPECT_TRUE(program.waitForExitWithin(20s));

  EXPECT_EQ(test::runCommand(script({"--status"}), environment()).output, "1.2k (off)\n");
}

}  // namespace
}  // namespace noeda
