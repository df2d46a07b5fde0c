// Builds small GIF files by hand for the decoder and control tests: a real LZW
// encoder, so fixtures exercise the same paths as files from elsewhere, plus ways
// to write damaged data on purpose.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace giffix {

inline void Put16(std::string& s, int v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// LZW-encodes indices with the given minimum code size.
inline std::string Lzw(const std::vector<uint8_t>& px, int min_bits) {
  std::string out;
  uint32_t acc = 0;
  int nacc = 0;
  const int clear = 1 << min_bits, eoi = clear + 1;
  int width = min_bits + 1, next = clear + 2;
  std::map<int, int> dict;
  auto put = [&](int code) {
    acc |= static_cast<uint32_t>(code) << nacc;
    nacc += width;
    while (nacc >= 8) {
      out.push_back(static_cast<char>(acc & 0xFF));
      acc >>= 8;
      nacc -= 8;
    }
  };
  put(clear);
  int w = -1;
  for (uint8_t c : px) {
    if (w < 0) {
      w = c;
      continue;
    }
    auto it = dict.find(w * 256 + c);
    if (it != dict.end()) {
      w = it->second;
      continue;
    }
    put(w);
    dict[w * 256 + c] = next++;
    if (next > (1 << width) && width < 12) ++width;
    if (next >= 4096) {
      put(clear);
      dict.clear();
      width = min_bits + 1;
      next = clear + 2;
    }
    w = c;
  }
  if (w >= 0) put(w);
  put(eoi);
  if (nacc > 0) out.push_back(static_cast<char>(acc & 0xFF));
  return out;
}

inline std::string SubBlocks(const std::string& data) {
  std::string s;
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    s.push_back(static_cast<char>(n));
    s.append(data, i, n);
  }
  s.push_back('\0');
  return s;
}

struct Frame {
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<uint8_t> pixels;  // in row order; interlacing is done here
  bool control = false;
  int disposal = 0;
  int delay = 0;  // hundredths of a second
  bool transparent = false;
  int transparent_index = 0;
  bool interlaced = false;
  std::vector<uint8_t> local_table;  // RGB triples, a power of two of them
  int min_bits = 8;
  std::optional<std::string> raw_data;  // written in place of the LZW data when set
};

inline int Bits(size_t entries) {
  int b = 1;
  while ((size_t{1} << b) < entries) ++b;
  return b;
}

inline std::string ImageBlock(const Frame& f) {
  std::string s;
  if (f.control) {
    s += "\x21\xF9\x04";
    s.push_back(static_cast<char>((f.disposal & 7) << 2 | (f.transparent ? 1 : 0)));
    Put16(s, f.delay);
    s.push_back(static_cast<char>(f.transparent_index));
    s.push_back('\0');
  }
  s.push_back(',');
  Put16(s, f.left);
  Put16(s, f.top);
  Put16(s, f.width);
  Put16(s, f.height);
  uint8_t packed = f.interlaced ? 0x40 : 0;
  if (!f.local_table.empty()) packed |= 0x80 | (Bits(f.local_table.size() / 3) - 1);
  s.push_back(static_cast<char>(packed));
  s.append(f.local_table.begin(), f.local_table.end());
  if (f.raw_data) {
    s += *f.raw_data;
    return s;
  }
  std::vector<uint8_t> order = f.pixels;
  if (f.interlaced && !f.pixels.empty()) {
    order.clear();
    const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
      for (int y = starts[p]; y < f.height; y += steps[p])
        order.insert(order.end(), f.pixels.begin() + y * f.width, f.pixels.begin() + (y + 1) * f.width);
  }
  s.push_back(static_cast<char>(f.min_bits));
  s += SubBlocks(Lzw(order, f.min_bits));
  return s;
}

inline std::string LoopBlock(int loops) {
  std::string s = "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
  Put16(s, loops);
  s.push_back('\0');
  return s;
}

// A whole file. `loops` < 0 writes no loop extension. `extra` goes after the last image.
inline std::string Gif(const std::string& version, int width, int height, const std::vector<uint8_t>& global,
                       const std::vector<Frame>& frames, int loops = -1, const std::string& extra = "",
                       bool trailer = true) {
  std::string s = "GIF" + version;
  Put16(s, width);
  Put16(s, height);
  uint8_t packed = 0;
  if (!global.empty()) packed = 0x80 | 0x70 | (Bits(global.size() / 3) - 1);
  s.push_back(static_cast<char>(packed));
  s.push_back('\0');
  s.push_back('\0');
  s.append(global.begin(), global.end());
  if (loops >= 0) s += LoopBlock(loops);
  for (const Frame& f : frames) s += ImageBlock(f);
  s += extra;
  if (trailer) s.push_back(';');
  return s;
}

// Four colours: black, red, green, blue.
inline std::vector<uint8_t> Rgbk() { return {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}; }

inline Frame Solid(int left, int top, int w, int h, uint8_t index) {
  Frame f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  f.pixels.assign(static_cast<size_t>(w) * h, index);
  f.min_bits = 2;
  return f;
}

}  // namespace giffix
