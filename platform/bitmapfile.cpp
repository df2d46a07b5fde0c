#include "platform/bitmapfile.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// The whole file, or nothing when it cannot be read or is larger than any
// picture here could be.
QByteArray ReadWhole(const QString& path) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly) || in.size() > (64 << 20)) return {};
  return in.readAll();
}

}  // namespace

QImage ReadPlainBitmap(const QString& path) {
  const QByteArray file = ReadWhole(path);
  constexpr size_t kHeaders = 14 + 40;  // file header, then the info header
  if (static_cast<size_t>(file.size()) < kHeaders || file[0] != 'B' || file[1] != 'M') return {};
  const auto* p = reinterpret_cast<const unsigned char*>(file.data());
  const uint32_t offset = U32(p + 10), infoSize = U32(p + 14);
  const auto width = static_cast<int32_t>(U32(p + 18)), height = static_cast<int32_t>(U32(p + 22));
  const uint16_t planes = U16(p + 26), bits = U16(p + 28);
  const uint32_t compression = U32(p + 30);
  // A 32-bit picture with a longer header may name an alpha mask: left to Qt.
  if (infoSize < 40 || planes != 1 || !(bits == 24 || (bits == 32 && infoSize == 40)) || compression != 0) return {};
  if (width <= 0 || height == 0 || height < -32767 || height > 32767 || width > 16384 * 16384 / std::abs(height))
    return {};
  const bool topDown = height < 0;
  const int rows = topDown ? -height : height;
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t size = static_cast<size_t>(file.size());
  if (offset < 14 + infoSize || offset > size || (size - offset) / stride < static_cast<size_t>(rows)) return {};
  QImage image(width, rows, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const int step = bits / 8;
  for (int y = 0; y < rows; ++y) {
    const unsigned char* src = p + offset + stride * static_cast<size_t>(topDown ? y : rows - 1 - y);
    auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < width; ++x, src += step)
      dst[x] = 0xFF000000u | uint32_t(src[2]) << 16 | uint32_t(src[1]) << 8 | src[0];
  }
  return image;
}

}  // namespace platform
