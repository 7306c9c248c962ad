#include "ui/shadow_tile.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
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

qreal ShadowShape::margin() const { return std::ceil(3 * blurRadius + std::abs(offsetY)); }

QImage drawShadow(const ShadowShape& shape, QSizeF points, qreal scale) {
  const QSize pixels(static_cast<int>(std::ceil(points.width() * scale)),
                     static_cast<int>(std::ceil(points.height() * scale)));
  if (pixels.isEmpty()) return {};
  QImage mask(pixels, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const qreal inset = shape.margin();
    QPainterPath path;
    path.addRoundedRect(QRectF(inset, inset + shape.offsetY, points.width() - 2 * inset,
                               points.height() - 2 * inset),
                        shape.cornerRadius, shape.cornerRadius);
    painter.fillPath(path, Qt::black);
  }

  const int w = pixels.width();
  const int h = pixels.height();
  std::vector<float> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const uchar* row = mask.constScanLine(y);
    for (int x = 0; x < w; ++x) alpha[static_cast<std::size_t>(y * w + x)] = row[x];
  }
  if (shape.blurRadius > 0) {
    for (int width : boxWidths(shape.blurRadius * scale)) {
      const int radius = (width - 1) / 2;
      boxBlur(alpha, h, w, w, 1, radius);
      boxBlur(alpha, w, h, 1, w, radius);
    }
  }

  QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
  const QRgb premultiplied = qPremultiply(shape.color.rgba());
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

ShadowTile shadowTile(const ShadowShape& shape, qreal scale) {
  // The centre lies past the corner's curve and past the blur's reach from
  // the card's ends, the offset included, with a pixel to spare.
  const qreal border = shape.margin() + shape.cornerRadius + std::ceil(3 * shape.blurRadius) +
                       std::abs(shape.offsetY) + 1;
  ShadowTile tile;
  tile.border = static_cast<int>(std::ceil(border * scale));
  tile.scale = scale;
  const qreal side = (2 * tile.border + 1) / scale;
  tile.image = drawShadow(shape, QSizeF(side, side), scale);
  return tile;
}

bool tileFits(const ShadowTile& tile, QSizeF points) {
  const qreal side = (2 * tile.border + 1) / tile.scale;
  return points.width() >= side && points.height() >= side;
}

ShadowSlices shadowSlices(const ShadowTile& tile, QSizeF points) {
  const qreal border = tile.border / tile.scale;
  const std::array<qreal, 4> sourceX{0, qreal(tile.border), qreal(tile.border + 1),
                                     qreal(2 * tile.border + 1)};
  const std::array<qreal, 4> targetX{0, border, points.width() - border, points.width()};
  const std::array<qreal, 4> targetY{0, border, points.height() - border, points.height()};
  ShadowSlices slices;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      slices[row * 3 + column] = {QRectF(QPointF(sourceX[column], sourceX[row]),
                                         QPointF(sourceX[column + 1], sourceX[row + 1])),
                                  QRectF(QPointF(targetX[column], targetY[row]),
                                         QPointF(targetX[column + 1], targetY[row + 1]))};
    }
  }
  return slices;
}

}  // namespace noeda::ui
