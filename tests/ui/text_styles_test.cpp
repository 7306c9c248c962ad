#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>

#include "ui/ui_fonts.h"

namespace noeda::ui {
namespace {

QFont fontOf(const QString& family, QFont::Weight weight) {
  QFont font(family);
  font.setPixelSize(32);
  font.setWeight(weight);
  return font;
}

constexpr QFont::Weight weightsInUse[] = {QFont::Normal, QFont::Medium, QFont::DemiBold,
                                          QFont::Bold};

// Counts change under the reader's eyes; figures of one width keep them
// from jittering, and Qt 6.4 cannot ask a font for tabular figures.
TEST(TextFonts, FiguresAreOfOneWidthInEveryWeight) {
  for (const auto& family : {textFamily, monospacedFamily}) {
    for (auto weight : weightsInUse) {
      const QFontMetricsF metrics(fontOf(family, weight));
      EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("1111")),
                       metrics.horizontalAdvance(QStringLiteral("0000")))
          << family.toStdString() << " weight " << weight;
    }
  }
}

TEST(TextFonts, EveryWeightInUseHasAFaceOfItsOwn) {
  for (const auto& family : {textFamily, monospacedFamily}) {
    for (auto weight : weightsInUse) {
      const QFontInfo info(fontOf(family, weight));
      EXPECT_EQ(info.family(), family);
      EXPECT_EQ(info.weight(), weight)
          << family.toStdString() << " " << info.styleName().toStdString();
    }
  }
}

TEST(TextFonts, TheMonospacedDesignIsFixedPitch) {
  const QFontMetricsF metrics(fontOf(monospacedFamily, QFont::Normal));
  EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
                   metrics.horizontalAdvance(QStringLiteral("MMMM")));
}

}  // namespace
}  // namespace noeda::ui
