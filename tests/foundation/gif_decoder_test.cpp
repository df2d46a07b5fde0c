// The GIF decoder against giflib on real files, and on hand-built files for the
// rules of its own: limits, damaged data and the extensions it reads.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "foundation/gifdecoder.h"
#include "tests/foundation/gif_fixtures.h"

using bax::DecodeGif;
using bax::GifPicture;
using bax::TGIFVersion;
using giffix::Frame;
using giffix::Gif;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string DataPath(const char* name) { return std::string(BAX_TEST_DATA) + "/gif/" + name; }

bool Decode(const std::string& bytes, GifPicture& pic, bool first_only = false) {
  bax::GifDecodeOptions opt;
  opt.first_image_only = first_only;
  return DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic, opt);
}

int GiflibLoopCount(const GifFileType* g) {
  for (int i = 0; i < g->ImageCount; ++i) {
    const SavedImage& s = g->SavedImages[i];
    for (int k = 0; k + 1 < s.ExtensionBlockCount; ++k) {
      const ExtensionBlock& e = s.ExtensionBlocks[k];
      if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(e.Bytes), 11) == "NETSCAPE2.0") {
        const ExtensionBlock& d = s.ExtensionBlocks[k + 1];
        if (d.ByteCount >= 3) return d.Bytes[1] | d.Bytes[2] << 8;
      }
    }
  }
  return 1;
}

class RealFile : public ::testing::TestWithParam<const char*> {};

TEST_P(RealFile, EveryFrameMatchesGiflib) {
  const std::string path = DataPath(GetParam());
  const std::string bytes = ReadFile(path);
  ASSERT_FALSE(bytes.empty()) << path;
  GifPicture pic;
  ASSERT_TRUE(Decode(bytes, pic));

  int err = 0;
  GifFileType* g = DGifOpenFileName(path.c_str(), &err);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(DGifSlurp(g), GIF_OK);
  const bool v89 = bytes[4] == '9';
  EXPECT_EQ(pic.version, v89 ? TGIFVersion::gvGIF89a : TGIFVersion::gvGIF87a);
  ASSERT_EQ(static_cast<int>(pic.frames.size()), g->ImageCount);
  EXPECT_EQ(pic.loop_count, GiflibLoopCount(g));
  int w = g->SWidth, h = g->SHeight;
  for (int i = 0; i < g->ImageCount; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const SavedImage& s = g->SavedImages[i];
    const bax::GifFrame& f = pic.frames[i];
    EXPECT_EQ(f.left, s.ImageDesc.Left);
    EXPECT_EQ(f.top, s.ImageDesc.Top);
    ASSERT_EQ(f.width, s.ImageDesc.Width);
    ASSERT_EQ(f.height, s.ImageDesc.Height);
    EXPECT_EQ(f.interlaced, s.ImageDesc.Interlace);
    w = std::max(w, f.left + f.width);
    h = std::max(h, f.top + f.height);

    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(g, i, &gcb);
    EXPECT_EQ(f.delay, gcb.DelayTime * 10);
    const int d = gcb.DisposalMode;
    EXPECT_EQ(f.disposal, d <= 1 || d == 3 ? d : 2);
    EXPECT_EQ(f.transparent, v89 && gcb.TransparentColor != NO_TRANSPARENT_COLOR);
    if (f.transparent) {
      EXPECT_EQ(f.transparent_index, gcb.TransparentColor);
    }

    const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : g->SColorMap;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(f.local_table, s.ImageDesc.ColorMap != nullptr);
    for (int c = 0; c < map->ColorCount; ++c) {
      EXPECT_EQ(f.colors[c], (bax::GifColor{map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue}))
          << "colour " << c;
    }
    const size_t n = static_cast<size_t>(f.width) * f.height;
    ASSERT_EQ(f.pixels.size(), n);
    EXPECT_TRUE(std::equal(f.pixels.begin(), f.pixels.end(), s.RasterBits)) << "pixels differ";
  }
  EXPECT_EQ(pic.width, w);
  EXPECT_EQ(pic.height, h);
  DGifCloseFile(g, &err);
}

