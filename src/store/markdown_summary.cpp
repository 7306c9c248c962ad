#include "store/markdown_summary.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "model/fixed_decimal.h"
#include "model/format.h"
#include "model/token_type.h"
#include "model/utf8.h"
#include "store/day_breakdown.h"

namespace noeda {
namespace {

constexpr std::string_view kSeparator = "  ·  ";
// What would end a table cell or start emphasis or code, and the escape itself.
constexpr std::string_view kMarkdownSpecials = "\\|*_`~";

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

std::string percent(double fraction) { return fixedDecimal(fraction * 100.0, 0) + "%"; }

std::string totalsLine(const SummaryFigures& figures) {
  return "**Total:** " + formatK(figures.totalWeighted) + std::string(kSeparator) +
         "**Saturation:** " + percent(figures.contextSaturation) + std::string(kSeparator) +
         "**Temperature:** " + percent(figures.temperature) + std::string(kSeparator) +
         "**Sessions:** " + std::to_string(figures.sessions.size());
}

// Against the net total, so with recovery the shares can pass 100 together.
std::string share(std::int64_t tokens, std::int64_t totalWeighted) {
  if (totalWeighted < 1) return "0";
  const double value =
      std::trunc(static_cast<double>(tokens) / static_cast<double>(totalWeighted) * 100.0);
  // Written from the double, so no quotient is too large for an integer.
  return fixedDecimal(value, 0);
}

std::vector<std::string> tableRows(const SummaryFigures& figures) {
  std::vector<std::string> rows;
  for (TokenType type : allTokenTypes) {
    const auto found = figures.tokensByType.find(type);
    if (found == figures.tokensByType.end() || found->second <= 0) continue;
    rows.push_back("| " + std::string(label(type)) + " | " + formatK(found->second) + " | " +
                   share(found->second, figures.totalWeighted) + "% |");
  }
  return rows;
}

std::vector<std::string> highlights(const SummaryFigures& figures, const Calendar& calendar) {
  std::vector<std::string> parts;
  const DayBreakdown today = breakDown(figures.sessions, calendar);
  if (today.peakHour) parts.push_back("**Peak hour:** " + hourLabel(*today.peakHour));
  if (today.topApp) parts.push_back("**Top app:** " + markdownText(*today.topApp));
  if (figures.cachedVelocity >= 1) {
    parts.push_back("**Last hour:** " + formatK(figures.cachedVelocity));
  }
  return parts;
}

}  // namespace

std::string markdownText(std::string_view text) {
  const std::string valid = withReplacementCharacters(text);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto byte = static_cast<unsigned char>(valid[i]);
    // C1 controls, U+0080 to U+009F, are the two-byte sequences C2 80 to C2 9F.
    const bool c1 =
        byte == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      out += ' ';
      if (c1) ++i;
      continue;
    }
    if (kMarkdownSpecials.find(valid[i]) != std::string_view::npos) out += '\\';
    out += valid[i];
  }
  return out;
}

std::string weekOverWeekLine(const WeekOverWeek& week) {
  const bool rising = week.change >= 0;
  // A falling change brings its own minus sign, even when it rounds to 0.
  return std::string("**Week-over-week:** ") + (rising ? "↑+" : "↓") + percent(week.change) +
         "  (" + formatK(week.thisWeek) + " this week vs " + formatK(week.lastWeek) + " last week)";
}

std::string markdownSummary(const SummaryFigures& figures, const Calendar& calendar) {
  std::vector<std::string> lines = {
      "## Noeda — " + figures.date, "", totalsLine(figures), "", "| Type | Tokens | Share |",
      "|------|--------|-------|",
  };
  for (std::string& row : tableRows(figures)) lines.push_back(std::move(row));
  if (const auto parts = highlights(figures, calendar); !parts.empty()) {
    lines.push_back("");
    lines.push_back(joined(parts, kSeparator));
  }
  if (figures.weekOverWeek) {
    lines.push_back("");
    lines.push_back(weekOverWeekLine(*figures.weekOverWeek));
  }
  return joined(lines, "\n");
}

}  // namespace noeda
