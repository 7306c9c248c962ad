#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <array>

namespace noeda::ui {

// A card's soft shadow: a rounded rectangle of `color`, moved `offsetY`
// down and blurred by `blurRadius` (the Gaussian's standard deviation, as
// design tools read it).
struct ShadowShape {
  qreal cornerRadius = 10;
  qreal blurRadius = 3;
  qreal offsetY = 1;
  QColor color = QColor(0, 0, 0, 18);  // black at 7 %

  // Room beyond the card on every side for the blur and the offset.
  qreal margin() const;
  bool operator==(const ShadowShape&) const = default;
};

// The shadow of a card, drawn whole into an image of `points` (the card
// plus the margin on every side) at `scale` pixels per point.
QImage drawShadow(const ShadowShape& shape, QSizeF points, qreal scale);

// Along the straight middle of its sides a shadow is the same in every row
// and column, so a small card's shadow serves any larger card: its corners
// as they are, its centre row and column stretched. A tile is that small
// shadow, `border` pixels on every side of a one-pixel centre.
struct ShadowTile {
  QImage image;
  int border = 0;
  qreal scale = 1;
};
ShadowTile shadowTile(const ShadowShape& shape, qreal scale);

// Where the nine pieces of a tile go in an item of `points`: source
// rectangles in the tile's pixels, targets in the item's points. Empty
// when the item is no larger than the tile, which is then drawn whole.
struct ShadowSlice {
  QRectF source;
  QRectF target;
};
using ShadowSlices = std::array<ShadowSlice, 9>;
bool tileFits(const ShadowTile& tile, QSizeF points);
ShadowSlices shadowSlices(const ShadowTile& tile, QSizeF points);

}  // namespace noeda::ui