// Partial rectangles, transparency and disposals 1 and 2; disposal 2 alone; partial
// rectangles with loop forever; interlaced and transparent; version 87a.
INSTANTIATE_TEST_SUITE_P(DebianPictures, RealFile,
                         ::testing::Values("colorbox-loading.gif", "jstree-throbber.gif", "qt-spinner.gif",
                                           "tk-tai-ku.gif", "tk-logoMed.gif"));

TEST(GifDecoder, HandBuiltFileMatchesGiflib) {
  // Local tables, interlacing, every disposal code, and enough pixels for the code
  // table to fill and clear.
  std::vector<Frame> frames;
  for (int k = 0; k < 8; ++k) {
    Frame f;
    f.left = k;
    f.top = 2 * k;
    f.width = 97;
    f.height = 61;
    f.control = true;
    f.disposal = k;
    f.delay = k * 7;
    f.transparent = k % 2;
    f.transparent_index = 3 * k;
    f.interlaced = k % 3 == 0;
    if (k % 2) {
      for (int c = 0; c < 64; ++c) f.local_table.insert(f.local_table.end(), {uint8_t(c * 4), uint8_t(255 - c), uint8_t(k)});
      f.min_bits = 6;
    }
    uint32_t seed = 99 + k;
    for (int i = 0; i < f.width * f.height; ++i) {
      seed = seed * 1103515245 + 12345;
      f.pixels.push_back(static_cast<uint8_t>((i / 7 + (seed >> 28)) % (k % 2 ? 64 : 256)));
    }
    frames.push_back(f);
  }
  std::vector<uint8_t> global;
  for (int c = 0; c < 256; ++c) global.insert(global.end(), {uint8_t(c), uint8_t(c / 2), uint8_t(255 - c)});
  const std::string bytes = Gif("89a", 100, 70, global, frames, 3);
  const std::string path = ::testing::TempDir() + "/handbuilt.gif";
  std::ofstream(path, std::ios::binary) << bytes;

  GifPicture pic;
  ASSERT_TRUE(Decode(bytes, pic));
  EXPECT_EQ(pic.loop_count, 3);
  int err = 0;
  GifFileType* g = DGifOpenFileName(path.c_str(), &err);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(DGifSlurp(g), GIF_OK);
  ASSERT_EQ(g->ImageCount, 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::equal(pic.frames[i].pixels.begin(), pic.frames[i].pixels.end(), g->SavedImages[i].RasterBits));
    EXPECT_EQ(pic.frames[i].pixels, frames[i].pixels);
    static constexpr int kDisposal[8] = {0, 1, 2, 3, 2, 2, 2, 2};
    EXPECT_EQ(pic.frames[i].disposal, kDisposal[i]);
    EXPECT_EQ(pic.frames[i].delay, i * 70);
    EXPECT_EQ(pic.frames[i].local_table, i % 2 == 1);
    EXPECT_EQ(pic.frames[i].table_bits, i % 2 ? 6 : 8);
  }
  // The last frame reaches past the logical screen, which widens it.
  EXPECT_EQ(pic.width, 7 + 97);
  EXPECT_EQ(pic.height, 14 + 61);
  DGifCloseFile(g, &err);
}

TEST(GifDecoder, TransparencyOnlyIn89a) {
  Frame f = giffix::Solid(0, 0, 4, 4, 1);
  f.control = true;
  f.transparent = true;
  f.transparent_index = 1;
  GifPicture pic;
  ASSERT_TRUE(Decode(Gif("87a", 4, 4, giffix::Rgbk(), {f}), pic));
  EXPECT_EQ(pic.version, TGIFVersion::gvGIF87a);
  EXPECT_FALSE(pic.frames[0].transparent);
  EXPECT_FALSE(pic.HasTransparency());
  ASSERT_TRUE(Decode(Gif("89a", 4, 4, giffix::Rgbk(), {f}), pic));
  EXPECT_EQ(pic.version, TGIFVersion::gvGIF89a);
  EXPECT_TRUE(pic.frames[0].transparent);
  EXPECT_EQ(pic.frames[0].transparent_index, 1);
}

