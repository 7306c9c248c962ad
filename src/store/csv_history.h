#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/activity_session.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "store/day_records.h"

namespace noeda {

inline constexpr std::string_view historyCSVHeader =
    "Date,Weighted Total,AI Collab,Reasoning,Output,Input,Raw Total,Sessions,Peak Hour,Top App,"
    "Saturation %";

// Outside text (an application name) as a field of the file: ill-formed
// UTF-8 replaced by U+FFFD; a leading character that makes a spreadsheet
// read a formula (= + - @ tab, carriage return) behind an apostrophe; in
// double quotes, with each double quote doubled, when it holds a comma, a
// double quote, a line feed or a carriage return, or was given the apostrophe.
std::string csvField(std::string_view text);

// The sessions of a history entry's day; none when they cannot be read,
// and that day then gets no row.
using SessionsOfDay =
    std::function<std::optional<std::vector<ActivitySession>>(const HistoryDay& entry)>;

// The header, then one row per entry from the oldest (the last entry) to
// today, joined by line feeds with none at the end. `dayKey` writes the
// Date column.
std::string historyCSV(const std::vector<HistoryDay>& history, const SessionsOfDay& sessionsOf,
                       std::int64_t dailyBaseline, const Calendar& calendar,
                       const DateFormatter& dayKey);

}  // namespace noeda
