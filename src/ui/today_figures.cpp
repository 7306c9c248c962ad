#include "ui/today_figures.h"

#include <algorithm>

namespace noeda::ui {

GaugeLevel temperatureLevel(double temperature) {
  if (temperature < 0.3) return {NamedColor::blue, QStringLiteral("Repetitive")};
  if (temperature < 0.6) return {NamedColor::green, QStringLiteral("Balanced")};
  if (temperature < 0.8) return {NamedColor::orange, QStringLiteral("Creative")};
  return {NamedColor::red, QStringLiteral("High Flux")};
}

GaugeLevel saturationLevel(double saturation) {
  if (saturation < 0.4) return {NamedColor::green, QStringLiteral("Fresh")};
  if (saturation < 0.7) return {NamedColor::yellow, QStringLiteral("Loading\u2026")};
  if (saturation < 0.9) return {NamedColor::orange, QStringLiteral("Near Limit")};
  return {NamedColor::red, QStringLiteral("Overload")};
}

QString percentText(double fraction) { return QString::asprintf("%.0f%%", fraction * 100); }

double breakdownShare(std::int64_t count, std::int64_t totalWeighted) {
  const double share =
      static_cast<double>(count) / static_cast<double>(std::max<std::int64_t>(totalWeighted, 1));
  return std::min(share, 1.0);
}

QString multiplierText(double multiplier) {
  return QChar(0x00d7) + QString::asprintf("%.1f token multiplier", multiplier);
}

QString switchesText(std::int64_t switches) {
  return QStringLiteral("%1 app switch%2 this hour")
      .arg(switches)
      .arg(switches == 1 ? QString() : QStringLiteral("es"));
}

}  // namespace noeda::ui
