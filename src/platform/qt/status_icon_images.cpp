#include "platform/qt/status_icon_images.h"

#include "platform/qt/brain_icon_renderer.h"

namespace noeda {

const std::vector<QImage>& StatusIconImages::images(StatusIcon icon) {
  if (const auto found = made_.find(icon); found != made_.end()) return found->second;
  std::vector<QImage>& out = made_[icon];
  if (icon == StatusIcon::none || !BrainIconRenderer::available()) return out;
  const QColor color = icon == StatusIcon::red      ? colors_.red
                       : icon == StatusIcon::orange ? colors_.orange
                                                    : colors_.normal;
  for (const int size : sizes) out.push_back(BrainIconRenderer::render(color, size));
  return out;
}

}  // namespace noeda
