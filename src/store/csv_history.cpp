#include "store/csv_history.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "model/fixed_decimal.h"
#include "model/utf8.h"
#include "store/day_breakdown.h"
#include "store/load_metrics.h"

namespace noeda {
namespace {

std::string saturationPercent(std::int64_t weightedTotal, std::int64_t dailyBaseline) {
  const double baseline = static_cast<double>(std::max<std::int64_t>(dailyBaseline, 1));
  return fixedDecimal(std::min(static_cast<double>(weightedTotal) / baseline * 100.0, 100.0), 1);
}

std::string row(const HistoryDay& entry, const std::vector<ActivitySession>& sessions,
                std::int64_t dailyBaseline, const Calendar& calendar, const DateFormatter& dayKey) {
  const DayBreakdown day = breakDown(sessions, calendar);
  const std::string fields[] = {
      dayKey.string(entry.date),
      std::to_string(entry.tokens),
      std::to_string(day.weighted(TokenType::ai)),
      std::to_string(day.weighted(TokenType::reasoning)),
      std::to_string(day.weighted(TokenType::output)),
      std::to_string(day.weighted(TokenType::input)),
      std::to_string(day.rawTokens),
      std::to_string(day.sessionCount),
      day.peakHour ? hourLabel(*day.peakHour) : std::string(),
      day.topApp ? csvField(*day.topApp) : std::string(),
      saturationPercent(entry.tokens, dailyBaseline),
  };
  std::string line = fields[0];
  for (std::size_t i = 1; i < std::size(fields); ++i) {
    line += ',';
    line += fields[i];
  }
  return line;
}

}  // namespace

std::string csvField(std::string_view text) {
  const std::string valid = withReplacementCharacters(text);
  constexpr std::string_view kFormulaLeads = "=+-@\t\r";
  const bool formula =
      !valid.empty() && kFormulaLeads.find(valid.front()) != std::string_view::npos;
  if (!formula && valid.find_first_of(",\"\n\r") == std::string::npos) return valid;
  // Inside the quotes the apostrophe is the cell's first character, so the
  // cell is text; a name from another program must never run as a formula.
  std::string quoted = formula ? "\"'" : "\"";
  for (char c : valid) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string historyCSV(const std::vector<HistoryDay>& history, const SessionsOfDay& sessionsOf,
                       std::int64_t dailyBaseline, const Calendar& calendar,
                       const DateFormatter& dayKey) {
  std::string csv(historyCSVHeader);
  for (auto entry = history.rbegin(); entry != history.rend(); ++entry) {
    const auto sessions = sessionsOf(*entry);
    if (!sessions) continue;
    csv += '\n';
    csv += row(*entry, *sessions, dailyBaseline, calendar, dayKey);
  }
  return csv;
}

}  // namespace noeda
