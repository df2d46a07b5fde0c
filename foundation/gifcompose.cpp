/*
 * Keeps a 32-bit picture of the logical size and, when any frame is transparent, a byte mask
 * beside it; Reset sizes and fills both, and Clear empties them. Draw paints one decoded frame's
 * clipped rectangle through its colour table, and Dispose undoes it by the frame's disposal before
 * the next frame is drawn. A disposal-3 frame saves what it covers into its own per-frame buffers
 * during Draw, and Dispose copies them back. Draw and Dispose do nothing before Reset or for a
 * frame number out of range.
 */
#include "foundation/gifcompose.h"

#include <algorithm>

namespace bax {

namespace {

// Opaque black in the picture's 0xFFRRGGBB form: what every pixel starts as and what disposal 2
// leaves.
constexpr uint32_t kBlack = 0xFF000000;

// The frame's rectangle cut to the picture (frames always lie inside the logical
// size after decoding, but the composer does not rely on it).
struct Span {
  int x0, y0, x1, y1;
};

// Clamps both corners, so only the inside of a frame reaching past the picture is kept: left 8,
// width 6 in a width of 10 gives columns 8 to 10, two pixels wide; a frame wholly outside gets an
// empty span.
Span Clip(const GifFrame& f, int w, int h) {
  return Span{std::clamp(f.left, 0, w), std::clamp(f.top, 0, h), std::clamp(f.left + f.width, 0, w),
              std::clamp(f.top + f.height, 0, h)};
}

}  // namespace

void GifComposer::Clear() {
  width_ = height_ = 0;
  picture_.clear();
  mask_.clear();
  saved_picture_.clear();
  saved_mask_.clear();
}

void GifComposer::Reset(const GifPicture& pic) {
  // Also empties the saved rectangles of a previous picture, so no disposal-3 buffer outlives its
  // frames.
  Clear();
  width_ = pic.width;
  height_ = pic.height;
  const size_t n = static_cast<size_t>(width_) * height_;
  picture_.assign(n, kBlack);
  if (pic.HasTransparency()) mask_.assign(n, 1);
  // One buffer per frame, left empty until that frame is drawn with disposal 3.
  saved_picture_.resize(pic.frames.size());
  saved_mask_.resize(pic.frames.size());
}

void GifComposer::Draw(const GifPicture& pic, int frame) {
  if (frame < 0 || frame >= static_cast<int>(pic.frames.size()) || picture_.empty()) return;
  const GifFrame& f = pic.frames[frame];
  const Span s = Clip(f, width_, height_);
  const int w = s.x1 - s.x0;
  if (w <= 0 || s.y1 <= s.y0) return;

  // Saves what the frame is about to cover, before any pixel changes, packed row after row into a
  // w by (y1 - y0) buffer.
  if (f.disposal == 3 && frame < static_cast<int>(saved_picture_.size())) {
    auto& sp = saved_picture_[frame];
    auto& sm = saved_mask_[frame];
    sp.resize(static_cast<size_t>(w) * (s.y1 - s.y0));
    if (HasMask()) sm.resize(sp.size());
    for (int y = s.y0; y < s.y1; ++y) {
      const size_t row = static_cast<size_t>(y) * width_ + s.x0;
      const size_t at = static_cast<size_t>(y - s.y0) * w;
      std::copy_n(&picture_[row], w, &sp[at]);
      if (HasMask()) std::copy_n(&mask_[row], w, &sm[at]);
    }
  }

  // All 256 colours are packed once, so each pixel is a single lookup, and any index byte has an
  // entry.
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) {
    const GifColor& c = f.colors[i];
    colour[i] = kBlack | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
  }
  for (int y = s.y0; y < s.y1; ++y) {
    // (y - f.top) is the row inside the frame, and (s.x0 - f.left) is the columns clipped off its
    // left.
    const uint8_t* src = &f.pixels[static_cast<size_t>(y - f.top) * f.width + (s.x0 - f.left)];
    uint32_t* dst = &picture_[static_cast<size_t>(y) * width_ + s.x0];
    uint8_t* m = HasMask() ? &mask_[static_cast<size_t>(y) * width_ + s.x0] : nullptr;
    if (f.transparent) {
      // Opaque pixels replace, transparent ones keep what was there.
      const uint8_t t = static_cast<uint8_t>(f.transparent_index);
      for (int x = 0; x < w; ++x) {
        if (src[x] == t) continue;
        dst[x] = colour[src[x]];
        if (m) m[x] = 0;
      }
    } else {
      for (int x = 0; x < w; ++x) dst[x] = colour[src[x]];
      if (m) std::fill_n(m, w, uint8_t{0});
    }
  }
}

void GifComposer::Dispose(const GifPicture& pic, int frame) {
  if (frame < 0 || frame >= static_cast<int>(pic.frames.size()) || picture_.empty()) return;
  const GifFrame& f = pic.frames[frame];
  const Span s = Clip(f, width_, height_);
  const int w = s.x1 - s.x0;
  if (w <= 0 || s.y1 <= s.y0) return;
  // Disposal 2 leaves the rectangle as after Reset: black, and transparent where there is a mask.
  if (f.disposal == 2) {
    for (int y = s.y0; y < s.y1; ++y) {
      const size_t row = static_cast<size_t>(y) * width_ + s.x0;
      std::fill_n(&picture_[row], w, kBlack);
      if (HasMask()) std::fill_n(&mask_[row], w, uint8_t{1});
    }
  } else if (f.disposal == 3) {
    const auto& sp = saved_picture_[frame];
    const auto& sm = saved_mask_[frame];
    if (sp.size() != static_cast<size_t>(w) * (s.y1 - s.y0)) return;  // never drawn
    for (int y = s.y0; y < s.y1; ++y) {
      const size_t row = static_cast<size_t>(y) * width_ + s.x0;
      const size_t at = static_cast<size_t>(y - s.y0) * w;
      std::copy_n(&sp[at], w, &picture_[row]);
      // The mask goes back only when it was saved along with the picture.
      if (HasMask() && sm.size() == sp.size()) std::copy_n(&sm[at], w, &mask_[row]);
    }
  }
}

}  // namespace bax
