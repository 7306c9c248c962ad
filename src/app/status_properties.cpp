#include "app/status_properties.h"

#include <string>

#include "app/status_appearance.h"

namespace noeda {

StatusSnapshot statusFromProperties(const QVariantMap& properties) {
  const std::int64_t total = properties.value("TotalWeighted").toLongLong();
  const double saturation = properties.value("Saturation").toDouble();
  StatusSnapshot snapshot;
  snapshot.text = panelText(properties.value("Text").toString().toStdString(), total);
  snapshot.saturation = saturation;
  snapshot.tooltip = properties.contains("ToolTip")
                         ? properties.value("ToolTip").toString().toStdString()
                         : statusToolTip(total, saturation, false).body;
  const std::string level = properties.value("Level").toString().toStdString();
  const bool known = level == "normal" || level == "high" || level == "critical";
  snapshot.level = known ? level : std::string(statusLevel(saturation));
  return snapshot;
}

}  // namespace noeda
