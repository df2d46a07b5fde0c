// Frame composition: transparency, the disposals, and whole animations checked
// against ImageMagick's coalesced frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/gifcompose.h"
#include "foundation/gifdecoder.h"
#include "tests/foundation/gif_fixtures.h"

using bax::GifComposer;
using bax::GifPicture;
using giffix::Frame;
using giffix::Gif;

namespace {

// Pixels are packed as 0xAARRGGBB with full alpha, the same packing the ImageMagick comparison
// builds from RGBA bytes further down.
constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// A failed decode only marks the test failed; the empty picture is still returned, and the checks
// after it fail on its contents.
GifPicture DecodeOrDie(const std::string& bytes) {
  GifPicture pic;
  EXPECT_TRUE(bax::DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic));
  return pic;
}

// Sets the control flag as well as the transparency fields, so transparency and disposal both
// reach the built frame.
Frame Transparent(Frame f, int index, int disposal = 0) {
  f.control = true;
  f.transparent = true;
  f.transparent_index = index;
  f.disposal = disposal;
  return f;
}

Frame WithDisposal(Frame f, int disposal) {
  f.control = true;
  f.disposal = disposal;
  return f;
}

// Row y of the picture as colours, with '.' for a transparent pixel.
std::string Row(const GifComposer& c, int y) {
  std::string s;
  for (int x = 0; x < c.Width(); ++x) {
    const size_t i = static_cast<size_t>(y) * c.Width() + x;
    // A masked pixel prints '.' whatever its colour, so the check above is what makes sure the
    // composer leaves black under a hole.
    if (c.HasMask() && c.Mask()[i]) {
      EXPECT_EQ(c.Picture()[i], kBlack) << "a transparent pixel is black underneath";
      s += '.';
      continue;
    }
    // Any other value prints '?', so a wrong colour fails the whole-row comparison.
    switch (c.Picture()[i]) {
      case kBlack: s += 'k'; break;
      case kRed: s += 'r'; break;
      case kGreen: s += 'g'; break;
      case kBlue: s += 'b'; break;
      default: s += '?';
    }
  }
  return s;
}

TEST(GifComposer, TransparentPixelsKeepWhatIsThere) {
  // Frame 1 paints red over the left half; frame 2 is green with a transparent hole.
  Frame a = Transparent(giffix::Solid(0, 0, 2, 1, 1), 0);
  // Frame 2 covers x = 1..3 with pixels {3, 2, 3}. Index 3 is its transparent index, so x = 1
  // keeps red and x = 3 stays clear, which gives "rrg.".
  Frame b = Transparent(giffix::Solid(1, 0, 3, 1, 2), 3);
  b.pixels = {3, 2, 3};
  const GifPicture pic = DecodeOrDie(Gif("89a", 4, 1, giffix::Rgbk(), {a, b}));
  GifComposer c;
  c.Reset(pic);
  // The mask exists straight after Reset, before any drawing, and every pixel starts clear.
  ASSERT_TRUE(c.HasMask());
  EXPECT_EQ(Row(c, 0), "....");
  c.Draw(pic, 0);
  EXPECT_EQ(Row(c, 0), "rr..");
  c.Dispose(pic, 0);  // disposal 0 changes nothing
  c.Draw(pic, 1);
  EXPECT_EQ(Row(c, 0), "rrg.");
}

TEST(GifComposer, OpaqueFramesAndTheDisposals) {
  const Frame base = giffix::Solid(0, 0, 4, 2, 3);  // blue everywhere
  struct Case {
    int disposal;
    const char* after_dispose_row0;
  };
  // The second frame is red over the middle of row 0, then disposed of.
  for (const Case& k : {Case{0, "brrb"}, Case{1, "brrb"}, Case{2, "bkkb"}, Case{3, "bbbb"}}) {
    SCOPED_TRACE(k.disposal);
    const Frame mid = WithDisposal(giffix::Solid(1, 0, 2, 1, 1), k.disposal);
    const GifPicture pic = DecodeOrDie(Gif("89a", 4, 2, giffix::Rgbk(), {base, mid}));
    GifComposer c;
    c.Reset(pic);
    // No frame is transparent, so the canvas has no mask and starts black.
    EXPECT_FALSE(c.HasMask());
    c.Draw(pic, 0);
    c.Draw(pic, 1);
    EXPECT_EQ(Row(c, 0), "brrb");
    c.Dispose(pic, 1);
    EXPECT_EQ(Row(c, 0), k.after_dispose_row0);
    EXPECT_EQ(Row(c, 1), "bbbb");
  }
}

