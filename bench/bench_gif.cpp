// Decoding a 20-frame 180 x 40 animation, the size of an advertisement banner.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/gifcompose.h"
#include "foundation/gifdecoder.h"

namespace {

// Little-endian, as GIF stores its 16-bit fields. For example, 180 is written as 0xB4 then 0x00.
void Put16(std::string& s, int v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

// A GIF LZW encoder for 8-bit pixels. Code 256 clears the table, 257 ends the data, and new
// strings are numbered from 258. The dictionary key w * 256 + c stays below 4096 * 256.
std::string Lzw(const std::vector<uint8_t>& px) {
  std::string out;
  uint32_t acc = 0;
  int nacc = 0, width = 9, next = 258;
  std::map<int, int> dict;
  auto put = [&](int code) {
    // Codes are packed from the lowest bit up, and whole bytes are flushed at once. With nacc
    // below 8 and width at most 12, acc never holds more than 19 bits.
    acc |= static_cast<uint32_t>(code) << nacc;
    for (nacc += width; nacc >= 8; nacc -= 8, acc >>= 8) out.push_back(static_cast<char>(acc));
  };
  put(256);
  int w = px[0];
  for (size_t i = 1; i < px.size(); ++i) {
    const int c = px[i];
    if (auto it = dict.find(w * 256 + c); it != dict.end()) {
      w = it->second;
      continue;
    }
    put(w);
    dict[w * 256 + c] = next++;
    // The code width grows from 9 once `next` passes 1 << width, and it stops at 12.
    if (next > (1 << width) && width < 12) ++width;
    // A full 4096-entry table is cleared in the stream and restarted at width 9.
    if (next >= 4096) {
      put(256);
      dict.clear();
      width = 9;
      next = 258;
    }
    w = c;
  }
  put(w);
  put(257);
  // Flushes the final partial byte.
  if (nacc) out.push_back(static_cast<char>(acc));
  return out;
}

// A banner with a moving gradient and some noise, so the codes do not collapse.
std::string Banner() {
  std::string s = "GIF89a";
  Put16(s, 180);
  Put16(s, 40);
  s += "\xF7";
  s.push_back('\0');
  s.push_back('\0');
  // A 256-entry global table in which entry c is (c, 255 - c, c / 2).
  for (int c = 0; c < 256; ++c) s += {static_cast<char>(c), static_cast<char>(255 - c), static_cast<char>(c / 2)};
  s += std::string("\x21\xFF\x0B" "NETSCAPE2.0" "\x03\x01\x00\x00\x00", 19);
  uint32_t seed = 7;
  for (int f = 0; f < 20; ++f) {
    s += std::string("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8);
    s += ',';
    Put16(s, 0);
    Put16(s, 0);
    Put16(s, 180);
    Put16(s, 40);
    s.push_back('\0');
    std::vector<uint8_t> px;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 180; ++x) {
        seed = seed * 1664525 + 1013904223;
        // Values 0 to 66: a gradient that moves three columns a frame, plus two bits of noise
        // taken from the generator.
        px.push_back(static_cast<uint8_t>((x + 3 * f + y / 4) % 64 + ((seed >> 29) & 3)));
      }
    // The minimum code size of 8 matches the clear code 256 used by Lzw.
    s.push_back('\x08');
    const std::string data = Lzw(px);
    // Data goes out in sub-blocks of at most 255 bytes, each after its length byte, and a zero
    // byte ends them. For example, 600 bytes become blocks of 255, 255 and 90.
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t n = std::min<size_t>(255, data.size() - i);
      s.push_back(static_cast<char>(n));
      s.append(data, i, n);
    }
    s.push_back('\0');
  }
  s += ';';
  return s;
}

void BM_DecodeBanner(benchmark::State& state) {
  const std::string file = Banner();
  for (auto _ : state) {
    bax::GifPicture pic;
    bool ok = bax::DecodeGif(reinterpret_cast<const uint8_t*>(file.data()), file.size(), pic);
    benchmark::DoNotOptimize(ok);
    // Any decode that fails or does not yield exactly 20 frames stops the run.
    if (!ok || pic.frames.size() != 20) state.SkipWithError("decode failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecodeBanner)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndComposeBanner(benchmark::State& state) {
  const std::string file = Banner();
  for (auto _ : state) {
    bax::GifPicture pic;
    bax::DecodeGif(reinterpret_cast<const uint8_t*>(file.data()), file.size(), pic);
    bax::GifComposer c;
    c.Reset(pic);
    for (int i = 0; i < static_cast<int>(pic.frames.size()); ++i) {
      // The previous frame is disposed before the next is drawn, the order the composer is driven
      // in.
      if (i) c.Dispose(pic, i - 1);
      c.Draw(pic, i);
    }
    benchmark::DoNotOptimize(c.Picture().data());
  }
}
BENCHMARK(BM_DecodeAndComposeBanner)->Unit(benchmark::kMicrosecond);

}  // namespace
