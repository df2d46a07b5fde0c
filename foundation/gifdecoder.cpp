#include "foundation/gifdecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace bax {

bool GifPicture::HasTransparency() const {
  return std::any_of(frames.begin(), frames.end(), [](const GifFrame& f) { return f.transparent; });
}

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Left() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  bool Byte(uint8_t& b) {
    if (pos_ >= size_) return false;
    b = data_[pos_++];
    return true;
  }
  bool Bytes(uint8_t* dst, size_t n) {
    if (Left() < n) return false;
    std::memcpy(dst, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  const uint8_t* Here() const { return data_ + pos_; }

  // Reads one data sub-block; false at its terminator or the end of the input.
  // A sub-block cut short by the end of input yields what is there.
  bool SubBlock(const uint8_t*& p, size_t& n) {
    uint8_t len;
    if (!Byte(len) || len == 0) return false;
    p = Here();
    n = std::min<size_t>(len, Left());
    pos_ += n;
    return true;
  }
  void SkipSubBlocks() {
    const uint8_t* p;
    size_t n;
    while (SubBlock(p, n)) {
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

inline int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

bool ReadTable(Reader& r, int bits, GifColorTable& table) {
  const size_t n = size_t{1} << bits;
  uint8_t raw[768];
  if (!r.Bytes(raw, n * 3)) return false;
  table.fill(GifColor{});
  for (size_t i = 0; i < n; ++i) table[i] = GifColor{raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]};
  return true;
}

struct Control {
  bool present = false;
  uint8_t packed = 0;
  int delay = 0;
  int transparent_index = 0;
};

// LZW codes of up to 12 bits. Writes only inside `out`; a damaged stream ends the
// frame's data early and leaves the rest at index 0. `on_progress` is told how many
// output pixels are done every few thousand, for progress events.
//
// Every table entry is the previous code's string plus one byte, and that string
// already sits in the output followed by that byte, so an entry is kept as a place
// and a length in the output and a code is written by copying from there.
class Lzw {
 public:
  // Returns false when on_progress asked to stop; `written` gets the pixels the
  // data reached.
  bool Decode(int min_bits, const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
              const std::function<bool(size_t done, size_t consumed)>& on_progress, size_t& written) {
    const int clear = 1 << min_bits;
    const int eoi = clear + 1;
    int next = clear + 2;
    int width = min_bits + 1;
    bool have_prev = false;
    size_t prev_start = 0, prev_len = 0;  // where the previous code's string was written
    uint32_t bits = 0;
    int nbits = 0;
    size_t ip = 0, op = 0;
    size_t checkpoint = 0;
    while (op < out_size) {
      while (nbits < width && ip < in_size) {
        bits |= uint32_t{in[ip++]} << nbits;
        nbits += 8;
      }
      if (nbits < width) break;
      const int code = static_cast<int>(bits & ((1u << width) - 1));
      bits >>= width;
      nbits -= width;

      if (code == clear) {
        next = clear + 2;
        width = min_bits + 1;
        have_prev = false;
        continue;
      }
      if (code == eoi) break;

      const size_t start = op;
      size_t len;
      if (code < clear) {
        out[op++] = static_cast<uint8_t>(code);
        len = 1;
      } else {
        size_t src;
        if (!have_prev) break;  // only a literal may follow a clear
        if (code < next) {
          src = pos_[code];
          len = len_[code];
        } else if (code == next) {
          src = prev_start;  // the previous string and its own first byte
          len = prev_len + 1;
        } else {
          break;  // a code that is not in the table yet
        }
        if (len <= 16 && op - src >= 16 && out_size - op >= 16) {
          // Most strings are short: copy a fixed 16 bytes; what lands past the
          // string is overwritten by the next code, or cleared at the end.
          std::memcpy(out + op, out + src, 16);
          op += len;
        } else {
          // Forward, byte by byte: only the case just above overlaps, and there
          // this repeats the first byte as it should.
          const size_t n = std::min(len, out_size - op);
          for (size_t k = 0; k < n; ++k) out[op + k] = out[src + k];
          op += n;
          if (n < len) break;  // the frame is full
        }
      }

      if (have_prev && next < 4096) {
        pos_[next] = static_cast<uint32_t>(prev_start);
        len_[next] = static_cast<uint16_t>(prev_len + 1);
        ++next;
        if (next == (1 << width) && width < 12) ++width;
      }
      have_prev = true;
      prev_start = start;
      prev_len = len;

      if (on_progress && op - checkpoint >= 4096) {
        checkpoint = op;
        if (!on_progress(op, ip)) return false;
      }
    }
    // Pixels the data never reached stay at index 0.
    std::memset(out + op, 0, std::min<size_t>(16, out_size - op));
    written = op;
    if (on_progress && !on_progress(out_size, in_size)) return false;
    return true;
  }

 private:
  uint32_t pos_[4096];
  uint16_t len_[4096];
};

class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size, GifPicture& out, const GifDecodeOptions& opt)
      : r_(data, size), out_(out), opt_(opt) {}

  bool Run() {
    if (r_.Size() == 0) return false;
    uint8_t head[13];
    if (!r_.Bytes(head, 6)) return false;
    if (head[0] != 'G' || head[1] != 'I' || head[2] != 'F') return false;
    out_.version = head[4] == '9' ? TGIFVersion::gvGIF89a : TGIFVersion::gvGIF87a;
    if (!r_.Bytes(head + 6, 7)) return false;
    out_.width = Le16(head + 6);
    out_.height = Le16(head + 8);
    if (out_.width > kGifMaxSide || out_.height > kGifMaxSide) return false;
    const uint8_t packed = head[10];
    out_.global_table = packed & 0x80;
    if (out_.global_table) {
      out_.global_bits = (packed & 7) + 1;
      if (!ReadTable(r_, out_.global_bits, out_.global_colors)) return false;
    }

    Control control;
    while (!r_.AtEnd()) {
      if (!Progress(r_.Pos())) return false;
      uint8_t intro = 0;
      r_.Byte(intro);
      if (intro == '!') {
        uint8_t label = 0;
        if (!r_.Byte(label)) break;
        if (label == 249) {
          ReadControl(control);
        } else if (label == 255) {
          ReadApplication();
        } else {
          r_.SkipSubBlocks();  // comment, plain text and anything unknown
        }
      } else if (intro == ',') {
        if (static_cast<int>(out_.frames.size()) >= kGifMaxFrames) break;
        bool stop = false;
        if (!ReadFrame(control, stop)) return false;
        control = Control{};
        if (stop || opt_.first_image_only) break;
      } else {
        break;  // the trailer, or a block we cannot read: keep what we have
      }
    }
    if (!Progress(r_.Size())) return false;
    if (out_.frames.empty()) return false;
    for (const GifFrame& f : out_.frames) {
      out_.width = std::max(out_.width, f.left + f.width);
      out_.height = std::max(out_.height, f.top + f.height);
    }
    return true;
  }

 private:
  bool Progress(size_t pos) { return !opt_.progress || opt_.progress(pos, r_.Size()); }

  void ReadControl(Control& control) {
    const uint8_t* p;
    size_t n;
    if (r_.SubBlock(p, n)) {
      if (n >= 4) {
        control.present = true;
        control.packed = p[0];
        control.delay = Le16(p + 1);
        control.transparent_index = p[3];
      }
      r_.SkipSubBlocks();
    }
  }

  void ReadApplication() {
    const uint8_t* p;
    size_t n;
    if (!r_.SubBlock(p, n)) return;
    const bool netscape = n == 11 && std::memcmp(p, "NETSCAPE2.0", 11) == 0;
    if (netscape && r_.SubBlock(p, n)) {
      if (n >= 3) out_.loop_count = Le16(p + 1);
    }
    r_.SkipSubBlocks();
  }

  bool ReadFrame(const Control& control, bool& stop) {
    uint8_t d[9];
    if (!r_.Bytes(d, 9)) return false;
    GifFrame f;
    f.left = Le16(d);
    f.top = Le16(d + 2);
    f.width = Le16(d + 4);
    f.height = Le16(d + 6);
    if (f.width == 0 || f.height == 0) return false;
    if (f.left + f.width > kGifMaxSide || f.top + f.height > kGifMaxSide) return false;
    const uint8_t packed = d[8];
    f.interlaced = packed & 0x40;
    if (packed & 0x80) {
      f.local_table = true;
      f.table_bits = (packed & 7) + 1;
      if (!ReadTable(r_, f.table_bits, f.colors)) return false;
    } else {
      f.table_bits = out_.global_bits;
      f.colors = out_.global_colors;
    }
    if (control.present) {
      const int disposal = (control.packed >> 2) & 7;
      f.disposal = disposal <= 1 || disposal == 3 ? disposal : 2;
      f.delay = control.delay * 10;
      f.transparent = (control.packed & 1) && out_.version == TGIFVersion::gvGIF89a;
      f.transparent_index = control.transparent_index;
    }

    const int64_t area = int64_t{f.width} * f.height;
    if (total_pixels_ + area > kGifMaxTotalPixels) {
      stop = true;  // too much picture for one file: keep the frames so far
      return true;
    }
    total_pixels_ += area;

    // Gather the data sub-blocks, then decode them in one go.
    uint8_t min_bits = 0;
    const size_t data_start = r_.Pos();
    const bool has_code_size = r_.Byte(min_bits);
    data_.clear();
    const uint8_t* p;
    size_t n;
    while (r_.SubBlock(p, n)) data_.insert(data_.end(), p, p + n);

    f.pixels.assign(static_cast<size_t>(area), 0);
    size_t written = 0;
    if (has_code_size && min_bits >= 1 && min_bits <= 8 && !data_.empty()) {
      std::vector<uint8_t>& linear = f.interlaced ? scratch_ : f.pixels;
      if (f.interlaced) linear.assign(static_cast<size_t>(area), 0);
      std::function<bool(size_t, size_t)> rows;
      const int step = f.width < 321 ? 64 : 32;
      size_t next_row = static_cast<size_t>(step);
      if (opt_.progress && area > 100000) {
        rows = [&](size_t done, size_t consumed) {
          while (next_row <= static_cast<size_t>(f.height) && done >= next_row * f.width) {
            next_row += step;
            if (!opt_.progress(data_start + 1 + consumed + consumed / 255, r_.Size())) return false;
          }
          return true;
        };
      }
      if (!lzw_.Decode(min_bits, data_.data(), data_.size(), linear.data(), linear.size(), rows, written)) return false;
      if (f.interlaced) Deinterlace(linear, f);
    }
    if (written * kGifMinCoverDivisor < static_cast<size_t>(area)) return false;
    out_.frames.push_back(std::move(f));
    return true;
  }

  // Rows arrive in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
  // every 2nd from 1.
  static void Deinterlace(const std::vector<uint8_t>& linear, GifFrame& f) {
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    const size_t w = static_cast<size_t>(f.width);
    size_t src = 0;
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kStart[pass]; y < f.height; y += kStep[pass]) {
        std::memcpy(&f.pixels[static_cast<size_t>(y) * w], &linear[src], w);
        src += w;
      }
    }
  }

  Reader r_;
  GifPicture& out_;
  const GifDecodeOptions& opt_;
  Lzw lzw_;
  std::vector<uint8_t> data_;
  std::vector<uint8_t> scratch_;
  int64_t total_pixels_ = 0;
};

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, GifPicture& out, const GifDecodeOptions& options) {
  out = GifPicture{};
  if (!data) size = 0;
  auto decoder = std::make_unique<Decoder>(data, size, out, options);  // the code table is large
  const bool ok = decoder->Run();
  if (!ok) out = GifPicture{};
  return ok;
}

}  // namespace bax
