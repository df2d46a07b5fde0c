// Any bytes through the GIF decoder, then every frame through the composer with
// its disposal, as the picture control steps an animation.
#include <cstddef>
#include <cstdint>

#include "foundation/gifcompose.h"
#include "foundation/gifdecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bax::GifPicture pic;
  if (!bax::DecodeGif(data, size, pic)) return 0;
  // Composing a huge screen adds only time, not new paths.
  if (int64_t{pic.width} * pic.height > (1 << 20)) return 0;
  bax::GifComposer c;
  c.Reset(pic);
  const int n = static_cast<int>(pic.frames.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0) c.Dispose(pic, i - 1);
    c.Draw(pic, i);
  }
  c.Dispose(pic, n - 1);
  c.Draw(pic, 0);
  return 0;
}
