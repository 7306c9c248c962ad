#include "platform/qt/status_icon_images.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRect>

#include "platform/qt/brain_icon_renderer.h"
#include "platform/qt/icon_font.h"
#include "platform/qt/status_icon_theme.h"
#include "status_item_bus.h"

namespace noeda {
namespace {

// The smallest rectangle holding every pixel that is not transparent.
QRect ink(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

class StatusIconImagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::ensureTestApplication(); }
  void SetUp() override {
    if (!QFileInfo::exists(iconFontFile)) {
      GTEST_SKIP() << "needs " << iconFontFile
                   << " (Debian package fonts-material-design-icons-iconfont)";
    }
  }
};

TEST_F(StatusIconImagesTest, BrainIsOneGlyphInsideEverySize) {
  StatusIconImages images({QColor(255, 149, 0), QColor(255, 59, 48)});
  const auto& red = images.images(StatusIcon::red);
  ASSERT_EQ(red.size(), StatusIconImages::sizes.size());
  for (std::size_t index = 0; index < red.size(); ++index) {
    const int size = StatusIconImages::sizes[index];
    SCOPED_TRACE(size);
    ASSERT_EQ(red[index].size(), QSize(size, size));
    // The ligature draws one square glyph with a margin; the word itself,
    // had the font not shaped it, would run off both sides.
    const QRect box = ink(red[index]);
    EXPECT_GE(box.height(), size * 6 / 10);
    EXPECT_GE(box.width(), size * 6 / 10);
    EXPECT_FALSE(box.left() == 0 && box.right() == size - 1);
  }
  int opaque = 0;
  for (int y = 0; y < red[1].height(); ++y) {
    for (int x = 0; x < red[1].width(); ++x) {
      const QRgb pixel = red[1].pixel(x, y);
      if (qAlpha(pixel) < 255) continue;
      ++opaque;
      ASSERT_EQ(pixel, QColor(255, 59, 48).rgb()) << x << "," << y;
    }
  }
  EXPECT_GT(opaque, 22 * 22 / 8);
  EXPECT_TRUE(images.images(StatusIcon::none).empty());
  // Kept once made.
  EXPECT_EQ(&images.images(StatusIcon::red), &red);
}

TEST(StatusIconThemeTest, BuildTreeHoldsTheSymbolicIcon) {
  const QString folder = statusIconThemeFolder();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(folder + "/hicolor/scalable/status/" + statusIconName + ".svg"));
}

}  // namespace
}  // namespace noeda