TEST(GifDecoder, LoopCounts) {
  const Frame f = giffix::Solid(0, 0, 2, 2, 1);
  GifPicture pic;
  ASSERT_TRUE(Decode(Gif("89a", 2, 2, giffix::Rgbk(), {f, f}), pic));
  EXPECT_EQ(pic.loop_count, 1);  // no loop extension: play once
  for (int loops : {0, 1, 5, 65535}) {
    ASSERT_TRUE(Decode(Gif("89a", 2, 2, giffix::Rgbk(), {f, f}, loops), pic));
    EXPECT_EQ(pic.loop_count, loops);
  }
  // Another application's block is skipped and leaves the count alone.
  const std::string other("\x21\xFF\x0B" "ANIMEXTS1.0" "\x03\x01\x07\x00\x00", 19);
  std::string bytes = Gif("89a", 2, 2, giffix::Rgbk(), {f, f});
  bytes.insert(13 + 12, other);
  ASSERT_TRUE(Decode(bytes, pic));
  EXPECT_EQ(pic.loop_count, 1);
  EXPECT_EQ(pic.frames.size(), 2u);
}

TEST(GifDecoder, KeepsAtMost256Frames) {
  std::vector<Frame> frames(300, giffix::Solid(0, 0, 3, 2, 2));
  GifPicture pic;
  ASSERT_TRUE(Decode(Gif("89a", 3, 2, giffix::Rgbk(), frames), pic));
  EXPECT_EQ(pic.frames.size(), 256u);
  ASSERT_TRUE(Decode(Gif("89a", 3, 2, giffix::Rgbk(), frames), pic, /*first_only=*/true));
  EXPECT_EQ(pic.frames.size(), 1u);
}

TEST(GifDecoder, ShortImageDataLeavesIndexZero) {
  Frame f = giffix::Solid(0, 0, 10, 10, 3);
  f.pixels.resize(37);  // the data ends after 37 pixels
  GifPicture pic;
  ASSERT_TRUE(Decode(Gif("89a", 10, 10, giffix::Rgbk(), {f}), pic));
  const auto& px = pic.frames[0].pixels;
  ASSERT_EQ(px.size(), 100u);
  EXPECT_EQ(std::count(px.begin(), px.begin() + 37, 3), 37);
  EXPECT_EQ(std::count(px.begin() + 37, px.end(), 0), 63);

  // The same with mixed pixels, so the data ends on short strings.
  Frame m = giffix::Solid(0, 0, 40, 40, 0);
  m.pixels.clear();
  for (int i = 0; i < 500; ++i) m.pixels.push_back(static_cast<uint8_t>((i * 7 + i / 3) % 4));
  ASSERT_TRUE(Decode(Gif("89a", 40, 40, giffix::Rgbk(), {m}), pic));
  ASSERT_EQ(pic.frames[0].pixels.size(), 1600u);
  EXPECT_TRUE(std::equal(m.pixels.begin(), m.pixels.end(), pic.frames[0].pixels.begin()));
  EXPECT_EQ(std::count(pic.frames[0].pixels.begin() + 500, pic.frames[0].pixels.end(), 0), 1100);

  // The file itself ends inside the image data: the frame is kept, the rest is 0.
  const std::string whole = Gif("89a", 10, 10, giffix::Rgbk(), {giffix::Solid(0, 0, 10, 10, 3)}, -1, "", false);
  ASSERT_TRUE(Decode(whole.substr(0, whole.size() - 6), pic));
  ASSERT_EQ(pic.frames.size(), 1u);
  EXPECT_EQ(pic.frames[0].pixels.back(), 0);
  EXPECT_EQ(pic.frames[0].pixels.front(), 3);
}

