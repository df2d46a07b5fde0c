#include "platform/fonts.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

TEST(Fonts, FormFacesBecomeDebianFaces) {
  EXPECT_EQ(platform::SubstituteFace(QString::fromUtf8("굴림체")), "NanumGothicCoding");
  EXPECT_EQ(platform::SubstituteFace("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(platform::SubstituteFace("Arial"), "Liberation Sans");
  EXPECT_EQ(platform::SubstituteFace("MS Sans Serif"), "Liberation Sans");
  EXPECT_EQ(platform::SubstituteFace("NanumGothic"), "NanumGothic");
}

TEST(Fonts, PointsBecomePixelsAt96Dpi) {
  EXPECT_EQ(platform::PointsToPixels(9), 12);
  EXPECT_EQ(platform::PointsToPixels(10), 13);
  EXPECT_EQ(platform::PointsToPixels(12), 16);
}

TEST(Fonts, AFontMadeWithAFormFaceResolvesToTheKoreanFace) {
  QFont f = platform::MakeFont(QString::fromUtf8("굴림체"), 12);
  EXPECT_EQ(f.pixelSize(), 12);
  EXPECT_EQ(QFontInfo(f).family(), "NanumGothicCoding");
  platform::InstallFontSubstitutions();
  QFont g(QString::fromUtf8("굴림체"));
  EXPECT_EQ(QFontInfo(g).family(), "NanumGothicCoding");
}

}  // namespace
