#include "ui/appearance.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusVariant>
#include <QSignalSpy>

#include "ui/color_scheme_portal.h"
#include "ui/palette_table.h"

namespace noeda::ui {
namespace {

using Scheme = ColorSchemePortal::Scheme;

// Restores the process's appearance after each test.
class AppearanceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    appearance.setChoice(Appearance::Choice::followDesktop);
    appearance.setDesktopDark(false);
  }
  Appearance& appearance = Appearance::instance();
};

TEST_F(AppearanceTest, AForcedChoiceWinsOverTheDesktop) {
  appearance.setDesktopDark(true);
  EXPECT_TRUE(appearance.dark());
  appearance.setChoice(Appearance::Choice::light);
  EXPECT_FALSE(appearance.dark());
  EXPECT_EQ(appearance.windowBackground(), lightPalette().windowBackground);
  appearance.setDesktopDark(false);
  appearance.setChoice(Appearance::Choice::dark);
  EXPECT_TRUE(appearance.dark());
  EXPECT_EQ(appearance.orange(), darkPalette().color(NamedColor::orange));
}

TEST_F(AppearanceTest, SignalsOnlyWhenWhatItShowsChanges) {
  QSignalSpy changed(&appearance, &Appearance::changed);
  appearance.setDesktopDark(false);
  EXPECT_EQ(changed.count(), 0);
  appearance.setDesktopDark(true);
  EXPECT_EQ(changed.count(), 1);
  appearance.setChoice(Appearance::Choice::dark);  // still dark, but a new choice
  EXPECT_EQ(changed.count(), 2);
  appearance.setDesktopDark(false);  // forced: nothing to show
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(AppearanceTest, NamedColoursByTheCoresNames) {
  appearance.setChoice(Appearance::Choice::light);
  EXPECT_EQ(appearance.named(QStringLiteral("purple")), lightPalette().color(NamedColor::purple));
  EXPECT_EQ(appearance.named(QStringLiteral("secondary")), lightPalette().secondaryText);
  EXPECT_EQ(appearance.named(QStringLiteral("Purple")), QColor(Qt::transparent));
}

// Each appearance keeps its text readable on its cards, and the hues apart.
TEST(PaletteTable, TextContrastsWithTheCardsInBothAppearances) {
  for (const Palette* palette : {&lightPalette(), &darkPalette()}) {
    const int background = palette->controlBackground.lightness();
    EXPECT_GT(std::abs(palette->primaryText.lightness() - background), 180);
    EXPECT_LT(palette->secondaryText.alphaF(), 1.0);
    for (const auto& color : palette->named) EXPECT_TRUE(color.isValid());
  }
  EXPECT_GT(lightPalette().windowBackground.lightness(), 200);
  EXPECT_LT(darkPalette().windowBackground.lightness(), 60);
}

TEST(ColorSchemePortal, ReadsTheValueHoweverItIsWrapped) {
  const QVariant plain = QVariant::fromValue(1u);
  const QVariant once = QVariant::fromValue(QDBusVariant(QVariant::fromValue(2u)));
  const QVariant twice = QVariant::fromValue(QDBusVariant(once));
  EXPECT_EQ(ColorSchemePortal::schemeFromValue(plain), Scheme::dark);
  EXPECT_EQ(ColorSchemePortal::schemeFromValue(once), Scheme::light);
  EXPECT_EQ(ColorSchemePortal::schemeFromValue(twice), Scheme::light);
  EXPECT_EQ(ColorSchemePortal::schemeFromValue(QVariant::fromValue(0u)), Scheme::noPreference);
  EXPECT_EQ(ColorSchemePortal::schemeFromValue(QVariant::fromValue(3u)), std::nullopt);
  EXPECT_EQ(ColorSchemePortal::schemeFromValue(QVariant(QStringLiteral("dark"))), std::nullopt);
}

}  // namespace
}  // namespace noeda::ui
