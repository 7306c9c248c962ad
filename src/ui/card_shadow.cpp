#include "ui/card_shadow.h"

#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <algorithm>
#include <memory>
#include <vector>

namespace noeda::ui {
namespace {

// The tiles made so far, one per shape and scale: a popover has one or two.
ShadowTile sharedTile(const ShadowShape& shape, qreal scale) {
  struct Entry {
    ShadowShape shape;
    ShadowTile tile;
  };
  static QMutex mutex;  // each window may render on a thread of its own
  static std::vector<Entry> tiles;
  const QMutexLocker lock(&mutex);
  for (const Entry& entry : tiles) {
    if (entry.shape == shape && entry.tile.scale == scale) return entry.tile;
  }
  if (tiles.size() >= 4) tiles.erase(tiles.begin());
  tiles.push_back({shape, shadowTile(shape, scale)});
  return tiles.back().tile;
}

// The pieces of one shadow over the texture they share, which this node owns.
class ShadowNode : public QSGNode {
 public:
  std::unique_ptr<QSGTexture> texture;
  ShadowShape shape;
  qreal scale = 0;
  QSizeF wholeSize;  // empty while the tile is stretched

  QSGImageNode* piece(QQuickWindow* window, int index) {
    while (childCount() <= index) {
      QSGImageNode* node = window->createImageNode();
      node->setOwnsTexture(false);
      node->setFiltering(QSGTexture::Nearest);
      appendChildNode(node);
    }
    return static_cast<QSGImageNode*>(childAtIndex(index));
  }
  void keepPieces(int count) {
    while (childCount() > count) {
      QSGNode* last = lastChild();
      removeChildNode(last);
      delete last;
    }
  }
};

}  // namespace

CardShadow::CardShadow(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
  connect(this, &QQuickItem::widthChanged, this, &QQuickItem::update);
  connect(this, &QQuickItem::heightChanged, this, &QQuickItem::update);
}

void CardShadow::setCornerRadius(qreal radius) {
  if (radius == shape_.cornerRadius) return;
  shape_.cornerRadius = radius;
  reshape();
}

void CardShadow::setBlurRadius(qreal radius) {
  radius = std::max<qreal>(radius, 0);
  if (radius == shape_.blurRadius) return;
  shape_.blurRadius = radius;
  reshape();
}

void CardShadow::setOffsetY(qreal offset) {
  if (offset == shape_.offsetY) return;
  shape_.offsetY = offset;
  reshape();
}

void CardShadow::setColor(const QColor& color) {
  if (color == shape_.color) return;
  shape_.color = color;
  reshape();
}

void CardShadow::reshape() {
  emit shapeChanged();
  update();
}

QSGNode* CardShadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  const QSizeF points(width(), height());
  if (points.isEmpty() || window() == nullptr) {
    delete old;
    return nullptr;
  }
  auto* node = static_cast<ShadowNode*>(old);
  if (node == nullptr) node = new ShadowNode;
  const qreal scale = window()->effectiveDevicePixelRatio();
  const ShadowTile tile = sharedTile(shape_, scale);
  const bool stretched = tileFits(tile, points);
  const QSizeF wholeSize = stretched ? QSizeF() : points;
  if (!node->texture || node->shape != shape_ || node->scale != scale ||
      node->wholeSize != wholeSize) {
    const QImage image = stretched ? tile.image : drawShadow(shape_, points, scale);
    node->texture.reset(window()->createTextureFromImage(image));
    node->shape = shape_;
    node->scale = scale;
    node->wholeSize = wholeSize;
  }

  if (stretched) {
    const ShadowSlices slices = shadowSlices(tile, points);
    for (int index = 0; index < static_cast<int>(slices.size()); ++index) {
      QSGImageNode* piece = node->piece(window(), index);
      piece->setTexture(node->texture.get());
      piece->setSourceRect(slices[static_cast<std::size_t>(index)].source);
      piece->setRect(slices[static_cast<std::size_t>(index)].target);
    }
    node->keepPieces(static_cast<int>(slices.size()));
  } else {
    QSGImageNode* piece = node->piece(window(), 0);
    piece->setTexture(node->texture.get());
    piece->setSourceRect(QRectF(QPointF(), node->texture->textureSize()));
    piece->setRect(QRectF(QPointF(), points));
    node->keepPieces(1);
  }
  return node;
}

}  // namespace noeda::ui