TEST(GifComposer, DisposalsWithAMask) {
  // A transparent first frame (red dot), then an opaque green frame over the
  // right half, disposed of by 2 (back to transparent) or 3 (back to the dot).
  Frame a = Transparent(giffix::Solid(0, 0, 4, 1, 0), 0);
  a.pixels = {0, 0, 1, 0};
  for (int disposal : {2, 3}) {
    const Frame b = WithDisposal(giffix::Solid(2, 0, 2, 1, 2), disposal);
    const GifPicture pic = DecodeOrDie(Gif("89a", 4, 1, giffix::Rgbk(), {a, b}));
    GifComposer c;
    c.Reset(pic);
    c.Draw(pic, 0);
    EXPECT_EQ(Row(c, 0), "..r.");
    c.Draw(pic, 1);
    EXPECT_EQ(Row(c, 0), "..gg");
    c.Dispose(pic, 1);
    // With a mask, disposal 2 makes the rectangle transparent again rather than black.
    EXPECT_EQ(Row(c, 0), disposal == 2 ? "...." : "..r.");
  }
}

TEST(GifComposer, Version87aDrawsOpaque) {
  const Frame a = Transparent(giffix::Solid(0, 0, 2, 1, 0), 0);
  // Version 87a ignores the transparent index, so index 0 draws as opaque black and no mask is
  // made.
  const GifPicture pic = DecodeOrDie(Gif("87a", 2, 1, giffix::Rgbk(), {a}));
  GifComposer c;
  c.Reset(pic);
  c.Draw(pic, 0);
  EXPECT_FALSE(c.HasMask());
  EXPECT_EQ(Row(c, 0), "kk");
}

TEST(GifComposer, OutOfRangeFramesChangeNothing) {
  const GifPicture pic = DecodeOrDie(Gif("89a", 2, 1, giffix::Rgbk(), {giffix::Solid(0, 0, 2, 1, 1)}));
  GifComposer c;
  c.Reset(pic);
  // Indices -1, 1 and 5 all fall outside this one-frame picture.
  for (int f : {-1, 1, 5}) {
    c.Draw(pic, f);
    c.Dispose(pic, f);
  }
  EXPECT_EQ(Row(c, 0), "kk");
  c.Dispose(pic, 0);  // disposed of before it was ever drawn
  EXPECT_EQ(Row(c, 0), "kk");
}

// ImageMagick's coalesced frames as RGBA bytes, or empty when it is not installed.
std::string Coalesced(const std::string& path) {
  // Standard error is discarded. A missing convert therefore gives empty output rather than a null
  // pipe, and the caller skips the test on empty output.
  const std::string cmd = "convert '" + path + "' -coalesce -depth 8 RGBA:- 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class Animation : public ::testing::TestWithParam<const char*> {};

TEST_P(Animation, EveryFrameAsImageMagickCoalescesIt) {
  const std::string path = std::string(BAX_TEST_DATA) + "/gif/" + GetParam();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const GifPicture pic = DecodeOrDie(bytes);
  const std::string want = Coalesced(path);
  if (want.empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const size_t frame_bytes = static_cast<size_t>(pic.width) * pic.height * 4;
  // Each frame is width × height × 4 bytes; a 100×50 picture gives 20000 bytes per frame.
  ASSERT_EQ(want.size(), frame_bytes * pic.frames.size());

  GifComposer c;
  c.Reset(pic);
  // Clear mask pixels count as transparent only when the first frame is transparent.
  const bool masked = pic.frames[0].transparent;
  for (size_t f = 0; f < pic.frames.size(); ++f) {
    // The composer goes through the frames as a player would: it disposes of frame f-1, then draws
    // frame f.
    if (f > 0) c.Dispose(pic, static_cast<int>(f) - 1);
    c.Draw(pic, static_cast<int>(f));
    int bad = 0;
    for (size_t i = 0; i < c.Picture().size(); ++i) {
      const auto* px = reinterpret_cast<const uint8_t*>(want.data() + f * frame_bytes + i * 4);
      const bool clear = masked && c.HasMask() && c.Mask()[i];
      // A pixel with ImageMagick alpha 0 must be clear here. Any other pixel must be unmasked and
      // have the same colour.
      if (px[3] == 0) {
        bad += !clear;
      } else {
        const uint32_t rgb = 0xFF000000u | px[0] << 16 | px[1] << 8 | px[2];
        bad += clear || c.Picture()[i] != rgb;
      }
    }
    EXPECT_EQ(bad, 0) << "frame " << f + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(DebianPictures, Animation,
                         ::testing::Values("colorbox-loading.gif", "jstree-throbber.gif", "qt-spinner.gif"));

}  // namespace
