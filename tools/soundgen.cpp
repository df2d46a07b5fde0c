// Writes stone.wav, the click of a stone on the board: a short burst of two
// damped tones over a little noise, 16-bit mono PCM at 22,050 Hz. Deterministic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Put16(std::string& s, uint16_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: soundgen OUTPUT.wav\n");
    return 2;
  }
  const int rate = 22050;
  const int n = rate * 90 / 1000;  // 90 ms
  std::vector<int16_t> pcm(n);
  uint32_t noise = 12345;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double env = std::exp(-t * 60.0) * (i < 22 ? i / 22.0 : 1.0);
    noise = noise * 1664525u + 1013904223u;
    double hiss = (double(noise >> 16) / 32768.0 - 1.0) * std::exp(-t * 250.0);
    double v = 0.55 * std::sin(2 * M_PI * 1150 * t) + 0.3 * std::sin(2 * M_PI * 2350 * t) + 0.25 * hiss;
    pcm[i] = int16_t(std::lround(std::clamp(v * env, -1.0, 1.0) * 30000));
  }
  std::string w = "RIFF";
  Put32(w, uint32_t(36 + 2 * n));
  w += "WAVEfmt ";
  Put32(w, 16);
  Put16(w, 1);  // PCM
  Put16(w, 1);  // mono
  Put32(w, rate);
  Put32(w, rate * 2);
  Put16(w, 2);
  Put16(w, 16);
  w += "data";
  Put32(w, uint32_t(2 * n));
  for (int16_t s : pcm) Put16(w, uint16_t(s));
  std::string tmp = std::string(argv[1]) + ".part";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f || std::fwrite(w.data(), 1, w.size(), f) != w.size() || std::fclose(f) != 0) return 1;
  return std::rename(tmp.c_str(), argv[1]) == 0 ? 0 : 1;
}
