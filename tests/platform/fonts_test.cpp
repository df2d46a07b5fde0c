/*
 * Checks the font layer: SubstituteFace maps face names to installed families, MakeFont builds a
 * QFont from a face and a size, and PointsToPixels converts at 96 dpi. Most checks resolve through
 * QFontInfo or real glyph runs, so they hold only where the named families are installed.
 */
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

TEST(Fonts, FormFacesBecomeDebianFaces) {
  EXPECT_EQ(platform::SubstituteFace(QString::fromUtf8("굴림체")), "NanumGothicCoding");
  EXPECT_EQ(platform::SubstituteFace("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(platform::SubstituteFace("Arial"), "Liberation Sans");
  EXPECT_EQ(platform::SubstituteFace("MS Sans Serif"), "Liberation Sans");
  // A name that is already a target family maps to itself.
  EXPECT_EQ(platform::SubstituteFace("NanumGothic"), "NanumGothic");
  EXPECT_EQ(platform::SubstituteFace("MS Serif"), "Liberation Serif");
  EXPECT_EQ(platform::SubstituteFace("Impact"), "Liberation Sans Narrow");
}

TEST(Fonts, TheNarrowFaceIsNarrowerThanTheSerifFace) {
  // The board's three-digit numbers are fitted with the narrow face.
  QFont narrow = platform::MakeFont("Impact", 20), serif = platform::MakeFont("MS Serif", 20);
  EXPECT_EQ(QFontInfo(narrow).family(), "Liberation Sans Narrow");
  // The narrow face must draw "000" in less width than the serif face at the same size.
  EXPECT_LT(QFontMetrics(narrow).horizontalAdvance("000"), QFontMetrics(serif).horizontalAdvance("000"));
}

TEST(Fonts, PointsBecomePixelsAt96Dpi) {
  // At 96 dpi a point is 96/72 pixels: 9 gives 12, 10 gives 13.33 and so 13, and 12 gives 16.
  EXPECT_EQ(platform::PointsToPixels(9), 12);
  EXPECT_EQ(platform::PointsToPixels(10), 13);
  EXPECT_EQ(platform::PointsToPixels(12), 16);
}

TEST(Fonts, AFontMadeWithAFormFaceResolvesToTheKoreanFace) {
  QFont f = platform::MakeFont(QString::fromUtf8("굴림체"), 12);
  // The size argument is taken as pixels, not points: 12 stays 12, where PointsToPixels(12) would
  // be 16.
  EXPECT_EQ(f.pixelSize(), 12);
  EXPECT_EQ(QFontInfo(f).family(), "NanumGothicCoding");
}

TEST(Fonts, AKoreanFacesLatinAndHangulAreDrawnInThatFace) {
  // A tab's "Bax 바둑": its Latin letters must not fall back to another face.
  for (const char* face : {"굴림체", "굴림"}) {
    const QFont f = platform::MakeFont(QString::fromUtf8(face), 23);
    SCOPED_TRACE(face);
    QTextLayout layout(QString::fromUtf8("Bax 바둑"), f);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.empty());
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : runs) {
      // A fallback face would appear as a separate run with another family, so every run must come
      // from the requested family.
      EXPECT_EQ(run.rawFont().familyName(), f.family());
      glyphs += run.glyphIndexes().size();
    }
    // B, a, x, the space and two syllables make 6 glyphs.
    EXPECT_EQ(glyphs, 6);
  }
}

}  // namespace
