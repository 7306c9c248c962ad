#pragma once

#include <QColor>
#include <QImage>
#include <array>
#include <map>
#include <vector>

#include "model/status_item.h"

namespace noeda {

// The colours of the panel icon. `normal` is only the fallback pixmap's
// colour for hosts that cannot find the symbolic icon by name (which the
// panel draws in its own foreground colour).
struct StatusIconColors {
  QColor orange;
  QColor red;
  QColor normal = QColor(0x80, 0x80, 0x80);
};

// The brain in every size a panel asks for, per StatusIcon, each made on
// first use and kept.
class StatusIconImages {
 public:
  static constexpr std::array<int, 5> sizes{16, 22, 24, 32, 48};

  explicit StatusIconImages(StatusIconColors colors) : colors_(colors) {}

  // Empty for StatusIcon::none and when the font is missing.
  const std::vector<QImage>& images(StatusIcon icon);

 private:
  StatusIconColors colors_;
  std::map<StatusIcon, std::vector<QImage>> made_;
};

}  // namespace noeda