TEST(GifDecoder, RefusedInputsClearThePicture) {
  const Frame ok = giffix::Solid(0, 0, 2, 2, 1);
  const std::string good = Gif("89a", 2, 2, giffix::Rgbk(), {ok});
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"empty", ""},
      {"not a GIF", "PNG89a" + good.substr(6)},
      {"ends inside the header", good.substr(0, 10)},
      {"ends inside the colour table", good.substr(0, 20)},
      {"ends inside an image descriptor", good.substr(0, 13 + 12 + 5)},
      {"zero width", Gif("89a", 2, 2, giffix::Rgbk(), {giffix::Solid(0, 0, 0, 2, 1)})},
      {"zero height", Gif("89a", 2, 2, giffix::Rgbk(), {giffix::Solid(0, 0, 2, 0, 1)})},
      {"logical screen past the cap", Gif("89a", 1025, 2, giffix::Rgbk(), {ok})},
      {"logical screen far past the cap", Gif("89a", 4096, 4096, giffix::Rgbk(), {ok})},
      {"frame past the cap", Gif("89a", 2, 2, giffix::Rgbk(), {ok, giffix::Solid(1000, 0, 25, 1, 1)})},
      {"frame size past the cap", Gif("89a", 2, 2, giffix::Rgbk(), {giffix::Solid(0, 0, 2, 1025, 1)})},
      {"no image at all", Gif("89a", 2, 2, giffix::Rgbk(), {})},
  };
  for (const Case& c : cases) {
    GifPicture pic;
    pic.width = 99;
    EXPECT_FALSE(Decode(c.bytes, pic)) << c.what;
    EXPECT_TRUE(pic.frames.empty()) << c.what;
    EXPECT_EQ(pic.width, 0) << c.what;
  }
  GifPicture pic;
  EXPECT_TRUE(Decode(Gif("89a", 1024, 1, giffix::Rgbk(), {giffix::Solid(0, 0, 1024, 1, 1)}), pic));
  EXPECT_TRUE(Decode(Gif("89a", 1024, 1024, giffix::Rgbk(), {giffix::Solid(0, 0, 1024, 1024, 1)}), pic));
}

// The caps of an advertisement picture: screen and frames at most 1024 on a
// side, at most 4M pixels of frames in a file (later frames are ignored).
TEST(GifDecoder, CapsOfAnAdvertisementPicture) {
  // A frame's LZW data, encoded once and reused.
  auto solid = [](int w, int h) {
    Frame f = giffix::Solid(0, 0, w, h, 1);
    f.raw_data = std::string(1, '\2') + giffix::SubBlocks(giffix::Lzw(f.pixels, 2));
    f.pixels.clear();
    return f;
  };
  const Frame big = solid(1024, 1024), half = solid(512, 512), dot = solid(1, 1);
  struct Case {
    const char* what;
    int w, h;
    std::vector<Frame> frames;
    int kept;  // -1: refused
  } cases[] = {
      {"largest screen", 1024, 1024, {big}, 1},
      {"screen one too wide", 1025, 1, {dot}, -1},
      {"screen one too high", 1, 1025, {dot}, -1},
      {"four full frames fill the area", 1024, 1024, {big, big, big, big}, 4},
      {"a fifth is ignored", 1024, 1024, {big, big, big, big, big}, 4},
      {"even a one-pixel fifth", 1024, 1024, {big, big, big, big, dot}, 4},
      {"sixteen quarter frames", 512, 512, std::vector<Frame>(16, half), 16},
      {"the seventeenth is ignored", 512, 512, std::vector<Frame>(17, half), 16},
  };
  for (const Case& c : cases) {
    GifPicture pic;
    const bool ok = Decode(Gif("89a", c.w, c.h, giffix::Rgbk(), c.frames), pic);
    EXPECT_EQ(ok, c.kept >= 0) << c.what;
    if (ok) {
      EXPECT_EQ(static_cast<int>(pic.frames.size()), c.kept) << c.what;
    }
  }
}

