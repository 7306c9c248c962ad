#pragma once

#include <QString>
#include <cstdint>

#include "model/named_color.h"

// The figures of today's cards that are decided here rather than in the
// core: the gauges' levels, the shares of the breakdown bars and the texts.
namespace noeda::ui {

struct GaugeLevel {
  NamedColor color;
  QString name;

  bool operator==(const GaugeLevel&) const = default;
};

// By the evenness of the mix: cold is repetitive, hot is in flux.
GaugeLevel temperatureLevel(double temperature);
// By how much of the daily baseline is used.
GaugeLevel saturationLevel(double saturation);
// A fraction as a whole per cent, rounded as printf does ("100%" for 0.996).
QString percentText(double fraction);

// A type's share of the net total. The types count gross tokens and the
// total is net of recovery, so a share can reach 1 even at a total of 0; it
// is capped there and never raised, so a type with no tokens draws no bar.
double breakdownShare(std::int64_t count, std::int64_t totalWeighted);

// "×1.4 token multiplier".
QString multiplierText(double multiplier);
// "1 app switch this hour", "7 app switches this hour".
QString switchesText(std::int64_t switches);

}  // namespace noeda::ui
