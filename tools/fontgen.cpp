// Makes the client's conversion table and bitmap fonts:
//   fontgen <unifont.hex> <output folder>
// Convert.tbl comes from glibc iconv (EUC-KR to JOHAB). The glyphs come from
// GNU Unifont: ASCII and the KS symbols as they are, and the Hangul jamo pieces
// fitted so that the pieces composed by the renderer's variant rules reproduce
// Unifont's 11,172 precomposed syllables as closely as they can.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Cell = std::array<uint8_t, 256>;  // 16 x 16, row-major, 1 = ink

struct Glyph {
  int width = 0;  // 8 or 16
  std::vector<uint8_t> rows;  // 16 rows of width/8 bytes
};

std::unordered_map<uint32_t, Glyph> ReadHex(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "fontgen: cannot read " << path << "\n";
    std::exit(1);
  }
  std::unordered_map<uint32_t, Glyph> out;
  std::string line;
  while (std::getline(in, line)) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    uint32_t cp = std::stoul(line.substr(0, colon), nullptr, 16);
    std::string hex = line.substr(colon + 1);
    if (hex.size() != 32 && hex.size() != 64) continue;
    Glyph g;
    g.width = hex.size() == 32 ? 8 : 16;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) g.rows.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    out.emplace(cp, std::move(g));
  }
  return out;
}

// A glyph in a 16 x 16 cell; narrow glyphs are centred.
Cell ToCell(const Glyph& g) {
  Cell c{};
  int bpr = g.width / 8;
  int off = g.width == 8 ? 4 : 0;
  for (int r = 0; r < 16; ++r)
    for (int x = 0; x < g.width; ++x)
      if (g.rows[r * bpr + x / 8] & (0x80 >> (x % 8))) c[r * 16 + x + off] = 1;
  return c;
}

void PutCell(std::vector<uint8_t>& out, const Cell& c) {
  for (int r = 0; r < 16; ++r)
    for (int half = 0; half < 2; ++half) {
      uint8_t b = 0;
      for (int x = 0; x < 8; ++x)
        if (c[r * 16 + half * 8 + x]) b |= 0x80 >> x;
      out.push_back(b);
    }
}

// One character through iconv; empty when it does not convert.
std::string Convert(iconv_t cd, const std::string& in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[16];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char* dst = buf;
  size_t room = sizeof buf;
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0) return {};
  return std::string(buf, dst - buf);
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes, size_t expected) {
  if (bytes.size() != expected) {
    std::cerr << "fontgen: " << path << " would have " << bytes.size() << " bytes, not " << expected << "\n";
    std::exit(1);
  }
  // Through a temporary file and a rename: a failed run leaves no half file that
  // the build would take for a finished one.
  const std::string tmp = path + ".new";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    std::cerr << "fontgen: cannot write " << path << "\n";
    std::exit(1);
  }
}

// Johab field codes of the modern jamo, in Unicode order.
const int kVowelCode[21] = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};

// The renderer's variant rules (initial code, vowel code, with a final).
int InitialVariant(int v, bool fin) {
  auto in = [v](std::initializer_list<int> l) {
    for (int x : l)
      if (x == v) return true;
    return false;
  };
  if (!fin) {
    if (in({13, 19, 27})) return 1;
    if (in({20, 26})) return 2;
    if (in({14, 15, 18, 28})) return 3;
    if (in({21, 22, 23})) return 4;
    return 0;
  }
  if (in({3, 4, 5, 6, 7, 10, 11, 12, 29})) return 5;
  if (in({13, 19, 20, 26, 27})) return 6;
  if (in({14, 15, 18, 21, 22, 23, 28})) return 7;
  return 0;
}
int VowelVariant(int i, bool fin) { return (i == 2 || i == 17 ? 0 : 1) + (fin ? 2 : 0); }
int FinalVariant(int v) {
  switch (v) {
    case 7: case 11: case 18: case 21: case 23: case 28: case 29: return 1;
    case 4: case 6: case 10: case 12: case 15: case 22: return 2;
    case 13: case 19: case 20: case 26: case 27: return 3;
    default: return 0;
  }
}

