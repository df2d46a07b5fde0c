// Builds the picture that a GIF control shows from its decoded frames, by the
// control's own disposal and transparency rules: a frame paints its opaque pixels
// over what is there; disposal 2 turns its rectangle black (and transparent where
// there is a mask); disposal 3 puts back what the frame covered. Standard C++ only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/gifdecoder.h"

namespace bax {

class GifComposer {
 public:
  // Sizes the picture to the logical size and fills it black; when any frame is
  // transparent also makes the mask, all transparent.
  void Reset(const GifPicture& pic);
  void Clear();

  // Frames are numbered from 0 here.
  void Draw(const GifPicture& pic, int frame);
  void Dispose(const GifPicture& pic, int frame);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // 0xFFRRGGBB per pixel, rows top-down.
  const std::vector<uint32_t>& Picture() const { return picture_; }
  bool HasMask() const { return !mask_.empty(); }
  // 1 where the picture is transparent; empty without a mask.
  const std::vector<uint8_t>& Mask() const { return mask_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> picture_;
  std::vector<uint8_t> mask_;
  // What a disposal-3 frame covered when it was drawn, by frame.
  std::vector<std::vector<uint32_t>> saved_picture_;
  std::vector<std::vector<uint8_t>> saved_mask_;
};

}  // namespace bax
