// Makes the board view's pictures as 24-bit BMP files:
//   picgen <output folder>
// GoBoard.bmp: the 65 x 243 wood texture the view tiles over the board;
// Board1.bmp .. Board4.bmp: the textures the environment dialog offers (1 is the
// default wood); StoneMask.bmp, BlackStone.bmp, WhiteStone.bmp: 444 x 129 sheets
// with one stone for every cell size c from 10 to 39, the c x c square at
// (45 (c mod 10), 45 (c div 10 - 1)). The mask is black where a stone covers its
// square and white elsewhere; the stone sheets are black outside the stones.
// Everything is computed from fixed seeds, so the files are the same every build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

struct Picture {
  int w, h;
  std::vector<uint8_t> px;  // r, g, b per pixel, rows from the top
  Picture(int width, int height, uint8_t fill) : w(width), h(height), px(size_t(width) * height * 3, fill) {}
  void Set(int x, int y, Rgb c) {
    uint8_t* p = &px[(size_t(y) * w + x) * 3];
    p[0] = static_cast<uint8_t>(std::clamp(std::lround(c.r), 0L, 255L));
    p[1] = static_cast<uint8_t>(std::clamp(std::lround(c.g), 0L, 255L));
    p[2] = static_cast<uint8_t>(std::clamp(std::lround(c.b), 0L, 255L));
  }
};

void Put16(std::string& s, uint16_t v) { s += char(v & 0xFF), s += char(v >> 8); }
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// Written whole to a temporary file, then renamed.
bool WriteBmp(const std::string& path, const Picture& p) {
  const int stride = (p.w * 3 + 3) & ~3;
  std::string out;
  out += "BM";
  Put32(out, 54 + stride * p.h);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, p.w);
  Put32(out, p.h);  // bottom-up rows
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, stride * p.h);
  Put32(out, 3780);
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = p.h - 1; y >= 0; --y) {
    for (int x = 0; x < p.w; ++x) {
      const uint8_t* c = &p.px[(size_t(y) * p.w + x) * 3];
      out += char(c[2]), out += char(c[1]), out += char(c[0]);
    }
    out.append(stride - p.w * 3, '\0');
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(out.data(), static_cast<std::streamsize>(out.size()))) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

// A small deterministic generator (xorshift), so no library change alters the pictures.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
  double Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s & 0xFFFFFF) / double(0x1000000);
  }
};

// Smooth value noise over one axis, periodic in `period`.
struct Noise1 {
  std::vector<double> v;
  Noise1(Rng& rng, int period) : v(period) {
    for (double& x : v) x = rng.Next();
  }
  double At(double t) const {
    const int n = static_cast<int>(v.size());
    double f = std::floor(t);
    int i = ((static_cast<int>(f) % n) + n) % n;
    double u = t - f;
    u = u * u * (3 - 2 * u);
    return v[i] * (1 - u) + v[(i + 1) % n] * u;
  }
};

struct Wood {
  Rgb light, dark;
  double rings;     // grain lines across the width
  double wobble;    // how much they wander down the height
  double fleck;     // fine noise
  uint32_t seed;
};

// Grain runs down the picture; its pattern repeats across the width and the
// height, so tiles meet without a seam.
Picture MakeWood(int w, int h, const Wood& k) {
  Picture p(w, h, 0);
  Rng rng(k.seed);
  Noise1 drift(rng, 8), grain(rng, 32), fine(rng, 64);
  const double pi = 3.14159265358979323846;
  for (int y = 0; y < h; ++y) {
    const double wander = (drift.At(y * 8.0 / h) - 0.5) * k.wobble;
    for (int x = 0; x < w; ++x) {
      double phase = (x + wander) * k.rings / w;
      double ring = 0.5 + 0.5 * std::sin(2 * pi * phase + 2.0 * grain.At(x * 32.0 / w));
      ring = std::pow(ring, 3.0);
      double f = (fine.At(x * 64.0 / w + y * 192.0 / h) - 0.5) * k.fleck;
      double t = std::clamp(ring * 0.6 + f, 0.0, 1.0);
      p.Set(x, y, {k.light.r + (k.dark.r - k.light.r) * t, k.light.g + (k.dark.g - k.light.g) * t,
                   k.light.b + (k.dark.b - k.light.b) * t});
    }
  }
  return p;
}

void MakeSheets(Picture& mask, Picture& black, Picture& white) {
  for (int c = 10; c <= 39; ++c) {
    const int ox = 45 * (c % 10), oy = 45 * (c / 10 - 1);
    const double centre = c / 2.0, r = c / 2.0 - 0.3;
    for (int y = 0; y < c; ++y)
      for (int x = 0; x < c; ++x) {
        const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > r) continue;  // stays white in the mask, black in the sheets
        mask.Set(ox + x, oy + y, {0, 0, 0});
        // Light from the upper left: a highlight and a darker rim.
        const double hx = x + 0.5 - centre * 0.65, hy = y + 0.5 - centre * 0.6;
        const double glow = std::exp(-(hx * hx + hy * hy) / (c * c * 0.045));
        const double rim = std::pow(d / r, 4.0);
        const double b = 18 + 95 * glow - 10 * rim;
        black.Set(ox + x, oy + y, {b, b, b + 4});
        const double w = 236 + 19 * glow - 48 * rim;
        white.Set(ox + x, oy + y, {w, w, w - 6 * rim});
      }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: picgen <output folder>\n";
    return 2;
  }
  const std::string dir = argv[1];
  auto path = [&](const char* name) { return dir + "/" + name; };
  const Wood woods[4] = {
      {{226, 184, 114}, {184, 132, 66}, 7, 10, 0.35, 11},   // kaya, the default
      {{238, 206, 148}, {206, 164, 100}, 5, 6, 0.25, 23},   // pale spruce
      {{198, 148, 88}, {140, 92, 46}, 9, 14, 0.40, 37},     // dark walnut
      {{232, 196, 120}, {218, 176, 104}, 12, 3, 0.15, 51},  // fine straight grain
  };
  bool ok = WriteBmp(path("GoBoard.bmp"), MakeWood(65, 243, woods[0]));
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Board" + std::to_string(i + 1) + ".bmp";
    ok = WriteBmp(path(name.c_str()), MakeWood(65, 243, woods[i])) && ok;
  }
  Picture mask(444, 129, 255), black(444, 129, 0), white(444, 129, 0);
  MakeSheets(mask, black, white);
  ok = WriteBmp(path("StoneMask.bmp"), mask) && ok;
  ok = WriteBmp(path("BlackStone.bmp"), black) && ok;
  ok = WriteBmp(path("WhiteStone.bmp"), white) && ok;
  if (!ok) {
    std::cerr << "picgen: cannot write the pictures into " << dir << "\n";
    return 1;
  }
  return 0;
}
