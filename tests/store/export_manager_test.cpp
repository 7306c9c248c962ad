#include "store/export_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "day_store_harness.h"
#include "model/app_preferences.h"
#include "model/session_json.h"
#include "store/csv_history.h"
#include "store/markdown_summary.h"
#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

using std::chrono::seconds;

class RecordingSaveDialog final : public SaveDialog {
 public:
  std::optional<std::string> chooseLocation(const SaveDialogRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::optional<std::string> answer;
  std::vector<SaveDialogRequest> requests;
};

class RecordingPasteboard final : public Pasteboard {
 public:
  void setString(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

ActivitySession session(TokenType type, std::int64_t raw, TimePoint start, std::string appName) {
  ActivitySession s = makeSession(type, raw, start);
  s.appName = std::move(appName);
  return s;
}

// Late on a Tuesday in New York, two days after the clocks went forward:
// a day key taken in UTC would already read the next day.
class ExportManagerTest : public ::testing::Test {
 protected:
  static constexpr const char* kComma = "Editor, Pro";
  static constexpr const char* kQuote = "The \"Quote\" App";
  static constexpr const char* kPlain = "Terminal";

  ExportManagerTest() : h("America/New_York", 2026, 3, 10, 23, 30) {}

  TimePoint at(unsigned day, int hour, int minute = 0) const {
    return localTime(h.calendar, 2026, 3, day, hour, minute);
  }

  void storeDay(unsigned day, const std::vector<ActivitySession>& sessions) {
    h.defaults.setData(encodeSessions(sessions), h.sessionsKey(at(day, 12)));
  }

  // Three stored days before today, then the store with its history run.
  DayStore& startWithStoredDays() {
    storeDay(5, {session(TokenType::reasoning, 2000, at(5, 9, 10), kComma),  // 6000
                 session(TokenType::input, 4625, at(5, 14), kPlain)});
    // 03:30 is just after the gap; hours 3 and 10 tie at 20000.
    storeDay(8, {session(TokenType::ai, 8000, at(8, 3, 30), kQuote),  // 20000
                 session(TokenType::input, 15000, at(8, 10), kPlain),
                 session(TokenType::input, 5000, at(8, 10, 45), kQuote)});
    // The two apps tie at 1200: the one met first wins, not the first by name.
    storeDay(9, {session(TokenType::output, 600, at(9, 12), kPlain),         // 1200
                 session(TokenType::reasoning, 400, at(9, 12, 30), kComma),  // 1200
                 session(TokenType::input, 50, at(9, 18), kQuote)});
    DayStore& store = h.start();
    h.scheduler.runUntilIdle();
    return store;
  }

  // 4098 weighted, 98 of them recovered: a net 4000.
  void addTodaysSessions(DayStore& store) {
    store.addSessions({session(TokenType::reasoning, 333, at(10, 23, 10), kComma),  // 999
                       session(TokenType::output, 500, at(10, 9, 15), kPlain),      // 1000
                       session(TokenType::input, 1049, at(10, 9, 40), kQuote),
                       session(TokenType::ai, 420, at(10, 14, 5), kPlain)});  // 1050
    store.recoverTokens(98);
    h.scheduler.advance(seconds{2});  // past the history's debounce
  }

  ExportManager& makeExporter(DayStore& store) {
    manager.emplace(h.scheduler, store, h.defaults, h.calendar, dialog, pasteboard);
    return *manager;
  }

  Harness h;
  RecordingSaveDialog dialog;
  RecordingPasteboard pasteboard;
  std::optional<ExportManager> manager;
};

constexpr const char* kStoredRows =
    R"(2026-03-05,10625,0,6000,0,4625,6625,2,9 AM,"Editor, Pro",42.5
2026-03-08,40000,20000,0,0,20000,28000,3,3 AM,"The ""Quote"" App",100.0
2026-03-09,2450,0,1200,1200,50,1050,3,12 PM,Terminal,9.8)";

const std::string kHeader =
    "Date,Weighted Total,AI Collab,Reasoning,Output,Input,Raw Total,Sessions,Peak Hour,Top "
    "App,Saturation %";

TEST_F(ExportManagerTest, HistoryRunsOldestFirstAndTodayWithoutSessionsHasZeros) {
  ExportManager& exporter = makeExporter(startWithStoredDays());
  EXPECT_EQ(exporter.historyCSV(),
            kHeader + "\n" + kStoredRows + "\n" + "2026-03-10,0,0,0,0,0,0,0,,,0.0");
}

TEST_F(ExportManagerTest, TodaysRowUsesTheLiveSessionsAndTheNetTotal) {
  DayStore& store = startWithStoredDays();
  addTodaysSessions(store);
  // Weighted Total is net of the recovery; the type columns are what was earned.
  EXPECT_EQ(makeExporter(store).historyCSV(), kHeader + "\n" + kStoredRows + "\n" +
                                                  "2026-03-10,4000,1050,999,1000,1049,2302,4,9 "
                                                  "AM,Terminal,16.0");
}

TEST_F(ExportManagerTest, SaturationIsOfTheUsersBaseline) {
  h.defaults.setInteger(8000, AppPreferences::dailyTokenBaseline);
  DayStore& store = startWithStoredDays();
  addTodaysSessions(store);
  std::vector<std::string> lastColumn;
  std::istringstream lines(makeExporter(store).historyCSV());
  for (std::string line; std::getline(lines, line);) {
    lastColumn.push_back(line.substr(line.rfind(',') + 1));
  }
  EXPECT_EQ(lastColumn,
            (std::vector<std::string>{"Saturation %", "100.0", "100.0", "30.6", "50.0"}));
}

TEST_F(ExportManagerTest, DaysThatCannotBeReadAnyMoreGetNoRow) {
  DayStore& store = startWithStoredDays();
  // Changed after the history was computed, so the entries are still listed.
  h.defaults.removeObjectForKey(h.sessionsKey(at(5, 12)));
  h.defaults.setData("[{\"id\":", h.sessionsKey(at(9, 12)));
  EXPECT_EQ(makeExporter(store).historyCSV(),
            kHeader + "\n" +
                R"(2026-03-08,40000,20000,0,0,20000,28000,3,3 AM,"The ""Quote"" App",100.0
2026-03-10,0,0,0,0,0,0,0,,,0.0)");
}

TEST_F(ExportManagerTest, NothingComputedYetGivesTheHeaderAlone) {
  DayStore& store = h.start();  // the first history run has not published
  EXPECT_EQ(makeExporter(store).historyCSV(), kHeader);
}

TEST_F(ExportManagerTest, SummaryOfADayWithSessions) {
  DayStore& store = startWithStoredDays();
  addTodaysSessions(store);
  // Shares are of the net 4000, so together they pass 100.
  EXPECT_EQ(makeExporter(store).markdownSummary(), R"(## Noeda — Mar 10, 2026

**Total:** 4.0k  ·  **Saturation:** 16%  ·  **Temperature:** 100%  ·  **Sessions:** 4

| Type | Tokens | Share |
|------|--------|-------|
| Reasoning | 999 | 24% |
| Output | 1.0k | 25% |
| Input | 1.0k | 26% |
| AI Collab | 1.1k | 26% |

**Peak hour:** 9 AM  ·  **Top app:** Terminal  ·  **Last hour:** 999)");
}

TEST_F(ExportManagerTest, SummaryOfADayWithoutSessionsKeepsTheLastHistoryFigures) {
  // Six days of 1000, then a seventh that matches this week with today's 1200.
  for (unsigned day = 4; day <= 9; ++day) {
    storeDay(day, {session(TokenType::input, 1000, at(day, 10), kPlain)});
  }
  storeDay(3, {session(TokenType::input, 7200, at(3, 10), kPlain)});
  DayStore& store = h.start();
  store.addSession(session(TokenType::input, 1200, at(10, 23, 0), kPlain));
  h.scheduler.advance(seconds{2});
  // Until the next history run publishes, as after midnight, the last
  // hour and the week still show the figures of the ledger just cleared.
  h.scheduler.setWorkersHeld(true);
  store.resetForDebug();
  h.scheduler.runUntilIdle();

  EXPECT_EQ(makeExporter(store).markdownSummary(), R"(## Noeda — Mar 10, 2026

**Total:** 0  ·  **Saturation:** 0%  ·  **Temperature:** 0%  ·  **Sessions:** 0

| Type | Tokens | Share |
|------|--------|-------|

**Last hour:** 1.2k

**Week-over-week:** ↑+0%  (7.2k this week vs 7.2k last week))");
  h.scheduler.setWorkersHeld(false);
  h.scheduler.runHeldWorkers();
}

struct TextCase {
  std::string text;
  std::string expected;
};

TEST(CsvFieldTest, QuotesWhatWouldBreakTheRowAndDisarmsFormulas) {
  const TextCase cases[] = {
      {"Terminal", "Terminal"},
      {"", ""},
      {"Editor, Pro", "\"Editor, Pro\""},
      {"The \"Quote\" App", "\"The \"\"Quote\"\" App\""},
      {"two\nlines", "\"two\nlines\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      // Only a leading character makes a formula.
      {"=1+2", "\"'=1+2\""},
      {"+1", "\"'+1\""},
      {"-1", "\"'-1\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\tTabbed", "\"'\tTabbed\""},
      {"\rReturn", "\"'\rReturn\""},
      {"=\"x\",y", "\"'=\"\"x\"\",y\""},
      {"A=1-2", "A=1-2"},
      {" =1", " =1"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"bad\xC3(", "bad\xEF\xBF\xBD("},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(csvField(c.text), c.expected) << ::testing::PrintToString(c.text);
  }
}

TEST(MarkdownTextTest, KeepsANameToItsLineAndCell) {
  const TextCase cases[] = {
      {"Terminal", "Terminal"},
      {"", ""},
      {"a|b", "a\\|b"},
      {"*bold* _it_ `code` ~~del~~", "\\*bold\\* \\_it\\_ \\`code\\` \\~\\~del\\~\\~"},
      {"back\\slash", "back\\\\slash"},
      {"two\nlines\r\tand", "two lines  and"},
      {std::string("nul\0del\x7F", 8), "nul del "},
      {"c1\xC2\x85\xC2\x9F", "c1  "},
      // Just past the C1 range, and an ordinary two-byte letter.
      {"\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},
      {"bad\xC2", "bad\xEF\xBF\xBD"},
      // Left alone: they make no cell or emphasis inside a line.
      {"# [x](y) <b> 1.", "# [x](y) <b> 1."},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(markdownText(c.text), c.expected) << ::testing::PrintToString(c.text);
  }
}

TEST(WeekOverWeekLineTest, ArrowSignAndRounding) {
  struct Case {
    WeekOverWeek week;
    const char* expected;
  };
  const Case cases[] = {
      {{41000, 36600, 0.12}, "↑+12%  (41.0k this week vs 36.6k last week)"},
      {{847, 1000, -0.153}, "↓-15%  (847 this week vs 1.0k last week)"},
      {{1000, 1000, 0.0}, "↑+0%  (1.0k this week vs 1.0k last week)"},
      // Rounds to zero but keeps its minus sign.
      {{996, 1000, -0.004}, "↓-0%  (996 this week vs 1.0k last week)"},
      {{25000, 1049, 22.83}, "↑+2283%  (25.0k this week vs 1.0k last week)"},
      {{999, 1050, -0.0486}, "↓-5%  (999 this week vs 1.1k last week)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weekOverWeekLine(c.week), std::string("**Week-over-week:** ") + c.expected)
        << c.week.change;
  }
}

class ExportFileTest : public ExportManagerTest {
 protected:
  std::vector<std::string> folderContents() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  const TemporaryFolder temporary;
  const std::filesystem::path folder = temporary.path();
};

TEST_F(ExportFileTest, WritesTheHistoryWhereTheUserChose) {
  DayStore& store = startWithStoredDays();
  ExportManager& exporter = makeExporter(store);
  dialog.answer = (folder / "history.csv").string();
  exporter.exportCSV();

  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(dialog.requests[0].title, "Export Token History");
  // The user's day, though in UTC it is already the 11th.
  EXPECT_EQ(dialog.requests[0].proposedFileName, "noeda-2026-03-10.csv");
  EXPECT_EQ(dialog.requests[0].contentType, "text/csv");
  EXPECT_EQ(readFile(folder / "history.csv"), exporter.historyCSV());
  EXPECT_EQ(folderContents(), std::vector<std::string>{"history.csv"});
}

TEST_F(ExportFileTest, ACancelOrAFailedWriteLeavesNothingBehind) {
  ExportManager& exporter = makeExporter(startWithStoredDays());
  dialog.answer = std::nullopt;
  exporter.exportCSV();
  dialog.answer = (folder / "missing" / "history.csv").string();
  exporter.exportCSV();
  EXPECT_EQ(dialog.requests.size(), 2u);
  EXPECT_TRUE(folderContents().empty());
}

// Names come from window classes and desktop files that any program can
// install, so the exports must keep them to their own cell and line.
TEST_F(ExportFileTest, OutsideNamesReachTheFileAsPlainText) {
  storeDay(5, {session(TokenType::input, 100, at(5, 9), "=HYPERLINK(\"http://x\",\"y\")")});
  storeDay(8, {session(TokenType::input, 100, at(8, 9), "two\rlines")});
  DayStore& store = h.start();
  // Today's sessions are live, not yet repaired by a round through storage.
  store.addSession(session(TokenType::input, 100, at(10, 9), "Caf\xC3\xA9 \xFF\xC3"));
  h.scheduler.advance(seconds{2});
  ExportManager& exporter = makeExporter(store);
  dialog.answer = (folder / "history.csv").string();
  exporter.exportCSV();

  EXPECT_EQ(
      readFile(folder / "history.csv"),
      kHeader + "\n" +
          "2026-03-05,100,0,0,0,100,100,1,9 AM,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",0.4\n"
          "2026-03-08,100,0,0,0,100,100,1,9 AM,\"two\rlines\",0.4\n"
          "2026-03-10,100,0,0,0,100,100,1,9 AM,Caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD,0.4");
}

TEST_F(ExportManagerTest, OutsideNamesCannotBreakTheSummary) {
  DayStore& store = h.start();
  store.addSession(
      session(TokenType::input, 100, at(10, 9), "Evil | App\n## *not* a_heading \xFF~`\\"));
  h.scheduler.advance(seconds{2});
  makeExporter(store).copyMarkdownSummary();

  ASSERT_EQ(pasteboard.texts.size(), 1u);
  const std::string& summary = pasteboard.texts[0];
  EXPECT_EQ(summary.substr(summary.rfind('\n') + 1),
            "**Peak hour:** 9 AM  \xC2\xB7  **Top app:** Evil \\| App ## \\*not\\* a\\_heading "
            "\xEF\xBF\xBD\\~\\`\\\\");
}

TEST_F(ExportManagerTest, TheSummaryGoesToTheClipboard) {
  ExportManager& exporter = makeExporter(startWithStoredDays());
  exporter.copyMarkdownSummary();
  EXPECT_EQ(pasteboard.texts, std::vector<std::string>{exporter.markdownSummary()});
}

}  // namespace
}  // namespace noeda::test
