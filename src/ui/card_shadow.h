#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace noeda::ui {

// The soft shadow under a card: a rounded rectangle of `color`, moved
// `offsetY` down and blurred by `blurRadius`, painted on the CPU because the
// software scene graph drops shader effects. The item extends `margin`
// beyond the card on every side, room for the blur and the offset.
class CardShadow : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
  Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shapeChanged)
  Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY shapeChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
  Q_PROPERTY(qreal margin READ margin NOTIFY shapeChanged)

 public:
  explicit CardShadow(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal radius);
  qreal blurRadius() const { return blurRadius_; }
  void setBlurRadius(qreal radius);
  qreal offsetY() const { return offsetY_; }
  void setOffsetY(qreal offset);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  qreal margin() const;

 signals:
  void shapeChanged();

 private:
  QImage render(QSize pixels, qreal scale) const;
  void reshape();

  qreal cornerRadius_ = 10;
  qreal blurRadius_ = 3;
  qreal offsetY_ = 1;
  QColor color_ = QColor(0, 0, 0, 18);  // black at 7 %
  QImage cached_;
};

}  // namespace noeda::ui