// `weight` counts a syllable's pixels: the ones the table can reach (KS C 5601)
// count most.
std::vector<uint8_t> MakeHangul(const std::unordered_map<uint32_t, Glyph>& font, const std::vector<int>& weight) {
  constexpr int kSyl = 19 * 21 * 28;
  constexpr int kInit = 8 * 19, kVow = 4 * 21, kFin = 4 * 27;
  std::vector<Cell> target(kSyl);
  std::vector<int> pi(kSyl), pv(kSyl), pf(kSyl);
  for (int s = 0; s < kSyl; ++s) {
    auto it = font.find(0xAC00 + s);
    if (it == font.end() || it->second.width != 16) {
      std::cerr << "fontgen: no 16-wide glyph for syllable " << s << "\n";
      std::exit(1);
    }
    target[s] = ToCell(it->second);
    int i = s / (21 * 28), v = s / 28 % 21, f = s % 28;
    int vc = kVowelCode[v];
    pi[s] = InitialVariant(vc, f != 0) * 19 + i;
    pv[s] = VowelVariant(i + 2, f != 0) * 21 + v;
    pf[s] = f ? FinalVariant(vc) * 27 + (f - 1) : -1;
  }
  // Pieces in one array: initials, then vowels, then finals.
  std::vector<std::vector<int>> users(kInit + kVow + kFin);
  for (int s = 0; s < kSyl; ++s) {
    users[pi[s]].push_back(s);
    users[kInit + pv[s]].push_back(s);
    if (pf[s] >= 0) users[kInit + kVow + pf[s]].push_back(s);
  }
  auto others = [&](const std::vector<Cell>& pc, int s, size_t k, int p) {
    uint8_t c = 0;
    if (static_cast<size_t>(pi[s]) != k) c |= pc[pi[s]][p];
    if (static_cast<size_t>(kInit + pv[s]) != k) c |= pc[kInit + pv[s]][p];
    if (pf[s] >= 0 && static_cast<size_t>(kInit + kVow + pf[s]) != k) c |= pc[kInit + kVow + pf[s]][p];
    return c;
  };
  auto error = [&](const std::vector<Cell>& pc, int s) {
    long wrong = 0;
    for (int p = 0; p < 256; ++p) {
      uint8_t c = pc[pi[s]][p] | pc[kInit + pv[s]][p] | (pf[s] >= 0 ? pc[kInit + kVow + pf[s]][p] : 0);
      wrong += c != target[s][p];
    }
    return wrong;
  };
  long best = -1;
  std::vector<Cell> piece;
  // From several starting points (the pixels that a share of a piece's syllables
  // have), piece by piece keep a pixel where it mends more than it spoils, given
  // the other pieces, until nothing changes; keep the best result.
  for (int start = 5; start <= 10; ++start) {
    std::vector<Cell> pc(kInit + kVow + kFin);
    for (size_t k = 0; k < pc.size(); ++k)
      for (int p = 0; p < 256; ++p) {
        long n = 0, all = 0;
        for (int s : users[k]) n += weight[s] * target[s][p], all += weight[s];
        pc[k][p] = all > 0 && n * 10 >= all * start;
      }
    for (int round = 0; round < 50; ++round) {
      int changed = 0;
      for (size_t k = 0; k < pc.size(); ++k)
        for (int p = 0; p < 256; ++p) {
          long gain = 0;
          for (int s : users[k])
            if (!others(pc, s, k, p)) gain += target[s][p] ? weight[s] : -weight[s];
          uint8_t ink = gain > 0;
          if (ink != pc[k][p]) {
            pc[k][p] = ink;
            ++changed;
          }
        }
      if (!changed) break;
    }
    long total = 0;
    for (int s = 0; s < kSyl; ++s) total += weight[s] * error(pc, s);
    if (best < 0 || total < best) best = total, piece = pc;
  }
  // Pixel counts favour pieces that mix two placements (a bar drawn both where
  // one set of syllables has it and a row below, where others do), which reads
  // worse than one bar a row off. So go on with a cost that forgives ink one
  // pixel away from where it belongs but counts ink that is too much or too
  // little, and let a piece also jump to the whole shape it has in one syllable.
  {
    using Bits = std::bitset<256>;
    auto bits = [](const Cell& c) {
      Bits b;
      for (int p = 0; p < 256; ++p) b[p] = c[p];
      return b;
    };
    Bits notLeft, notRight;  // columns that may take ink from their right or left neighbour
    for (int p = 0; p < 256; ++p) notLeft[p] = p % 16 != 15, notRight[p] = p % 16 != 0;
    auto near = [&](const Bits& b) { return b | b << 16 | b >> 16 | ((b << 1) & notRight) | ((b >> 1) & notLeft); };
    std::vector<Bits> tb(kSyl), tn(kSyl), pb(piece.size());
    for (int s = 0; s < kSyl; ++s) tb[s] = bits(target[s]), tn[s] = near(tb[s]);
    for (size_t k = 0; k < piece.size(); ++k) pb[k] = bits(piece[k]);
    auto sylCost = [&](const Bits& c, int s) {
      const int tc = static_cast<int>(tb[s].count()), cc = static_cast<int>(c.count());
      return 0.25 * (c ^ tb[s]).count() + (c & ~tn[s]).count() + (tb[s] & ~near(c)).count() + std::abs(cc - tc);
    };
    auto othersOf = [&](int s, size_t k) {
      Bits o;
      size_t a = pi[s], b = kInit + pv[s];
      if (a != k) o |= pb[a];
      if (b != k) o |= pb[b];
      if (pf[s] >= 0 && static_cast<size_t>(kInit + kVow + pf[s]) != k) o |= pb[kInit + kVow + pf[s]];
      return o;
    };
    for (int round = 0; round < 4; ++round) {
      for (size_t k = 0; k < pb.size(); ++k) {
        const auto& us = users[k];
        std::vector<Bits> oth(us.size());
        for (size_t j = 0; j < us.size(); ++j) oth[j] = othersOf(us[j], k);
        auto cost = [&](const Bits& shape) {
          double c = 0;
          for (size_t j = 0; j < us.size(); ++j) c += weight[us[j]] * sylCost(shape | oth[j], us[j]);
          return c;
        };
        double current = cost(pb[k]);
        const size_t step = std::max<size_t>(1, us.size() / 64);
        for (size_t j = 0; j < us.size(); j += step) {
          Bits cand = tb[us[j]] & ~oth[j];
          double c = cost(cand);
          if (c + 1e-9 < current) current = c, pb[k] = cand;
        }
        std::vector<double> cur(us.size());
        for (size_t j = 0; j < us.size(); ++j) cur[j] = sylCost(pb[k] | oth[j], us[j]);
        for (int p = 0; p < 256; ++p) {
          Bits flipped = pb[k];
          flipped.flip(p);
          double delta = 0;
          std::vector<double> next(us.size());
          for (size_t j = 0; j < us.size(); ++j) {
            next[j] = oth[j][p] ? cur[j] : sylCost(flipped | oth[j], us[j]);
            delta += weight[us[j]] * (next[j] - cur[j]);
          }
          if (delta < -1e-9) pb[k] = flipped, cur = next;
        }
      }
    }
    for (size_t k = 0; k < piece.size(); ++k)
      for (int p = 0; p < 256; ++p) piece[k][p] = pb[k][p];
  }
  long wrong = 0, wrongKs = 0, worst = 0, ks = 0;
  int worstAt = 0;
  for (int s = 0; s < kSyl; ++s) {
    long e = error(piece, s);
    wrong += e;
    if (weight[s] > 1) {
      wrongKs += e, ++ks;
      if (e > worst) worst = e, worstAt = s;
    }
  }
  std::cout << "fontgen: composed Hangul differs from the source in " << (100.0 * wrong / (kSyl * 256.0))
            << "% of the pixels, " << (100.0 * wrongKs / (ks * 256.0)) << "% for the " << ks
            << " KS syllables (at most " << worst << " pixels, U+" << std::hex << 0xAC00 + worstAt << std::dec << ")\n";
  std::vector<uint8_t> out;
  for (const Cell& c : piece) PutCell(out, c);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fontgen <unifont.hex> <output folder>\n";
    return 2;
  }
  const auto font = ReadHex(argv[1]);
  const std::string dir = argv[2];

  iconv_t toJohab = iconv_open("JOHAB", "EUC-KR");
  iconv_t toUcs = iconv_open("UTF-32BE", "EUC-KR");
  iconv_t fromUcs = iconv_open("EUC-KR", "UTF-32BE");
  if (toJohab == reinterpret_cast<iconv_t>(-1) || toUcs == reinterpret_cast<iconv_t>(-1) ||
      fromUcs == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "fontgen: iconv lacks EUC-KR or JOHAB\n";
    return 1;
  }

  // Conversion table: 94 x 94 little-endian words, then an unused block of 1,419 zero words.
  std::vector<uint8_t> table;
  for (int lead = 0xA1; lead <= 0xFE; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      std::string j = Convert(toJohab, std::string{static_cast<char>(lead), static_cast<char>(trail)});
      uint16_t w = j.size() == 2 ? static_cast<uint16_t>(uint8_t(j[0]) << 8 | uint8_t(j[1])) : 0;
      table.push_back(w & 0xFF);
      table.push_back(w >> 8);
    }
  table.resize(table.size() + 1419 * 2, 0);
  Write(dir + "/Convert.tbl", table, 20510);

  // Single-byte font: the printable ASCII characters; control codes and DEL stay blank.
  std::vector<uint8_t> eng(2048, 0);
  for (int c = 0x20; c < 0x7F; ++c) {
    auto it = font.find(c);
    if (it == font.end() || it->second.width != 8) continue;
    std::memcpy(&eng[c * 16], it->second.rows.data(), 16);
  }
  Write(dir + "/BaxE00.Fnt", eng, 2048);

  std::vector<int> weight(11172, 1);
  for (int s = 0; s < 11172; ++s) {
    const char32_t cp = 0xAC00 + s;
    std::string be{char(cp >> 24), char(cp >> 16 & 0xFF), char(cp >> 8 & 0xFF), char(cp & 0xFF)};
    if (Convert(fromUcs, be).size() == 2) weight[s] = 16;
  }
  Write(dir + "/BaxH00.Fnt", MakeHangul(font, weight), 11008);

  // The table sends no character to the small symbol font; its glyphs stay blank.
  Write(dir + "/BaxSBS.Fnt", std::vector<uint8_t>(4064, 0), 4064);

  // KS symbols: glyph g is the KS C 5601 character of row g div 94, column g mod 94.
  std::vector<uint8_t> kss;
  for (int g = 0; g < 1115; ++g) {
    std::string u = Convert(toUcs, std::string{static_cast<char>(0xA1 + g / 94), static_cast<char>(0xA1 + g % 94)});
    Cell c{};
    if (u.size() == 4) {
      uint32_t cp = uint32_t(uint8_t(u[0])) << 24 | uint32_t(uint8_t(u[1])) << 16 | uint32_t(uint8_t(u[2])) << 8 | uint8_t(u[3]);
      auto it = font.find(cp);
      if (it != font.end()) c = ToCell(it->second);
    }
    PutCell(kss, c);
  }
  Write(dir + "/BaxKSS.Fnt", kss, 35680);

  iconv_close(toJohab);
  iconv_close(toUcs);
  iconv_close(fromUcs);
  return 0;
}
