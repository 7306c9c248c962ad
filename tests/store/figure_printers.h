#pragma once

#include <ostream>
#include <vector>

#include "runtime/time.h"
#include "store/day_records.h"

// Readable failure messages for the figure records (found by GoogleTest
// through argument-dependent lookup).
namespace noeda {

inline void PrintTo(const HistoryDay& day, std::ostream* out) {
  *out << "{" << referenceSeconds(day.date) << ", \"" << day.label << "\", " << day.tokens
       << (day.isToday ? ", today}" : "}");
}

inline void PrintTo(const WeeklyBar& bar, std::ostream* out) {
  *out << "{\"" << bar.label << "\", " << bar.tokens << (bar.isToday ? ", today}" : "}");
}

inline void PrintTo(const PeakHour& peak, std::ostream* out) {
  *out << "{" << peak.hour << ", \"" << peak.label << "\"}";
}

inline void PrintTo(const WeekOverWeek& week, std::ostream* out) {
  *out << "{" << week.thisWeek << ", " << week.lastWeek << ", " << week.change << "}";
}

inline void PrintTo(const HourBucket& bucket, std::ostream* out) {
  *out << "{" << bucket.hour << ", \"" << bucket.label << "\", " << bucket.tokens << "}";
}

template <typename T>
void printList(const std::vector<T>& items, std::ostream* out) {
  *out << "[";
  for (const T& item : items) {
    PrintTo(item, out);
    *out << " ";
  }
  *out << "]";
}

inline void PrintTo(const HistoryFigures& figures, std::ostream* out) {
  *out << "history ";
  printList(figures.extendedHistory, out);
  *out << " short " << figures.historicalDays.size() << " weekly ";
  printList(figures.weeklyData, out);
  *out << " peak hour ";
  if (figures.peakHourData) PrintTo(*figures.peakHourData, out);
  *out << " week ";
  if (figures.weekOverWeekData) PrintTo(*figures.weekOverWeekData, out);
  *out << " weekday " << figures.peakDayOfWeek.value_or("-") << " velocity "
       << figures.cachedVelocity << " buckets ";
  printList(figures.cachedHourlyBuckets, out);
}

}  // namespace noeda
