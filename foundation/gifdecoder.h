// GIF decoding (87a and 89a) into frames of colour indices. Standard C++ only, so
// tests and the fuzzer link it without Qt. Pictures come from the advertisement
// server, so every byte is treated as hostile: sizes are capped, writes never
// leave a frame, and damaged image data only shortens what a frame shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bax {

enum class TGIFVersion { gvGIF87a, gvGIF89a };

// At most this many frames are kept; later images are ignored.
constexpr int kGifMaxFrames = 256;
// The pictures are small advertisements: a logical screen or frame (position
// plus size) beyond this is refused.
constexpr int kGifMaxSide = 1024;
// Frames whose pixels would pass this total are ignored like frames past the
// frame limit, so a small file cannot claim gigabytes of empty frames.
constexpr int64_t kGifMaxTotalPixels = 4 * 1024 * 1024;
// A frame whose image data decodes to less than this part of it (1/8) is
// refused: a few bytes must not stand for a screenful of pixels.
constexpr int kGifMinCoverDivisor = 8;

struct GifColor {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const GifColor&) const = default;
};

// 256 entries always: indices past the file's table read black.
using GifColorTable = std::array<GifColor, 256>;

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int delay = 0;     // milliseconds
  int disposal = 0;  // 0 none, 1 keep, 2 restore to background, 3 restore to previous
  bool interlaced = false;
  bool transparent = false;
  int transparent_index = 0;
  bool local_table = false;
  int table_bits = 8;  // the table holds 2^table_bits entries from the file
  GifColorTable colors{};
  std::vector<uint8_t> pixels;  // width * height indices, rows top-down
};

struct GifPicture {
  TGIFVersion version = TGIFVersion::gvGIF87a;
  int width = 0, height = 0;  // logical size, widened to hold every frame
  bool global_table = false;
  int global_bits = 8;
  GifColorTable global_colors{};
  int loop_count = 1;  // 1 without a loop extension; 0 loops forever
  std::vector<GifFrame> frames;

  bool HasTransparency() const;
};

struct GifDecodeOptions {
  bool first_image_only = false;
  // Raised before each block, at the end, and every few rows of a large frame,
  // with (bytes processed, bytes in all). Returning false aborts the decoding.
  std::function<bool(size_t, size_t)> progress;
};

// Decodes the whole input into `out`. False (and `out` cleared) when the input is
// not a GIF, ends inside its header or an image descriptor, holds an image of zero
// size, one beyond the size cap or one its data covers too little of, holds no
// image at all, or progress aborted.
bool DecodeGif(const uint8_t* data, size_t size, GifPicture& out, const GifDecodeOptions& options = {});

}  // namespace bax