// A few bytes of image data may not stand for a large frame: the data has to
// reach an eighth of the frame's pixels, else the file is refused.
TEST(GifDecoder, DataMustCoverAnEighthOfTheFrame) {
  struct Case {
    int side, pixels;
    bool ok;
  } cases[] = {
      {10, 13, true},  {10, 12, false},  {64, 512, true},  {64, 511, false},
      {1024, 131072, true}, {1024, 4000, false}, {1024, 0, false},
  };
  for (const Case& c : cases) {
    Frame f = giffix::Solid(0, 0, c.side, c.side, 2);
    f.pixels.resize(static_cast<size_t>(c.pixels));
    GifPicture pic;
    EXPECT_EQ(Decode(Gif("89a", c.side, c.side, giffix::Rgbk(), {f}), pic), c.ok) << c.side << " / " << c.pixels;
  }
  // One frame that covers too little refuses the whole file, wherever it stands.
  Frame bad = giffix::Solid(0, 0, 100, 100, 1);
  bad.pixels.resize(100);
  GifPicture pic;
  EXPECT_FALSE(Decode(Gif("89a", 100, 100, giffix::Rgbk(), {giffix::Solid(0, 0, 100, 100, 1), bad}), pic));
  EXPECT_TRUE(pic.frames.empty());
}

TEST(GifDecoder, UnknownBlocksAndExtensions) {
  const Frame a = giffix::Solid(0, 0, 2, 2, 1), b = giffix::Solid(0, 0, 2, 2, 2);
  // Unknown extension labels, a comment and a plain-text block are skipped by
  // their sub-blocks, whatever bytes they hold (here a fake image introducer).
  std::string ext = std::string("\x21\x77\x03,,,\x02;;", 9) + std::string(1, '\0');
  ext += std::string("\x21\xFE\x05hello", 8) + std::string(1, '\0');
  ext += std::string("\x21\x01\x0C", 3) + std::string(12, ',') + std::string(1, '\0');
  GifPicture pic;
  ASSERT_TRUE(Decode(Gif("89a", 2, 2, giffix::Rgbk(), {a}, -1, ext + giffix::ImageBlock(b)), pic));
  EXPECT_EQ(pic.frames.size(), 2u);
  // An unknown block ends decoding; the frames read so far stay.
  ASSERT_TRUE(Decode(Gif("89a", 2, 2, giffix::Rgbk(), {a}, -1, "\x07" + giffix::ImageBlock(b)), pic));
  ASSERT_EQ(pic.frames.size(), 1u);
  EXPECT_EQ(pic.frames[0].pixels[0], 1);
}

TEST(GifDecoder, DisposalDelayAndControlApplyToTheNextImageOnly) {
  Frame a = giffix::Solid(0, 0, 2, 2, 1);
  a.control = true;
  a.disposal = 3;
  a.delay = 12;
  a.transparent = true;
  const Frame b = giffix::Solid(0, 0, 2, 2, 2);
  GifPicture pic;
  ASSERT_TRUE(Decode(Gif("89a", 2, 2, giffix::Rgbk(), {a, b}), pic));
  EXPECT_EQ(pic.frames[0].disposal, 3);
  EXPECT_EQ(pic.frames[0].delay, 120);
  EXPECT_TRUE(pic.frames[0].transparent);
  EXPECT_EQ(pic.frames[1].disposal, 0);
  EXPECT_EQ(pic.frames[1].delay, 0);
  EXPECT_FALSE(pic.frames[1].transparent);
}

TEST(GifDecoder, IndicesPastTheTableReadBlack) {
  // A two-entry table with 8-bit codes: index 200 has no colour in the file.
  Frame f;
  f.width = 2;
  f.height = 1;
  f.pixels = {1, 200};
  f.min_bits = 8;
  GifPicture pic;
  ASSERT_TRUE(Decode(Gif("89a", 2, 1, {10, 20, 30, 40, 50, 60}, {f}), pic));
  EXPECT_EQ(pic.frames[0].pixels[1], 200);
  EXPECT_EQ(pic.frames[0].colors[1], (bax::GifColor{40, 50, 60}));
  EXPECT_EQ(pic.frames[0].colors[200], (bax::GifColor{0, 0, 0}));
  EXPECT_EQ(pic.frames[0].table_bits, 1);
  // Without any table every colour is black.
  ASSERT_TRUE(Decode(Gif("89a", 2, 1, {}, {f}), pic));
  EXPECT_EQ(pic.frames[0].colors[1], (bax::GifColor{0, 0, 0}));
}

