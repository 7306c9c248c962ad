#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QQuickItem>

#include "ui/shadow_tile.h"

namespace noeda::ui {

// The soft shadow under a card, drawn on the CPU because the software scene
// graph drops shader effects. The item extends `margin` beyond the card on
// every side, room for the blur and the offset. Every card of a shape
// shares one small tile, stretched along its middle: a shadow as large as
// its card would cost each card a full-size image.
class CardShadow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
  Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shapeChanged)
  Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY shapeChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
  Q_PROPERTY(qreal margin READ margin NOTIFY shapeChanged)

 public:
  explicit CardShadow(QQuickItem* parent = nullptr);

  qreal cornerRadius() const { return shape_.cornerRadius; }
  void setCornerRadius(qreal radius);
  qreal blurRadius() const { return shape_.blurRadius; }
  void setBlurRadius(qreal radius);
  qreal offsetY() const { return shape_.offsetY; }
  void setOffsetY(qreal offset);
  QColor color() const { return shape_.color; }
  void setColor(const QColor& color);
  qreal margin() const { return shape_.margin(); }

 signals:
  void shapeChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  void reshape();

  ShadowShape shape_;
};

}  // namespace noeda::ui
