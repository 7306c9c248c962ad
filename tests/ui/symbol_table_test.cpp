#include "ui/symbol_table.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <string>

#include "model/token_type.h"
#include "tracking/work_mode.h"
#include "ui/ui_fonts.h"

namespace noeda::ui {
namespace {

// Every symbol name the views, the status item and the modes use.
constexpr std::string_view namesInUse[] = {
    "arrow.down.circle.fill",
    "arrow.left.arrow.right",
    "arrow.triangle.2.circlepath",
    "arrow.up.circle.fill",
    "bolt.fill",
    "book",
    "brain.head.profile",
    "bubble.left.and.bubble.right",
    "calendar",
    "calendar.badge.clock",
    "calendar.badge.exclamationmark",
    "chart.bar",
    "chart.line.uptrend.xyaxis",
    "checkmark.circle.fill",
    "chevron.left.forwardslash.chevron.right",
    "chevron.right",
    "circle.dotted",
    "cpu",
    "crown.fill",
    "desktopcomputer",
    "doc.on.clipboard.fill",
    "exclamationmark.circle.fill",
    "folder.fill",
    "globe",
    "keyboard",
    "memorychip",
    "moon",
    "music.note",
    "pencil",
    "safari",
    "slider.horizontal.3",
    "sparkles",
    "square.and.arrow.up",
    "star.fill",
    "target",
    "thermometer",
    "video",
};

// The glyphs the icon font shapes the text into: one glyph, not the
// letters, when the font has a ligature of that name.
QList<quint32> shapedGlyphs(const QString& text) {
  QFont font(symbolFamily);
  font.setPixelSize(24);
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QList<quint32> glyphs;
  for (const auto& run : layout.glyphRuns()) {
    EXPECT_EQ(run.rawFont().familyName(), symbolFamily) << text.toStdString();
    glyphs += run.glyphIndexes();
  }
  return glyphs;
}

TEST(SymbolTable, EveryNameInUseHasAnEntry) {
  for (auto name : namesInUse) EXPECT_TRUE(ligatureFor(name).has_value()) << name;
  EXPECT_EQ(symbolTable().size(), std::size(namesInUse));
}

TEST(SymbolTable, TheCoresSymbolsHaveEntries) {
  for (auto type : allTokenTypes)
    EXPECT_TRUE(ligatureFor(symbol(type)).has_value()) << symbol(type);
  for (auto mode : allWorkModes) EXPECT_TRUE(ligatureFor(symbol(mode)).has_value()) << symbol(mode);
}

TEST(SymbolTable, EveryLigatureIsOneRealGlyphOfTheIconFont) {
  for (const auto& [name, ligature] : symbolTable()) {
    const auto glyphs = shapedGlyphs(QString::fromUtf8(ligature.data(), ligature.size()));
    ASSERT_EQ(glyphs.size(), 1) << name << " -> " << ligature << " is not a ligature of the font";
    EXPECT_NE(glyphs.front(), 0u) << name << " -> " << ligature;
  }
}

TEST(SymbolTable, AMadeUpLigatureIsCaughtAsLetters) {
  EXPECT_GT(shapedGlyphs(QStringLiteral("no_such_symbol")).size(), 1);
}

TEST(SymbolTable, NamesTheCoreChoseByMeaning) {
  EXPECT_EQ(ligatureFor("brain.head.profile"), "psychology");
  EXPECT_EQ(ligatureFor("sparkles"), "auto_awesome");
  EXPECT_EQ(ligatureFor("memorychip"), "memory");
  EXPECT_EQ(ligatureFor("crown.fill"), "emoji_events");
  EXPECT_EQ(ligatureFor("no.such.symbol"), std::nullopt);
  EXPECT_EQ(ligatureFor(""), std::nullopt);
}

}  // namespace
}  // namespace noeda::ui
