#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "ui/appearance.h"
#include "ui/saved_render.h"
#include "ui/shadow_tile.h"

namespace noeda::ui {
namespace {

// A card with a caption on the window background, as the dashboard shows it.
constexpr auto cardScene = R"(
import QtQuick
import Noeda
Window {
    width: 220; height: 110
    color: Appearance.windowBackground
    Card {
        x: 20; y: 20; width: 180; height: 70
        SectionLabel { title: "BREAKDOWN"; icon: "chart.bar" }
    }
}
)";

// Renders the scene in an appearance; saved as a PNG too when
// NOEDA_UI_RENDER_DIR names a folder, for a person to look at.
QImage renderCard(Appearance::Choice choice, const char* name) {
  Appearance::instance().setChoice(choice);
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(cardScene, QUrl());
  std::unique_ptr<QObject> object(component.create());
  EXPECT_TRUE(object) << component.errorString().toStdString();
  auto* window = qobject_cast<QQuickWindow*>(object.get());
  if (!window) return {};
  window->show();
  QImage image = window->grabWindow();
  test::keepForLooking(image, QString::fromUtf8(name));
  Appearance::instance().setChoice(Appearance::Choice::followDesktop);
  return image;
}

int darkness(const QImage& image, int x, int y) { return 255 - image.pixelColor(x, y).lightness(); }

TEST(CardLook, TheShadowFallsBelowTheCardAndFadesOut) {
  for (auto [choice, name] : {std::pair{Appearance::Choice::light, "card-light.png"},
                              std::pair{Appearance::Choice::dark, "card-dark.png"}}) {
    const QImage image = renderCard(choice, name);
    ASSERT_FALSE(image.isNull());
    const Palette& palette = choice == Appearance::Choice::dark ? darkPalette() : lightPalette();
    const int middle = 110;
    // Card from y 20 to 90: the shadow shows most just below it.
    EXPECT_GT(darkness(image, middle, 91), darkness(image, middle, 18)) << name;
    EXPECT_GT(darkness(image, middle, 91), darkness(image, middle, 100)) << name;
    EXPECT_EQ(image.pixelColor(middle, 105).rgb(), palette.windowBackground.rgb()) << name;
    EXPECT_EQ(image.pixelColor(middle, 80).rgb(), palette.controlBackground.rgb()) << name;
    // Rounded corners: the very corner shows the window, not the card.
    EXPECT_NE(image.pixelColor(20, 20).rgb(), palette.controlBackground.rgb()) << name;
  }
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return largest;
}

TEST(CardLook, AStretchedTileDrawsTheSameShadowAsOneDrawnWhole) {
  const ShadowShape shape;
  const QSizeF card(300, 140);
  for (const qreal scale : {1.0, 1.5, 2.0}) {
    const ShadowTile tile = shadowTile(shape, scale);
    ASSERT_TRUE(tileFits(tile, card)) << scale;
    QImage stretched(QSize(qRound(card.width() * scale), qRound(card.height() * scale)),
                     QImage::Format_ARGB32_Premultiplied);
    stretched.fill(Qt::transparent);
    stretched.setDevicePixelRatio(scale);
    {
      QPainter painter(&stretched);
      for (const ShadowSlice& slice : shadowSlices(tile, card)) {
        painter.drawImage(slice.target, tile.image, slice.source);
      }
    }
    stretched.setDevicePixelRatio(1);
    const QImage whole = drawShadow(shape, card, scale);
    ASSERT_EQ(whole.size(), stretched.size()) << scale;
    EXPECT_LE(largestDifference(whole, stretched), 1) << scale;
    // The tile is small: a card's shadow no longer costs an image of its size.
    EXPECT_LT(tile.image.width() * tile.image.height(), whole.width() * whole.height() / 4);
  }
  // A card narrower than the tile gets its shadow drawn whole.
  EXPECT_FALSE(tileFits(shadowTile(shape, 1), QSizeF(40, 300)));
}

}  // namespace
}  // namespace noeda::ui
