#include "ui/card_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace noeda::ui {
namespace {

// A blur radius is the standard deviation of the Gaussian, as design tools
// read it; three box blurs of these widths come close to that Gaussian.
std::array<int, 3> boxWidths(double sigma) {
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m =
      (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
  const int lowerCount = static_cast<int>(std::round(m));
  std::array<int, 3> widths{};
  for (int i = 0; i < 3; ++i) widths[static_cast<std::size_t>(i)] = i < lowerCount ? lower : upper;
  return widths;
}

// One box blur along rows (step 1) or columns (step = line length) of an
// alpha mask, edges treated as transparent.
void boxBlur(std::vector<float>& values, int lines, int length, int lineStride, int step,
             int radius) {
  std::vector<float> line(static_cast<std::size_t>(length));
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    float* first = values.data() + static_cast<std::ptrdiff_t>(l) * lineStride;
    for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = first[i * step];
    float sum = 0;
    for (int i = 0; i <= std::min(radius, length - 1); ++i)
      sum += line[static_cast<std::size_t>(i)];
    for (int i = 0; i < length; ++i) {
      first[i * step] = sum * scale;
      const int entering = i + radius + 1;
      const int leaving = i - radius;
      if (entering < length) sum += line[static_cast<std::size_t>(entering)];
      if (leaving >= 0) sum -= line[static_cast<std::size_t>(leaving)];
    }
  }
}

}  // namespace

CardShadow::CardShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &QQuickItem::widthChanged, this, &CardShadow::reshape);
  connect(this, &QQuickItem::heightChanged, this, &CardShadow::reshape);
}

void CardShadow::setCornerRadius(qreal radius) {
  if (radius == cornerRadius_) return;
  cornerRadius_ = radius;
  reshape();
}

void CardShadow::setBlurRadius(qreal radius) {
  if (radius == blurRadius_) return;
  blurRadius_ = std::max<qreal>(radius, 0);
  reshape();
}

void CardShadow::setOffsetY(qreal offset) {
  if (offset == offsetY_) return;
  offsetY_ = offset;
  reshape();
}

void CardShadow::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  reshape();
}

qreal CardShadow::margin() const { return std::ceil(3 * blurRadius_ + std::abs(offsetY_)); }

void CardShadow::reshape() {
  cached_ = QImage();
  emit shapeChanged();
  update();
}

void CardShadow::paint(QPainter* painter) {
  const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const QSize pixels(static_cast<int>(std::ceil(width() * scale)),
                     static_cast<int>(std::ceil(height() * scale)));
  if (pixels.isEmpty()) return;
  if (cached_.size() != pixels) cached_ = render(pixels, scale);
  painter->drawImage(QRectF(0, 0, width(), height()), cached_);
}

QImage CardShadow::render(QSize pixels, qreal scale) const {
  QImage mask(pixels, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter shape(&mask);
    shape.setRenderHint(QPainter::Antialiasing);
    shape.scale(scale, scale);
    const qreal inset = margin();
    QPainterPath path;
    path.addRoundedRect(QRectF(inset, inset + offsetY_, width() - 2 * inset, height() - 2 * inset),
                        cornerRadius_, cornerRadius_);
    shape.fillPath(path, Qt::black);
  }

  const int w = pixels.width();
  const int h = pixels.height();
  std::vector<float> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const uchar* row = mask.constScanLine(y);
    for (int x = 0; x < w; ++x) alpha[static_cast<std::size_t>(y * w + x)] = row[x];
  }
  if (blurRadius_ > 0) {
    for (int width : boxWidths(blurRadius_ * scale)) {
      const int radius = (width - 1) / 2;
      boxBlur(alpha, h, w, w, 1, radius);
      boxBlur(alpha, w, h, 1, w, radius);
    }
  }

  QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
  const QRgb premultiplied = qPremultiply(color_.rgba());
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float coverage = std::clamp(alpha[static_cast<std::size_t>(y * w + x)], 0.0f, 255.0f);
      const auto weight = static_cast<int>(std::lround(coverage));
      row[x] = qRgba(qRed(premultiplied) * weight / 255, qGreen(premultiplied) * weight / 255,
                     qBlue(premultiplied) * weight / 255, qAlpha(premultiplied) * weight / 255);
    }
  }
  return shadow;
}

}  // namespace noeda::ui