TEST(GifDecoder, DamagedCodesStayInsideTheFrame) {
  // Raw LZW streams: codes beyond the table, a code right after a clear that is
  // not a literal, a long run that would overrun, a bad minimum code size.
  auto raw = [](int min_bits, std::string data) {
    std::string s(1, static_cast<char>(min_bits));
    return s + giffix::SubBlocks(data);
  };
  struct Case {
    const char* what;
    std::string data;
    std::vector<uint8_t> want;
  };
  // min 2: clear 4, end 5, first free 6, 3-bit codes packed from the low bit.
  auto pack3 = [](std::vector<int> codes) {
    std::string out;
    uint32_t acc = 0;
    int n = 0;
    for (int c : codes) {
      acc |= c << n;
      n += 3;
      while (n >= 8) {
        out.push_back(static_cast<char>(acc & 0xFF));
        acc >>= 8;
        n -= 8;
      }
    }
    if (n) out.push_back(static_cast<char>(acc));
    return out;
  };
  // An empty `want`: nothing of the frame is reached, so the file is refused.
  std::vector<Case> cases = {
      {"code past the table", raw(2, pack3({4, 1, 7, 2})), {1, 0, 0, 0, 0, 0}},
      {"non-literal after clear", raw(2, pack3({4, 6, 1})), {}},
      {"runs past the frame", raw(2, pack3({4, 3, 6, 6, 7})), {3, 3, 3, 3, 3, 3}},
      {"code size 0", raw(0, "\xFF\xFF"), {}},
      {"code size 12", raw(12, "\xFF\xFF\xFF"), {}},
      {"no data at all", std::string(1, '\2'), {}},
  };
  for (const Case& c : cases) {
    Frame f;
    f.width = 3;
    f.height = 2;
    f.raw_data = c.data;
    GifPicture pic;
    const bool ok = Decode(Gif("89a", 3, 2, giffix::Rgbk(), {f}), pic);
    ASSERT_EQ(ok, !c.want.empty()) << c.what;
    if (ok) {
      EXPECT_EQ(pic.frames[0].pixels, c.want) << c.what;
    }
  }
}

TEST(GifDecoder, ProgressCanAbort) {
  const std::string bytes = Gif("89a", 2, 2, giffix::Rgbk(), {giffix::Solid(0, 0, 2, 2, 1), giffix::Solid(0, 0, 2, 2, 2)});
  std::vector<size_t> seen;
  bax::GifDecodeOptions opt;
  opt.progress = [&](size_t done, size_t total) {
    EXPECT_EQ(total, bytes.size());
    seen.push_back(done);
    return true;
  };
  GifPicture pic;
  ASSERT_TRUE(DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic, opt));
  // One event before each block (two images and the trailer), one at the end.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.back(), bytes.size());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

  int calls = 0;
  opt.progress = [&](size_t, size_t) { return ++calls < 2; };
  EXPECT_FALSE(DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic, opt));
  EXPECT_TRUE(pic.frames.empty());

  // A large frame also reports while its rows come in.
  const std::string big = Gif("89a", 400, 400, giffix::Rgbk(), {giffix::Solid(0, 0, 400, 400, 1)});
  calls = 0;
  opt.progress = [&](size_t, size_t) { return ++calls > 0; };
  ASSERT_TRUE(DecodeGif(reinterpret_cast<const uint8_t*>(big.data()), big.size(), pic, opt));
  EXPECT_GE(calls, 2 + 400 / 32);
}

}  // namespace
