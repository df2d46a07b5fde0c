// Pixel for pixel, what the terminal shows and what the renderer draws, for
// seeded random streams of lobby text. The values were taken from a reference
// run; a change of the drawing code must leave every one of them as it is.
// (Small cells, which would bring in the desktop's fonts, are not used; the
// odd Hanja that stray bytes pair into come from the tests' own fonts.) BAX_PRINT_PIXEL_HASHES=1 prints the values.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/chatterm.h"
#include "foundation/terminal.h"
#include "platform/codec.h"

namespace bax {
namespace {

uint64_t Fnv(uint64_t h, uint32_t v) {
  for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
  return h;
}

uint64_t HashImage(uint64_t h, const QImage& img, int w, int rows) {
  for (int y = 0; y < rows; ++y) {
    const uint32_t* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) h = Fnv(h, line[x] & 0xFFFFFF);
  }
  return h;
}

bool PrintHashes() { return std::getenv("BAX_PRINT_PIXEL_HASHES") != nullptr; }

// One piece of lobby text: characters of every kind the fonts draw, and the
// escapes, controls and moves the terminal knows.
std::string Token(std::mt19937& rng, int rows, int cols) {
  auto n = [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
  auto esc = [](const std::string& s) { return "\x1b[" + s; };
  switch (n(0, 19)) {
    case 0: case 1: case 2: {
      std::string w;
      for (int i = n(1, 9); i > 0; --i) w += static_cast<char>(n(33, 126));
      return w + " ";
    }
    case 3: case 4: case 5: {
      std::string w;  // Hangul syllables
      for (int i = n(1, 5); i > 0; --i) w += {static_cast<char>(n(0xB0, 0xC8)), static_cast<char>(n(0xA1, 0xFE))};
      return w;
    }
    case 6: {
      std::string w;  // symbols, jamo and letters of the KS rows below the syllables
      for (int i = n(1, 4); i > 0; --i) w += {static_cast<char>(n(0xA1, 0xAC)), static_cast<char>(n(0xA1, 0xFE))};
      return w;
    }
    case 7: {
      // Bytes outside the drawable ranges: blank cells.
      const char leads[] = {'\x80', '\x95', '\xA0', '\xFF', '\xB0'};
      return {leads[n(0, 4)], static_cast<char>(n(0, 3) == 0 ? 0x41 : n(0x80, 0xFF))};
    }
    case 8: {
      static const int sgr[] = {0, 1, 2, 4, 5, 7, 8, 30, 31, 32, 33, 34, 35, 36, 37, 40, 41, 42, 43, 44, 45, 46, 47, 99};
      std::string s;
      for (int i = n(1, 3); i > 0; --i) s += (s.empty() ? "" : ";") + std::to_string(sgr[n(0, 23)]);
      return esc(s + "m");
    }
    case 9: return "\r\n";
    case 10: return n(0, 1) ? "\n" : "\r";
    case 11: return n(0, 1) ? "\b" : "\t";
    case 12: {
      const char moves[] = {'A', 'B', 'C', 'D', 'E'};
      return esc((n(0, 2) ? std::to_string(n(0, 6)) : "") + moves[n(0, 4)]);
    }
    case 13: return esc(std::to_string(n(1, rows + 1)) + ";" + std::to_string(n(1, cols)) + "H");
    case 14: return esc(std::to_string(n(0, 2)) + (n(0, 3) ? "K" : "J"));
    case 15: {
      const char* others[] = {"S", "U", "l", "s", "u", "7", "8", "r"};
      std::string o = others[n(0, 7)];
      return o == "7" || o == "8" ? "\x1b" + o : esc(o);
    }
    case 16: {
      int top = n(1, rows - 1), bottom = n(top + 1, rows);
      return esc(n(0, 2) ? std::to_string(top) + ";" + std::to_string(bottom) + "r" : std::to_string(top) + "r");
    }
    case 17: return esc(std::to_string(n(2, 5)) + "E");
    default: {
      std::string w;  // a long line that wraps
      for (int i = n(60, 200); i > 0; --i) w += static_cast<char>(n(0, 3) ? n(97, 122) : ' ');
      return w;
    }
  }
}

struct Geometry {
  int cols, rows;
};

// The view after every chunk, and now and then in the middle of one (at a line's
// end), hashed into one value.
uint64_t RunStream(uint32_t seed, Geometry g, TBackDraw& renderer) {
  TTerminal term;
  term.Renderer = &renderer;
  term.resize(TTerminal::kScrollBarW + g.cols * 8, g.rows * 16);
  term.show();
  uint64_t h = 0xCBF29CE484222325ull;
  int lines = 0;
  term.OnPacket = [&](void*, const std::string&) {
    if (++lines % 7 == 0) h = HashImage(h, term.View(), g.cols * 8, g.rows * 16);
  };
  std::mt19937 rng(seed);
  uint8_t lead = 0;
  for (int chunk = 0; chunk < 40; ++chunk) {
    std::string text;
    const size_t len = 1 + rng() % 2500;
    // Regions within the screen the terminal has (it may hold fewer rows than asked).
    while (text.size() < len) text += Token(rng, term.Rows(), g.cols);
    WriteTerminalText(term, text, lead);
    h = HashImage(h, term.View(), g.cols * 8, g.rows * 16);
    if (rng() % 6 == 0 && term.GetSBarMax() > 0) {
      term.ScrollBarScroll(static_cast<int>(rng() % term.GetSBarMax()));
      h = HashImage(h, term.View(), g.cols * 8, g.rows * 16);
    }
    if (rng() % 4 == 0) {
      term.PaintBoxMouseMove(static_cast<int>(rng() % (g.cols * 8)), static_cast<int>(rng() % (g.rows * 16)));
      h = HashImage(h, term.View(), g.cols * 8, g.rows * 16);
    }
  }
  term.PaintBoxPaint();
  return HashImage(h, term.View(), g.cols * 8, g.rows * 16);
}

class TerminalPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    InitFontInfo(BAX_BIN_DIR);
  }
};

TEST_F(TerminalPixels, TheTerminalShowsExactlyTheReferencePixels) {
  struct Case {
    uint32_t seed;
    Geometry g;
    uint64_t hash;
  } cases[] = {
      {1, {80, 20}, 0x84FA89310339A509ull},
      {2, {80, 20}, 0xA9C77BCC73E6EE15ull},
      {3, {80, 25}, 0x3C744BCFCFB3C616ull},
      {4, {80, 7}, 0x7AD00835997C827Dull},
      {5, {47, 12}, 0x0D2FA8DD1A1270E6ull},
      {6, {80, 53}, 0x8F0BF6E0195620EEull},
      {7, {80, 5}, 0x3AE191005FB0A34Dull},
      {8, {30, 9}, 0x8F4C2F5F46C53DC5ull},
  };
  TBackDraw renderer;
  for (const Case& c : cases) {
    const uint64_t got = RunStream(c.seed, c.g, renderer);
    if (PrintHashes()) std::printf("      {%u, {%d, %d}, 0x%016llXull},\n", c.seed, c.g.cols, c.g.rows,
                                   static_cast<unsigned long long>(got));
    EXPECT_EQ(got, c.hash) << "seed " << c.seed << " " << c.g.cols << "x" << c.g.rows;
  }
}

// Hanja are drawn with a desktop font whose boxes reach past their cells. Wherever
// the terminal keeps its rows, the same text after a clear shows the same pixels.
TEST_F(TerminalPixels, HanjaShowTheSameWhereverTheRowsAreKept) {
  TBackDraw renderer;
  const std::string hanja = platform::Utf8ToCp949("漢字 바둑 ") + "\x1b[1;33m" + platform::Utf8ToCp949("棋院") + "\x1b[0m go";
  uint64_t first = 0;
  for (int lines = 0; lines < 70; lines += 3) {
    TTerminal term;
    term.Renderer = &renderer;
    term.resize(TTerminal::kScrollBarW + 640, 20 * 16);
    term.show();
    uint8_t lead = 0;
    WriteTerminalText(term, std::string(lines, '\n') + "x\r\n", lead);
    std::string text = "\x1b[2J";
    for (int r = 0; r < 26; ++r) text += hanja + "\r\n";
    text += "\x1b[5;1H" + hanja + "\x1b[20;1H" + hanja;
    WriteTerminalText(term, text, lead);
    const uint64_t h = HashImage(0xCBF29CE484222325ull, term.View(), 640, 20 * 16);
    if (lines == 0) first = h;
    EXPECT_EQ(h, first) << lines << " lines before";
  }
}

// The desktop font draws the Hanja in the run's own text colour, not in
// whatever colour the canvas last held (black on the lobby's blue).
TEST_F(TerminalPixels, HanjaTakeTheirRunsTextColour) {
  TBackDraw renderer;
  const std::string hanja = platform::Utf8ToCp949("漢字");
  // Closest distance, over the two cells, of any pixel to the wanted colour.
  auto nearest = [](const QImage& view, int row, QColor want) {
    int best = 3 * 255;
    for (int y = row * 16; y < row * 16 + 16; ++y)
      for (int x = 0; x < 32; ++x) {
        const QColor p = view.pixelColor(x, y);
        best = std::min(best, std::abs(p.red() - want.red()) + std::abs(p.green() - want.green()) +
                                  std::abs(p.blue() - want.blue()));
      }
    return best;
  };
  for (const char* colour : {"", "\x1b[1;33m", "\x1b[7m"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(colour)));
    TTerminal term;
    term.Renderer = &renderer;
    term.resize(TTerminal::kScrollBarW + 640, 10 * 16);
    term.show();
    uint8_t lead = 0;
    WriteTerminalText(term, std::string(colour) + hanja + "\x1b[0m\r\n", lead);
    const TTermCell& cell = term.ScreenRow(1)[0];
    EXPECT_LT(nearest(term.View(), 0, platform::ToQColor(Palette[cell.Fg])), 60);
  }
  // The game window's chat view, which takes no colour escapes.
  TChatTerm chat;
  chat.Renderer = &renderer;
  chat.resize(660, 160);
  chat.show();
  chat.WriteText(hanja, true);
  EXPECT_LT(nearest(chat.View(), 0, platform::ToQColor(Palette[chat.ScreenRow(1)[0].Fg])), 60);
}

TEST_F(TerminalPixels, TheRendererDrawsExactlyTheReferencePixels) {
  // With the wider vector lanes and without them: the same pixels.
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide);
    TBackDraw::WideLanes = wide;
    TBackDraw renderer;
    std::mt19937 rng(99);
    platform::TBitmap target(700, 40);
    uint64_t h = 0xCBF29CE484222325ull;
    for (int round = 0; round < 200; ++round) {
      // A noisy background, so modes that keep what is there show it.
      QImage& img = target.Image();
      for (int y = 0; y < img.height(); ++y) {
        uint32_t* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) line[x] = 0xFF000000u | (rng() & 0xFFFFFF);
      }
      std::string text;
      const int len = static_cast<int>(rng() % 90);
      while (static_cast<int>(text.size()) < len) text += Token(rng, 20, 80);
      text.resize(len);  // may end in a lead byte
      for (char& ch : text)
        if (ch == '\x1b' || ch == '\r' || ch == '\n') ch = '~';
      const int mode = 1 + static_cast<int>(rng() % 4);
      const int fg = 1 + static_cast<int>(rng() % 17), bg = static_cast<int>(rng() % 19);
      const int x = static_cast<int>(rng() % 24) - 4, y = static_cast<int>(rng() % 30) - 4;
      renderer.DrawString(target.Canvas(), x, y, mode, fg, bg, text);
      h = HashImage(h, img, img.width(), img.height());
    }
    const uint64_t want = 0xF2F67362F47472DDull;
    if (PrintHashes()) std::printf("  renderer 0x%016llXull\n", static_cast<unsigned long long>(h));
    EXPECT_EQ(h, want);
  }
  TBackDraw::WideLanes = true;
}

// The view below a small paint box is laid out only when it is shown or read.
// A terminal only ever painted through its small box, then made taller, shows
// and holds what one whose whole view was read after every step does (clears
// of another colour, highlights and scrolling included).
TEST_F(TerminalPixels, AViewShownThroughASmallBoxShowsTheSameWhenItGrows) {
  TBackDraw renderer;
  const std::string steps[] = {
      "one\r\ntwo \x1b[1;33mthree\x1b[0m\r\n",
      "\x1b[44m\x1b[2J\x1b[3;1Hfour [1] five\r\n",
      "\x1b[0m" + std::string(12, '\n') + "six\r\n",
      "\x1b[42m\x1b[2J\x1b[0mseven\r\n",
  };
  TTerminal lazy, eager;
  for (TTerminal* t : {&lazy, &eager}) {
    t->Renderer = &renderer;
    t->resize(TTerminal::kScrollBarW + 700, 6 * 16);  // a margin right of the 80 columns
    t->show();
  }
  for (const std::string& step : steps) {
    for (TTerminal* t : {&lazy, &eager}) {
      uint8_t lead = 0;
      WriteTerminalText(*t, step, lead);
      t->PaintBoxMouseMove(20, 3 * 16 + 4);  // over a spot, if there is one
      t->grab();
    }
    eager.View();
  }
  lazy.resize(TTerminal::kScrollBarW + 700, 40 * 16);
  eager.resize(lazy.size());
  EXPECT_EQ(lazy.grab().toImage(), eager.grab().toImage());
  EXPECT_EQ(lazy.View(), eager.View());
}

// Strings cut by every edge of the target, by the strips' and the scratch row's
// width, in every mode, one after another on the same renderer (what mode 4
// leaves in its scratch row is read again by a later long string left of it).
TEST_F(TerminalPixels, CutStringsShowExactlyTheReferencePixels) {
  // With the wider vector lanes and without them: the same pixels.
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide);
    TBackDraw::WideLanes = wide;
    TBackDraw renderer;
    std::mt19937 rng(2027);
    uint64_t h = 0xCBF29CE484222325ull;
    for (int round = 0; round < 400; ++round) {
      const int w = 40 + static_cast<int>(rng() % 700), ht = 8 + static_cast<int>(rng() % 30);
      platform::TBitmap target(w, ht);
      QImage& img = target.Image();
      for (int y = 0; y < ht; ++y) {
        uint32_t* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) line[x] = rng();  // alpha bytes too: SRCAND keeps them
      }
      std::string text;
      const int len = static_cast<int>(rng() % 100);
      while (static_cast<int>(text.size()) < len) text += Token(rng, 20, 80);
      text.resize(len);
      for (char& ch : text)
        if (ch == '\x1b' || ch == '\r' || ch == '\n') ch = '~';
      const int mode = 1 + static_cast<int>(rng() % 4);
      const int fg = 1 + static_cast<int>(rng() % 17), bg = static_cast<int>(rng() % 19);
      int x = static_cast<int>(rng() % (w + 40)) - 40, y = static_cast<int>(rng() % (ht + 30)) - 22;
      if (rng() % 4 == 0) x -= static_cast<int>(rng() % 700);
      renderer.DrawString(target.Canvas(), x, y, mode, fg, bg, text);
      h = HashImage(h, img, w, ht);
    }
    // Taken with every cut string drawn by the transfers.
    const uint64_t want = 0xA5A99EFA6E9BCEF8ull;
    if (PrintHashes()) std::printf("  cut strings 0x%016llXull\n", static_cast<unsigned long long>(h));
    EXPECT_EQ(h, want);
  }
  TBackDraw::WideLanes = true;
}

// A line drawn in mode 4 as forty pieces of one cell each leaves the renderer
// as the whole line drawn at once does: a long string left of the scratch row,
// which reads what the pieces left there, then shows the same pixels.
TEST_F(TerminalPixels, ALineDrawnInPiecesLeavesWhatTheWholeLineLeaves) {
  const std::string syllables = platform::Utf8ToCp949("가각뭐ㅠ한글바둑대기실");
  std::string line;
  std::vector<std::string> pieces;
  std::mt19937 rng(7);
  while (line.size() < 80) {
    std::string piece;
    if (rng() % 2) {
      const size_t at = 2 * (rng() % (syllables.size() / 2));
      piece = syllables.substr(at, 2);
    } else {
      piece = {char('!' + rng() % 90), char('!' + rng() % 90)};
    }
    pieces.push_back(piece);
    line += piece;
  }
  std::string along;
  for (int i = 0; i < 90; ++i) along += i % 3 ? std::string("#") : platform::Utf8ToCp949("뭐");
  auto draw = [&](bool whole, QImage& first, QImage& second) {
    TBackDraw renderer;
    platform::TBitmap a(640, 16), b(700, 20);
    for (QImage* img : {&a.Image(), &b.Image()}) {
      std::mt19937 noise(11);
      for (int y = 0; y < img->height(); ++y) {
        uint32_t* px = reinterpret_cast<uint32_t*>(img->scanLine(y));
        for (int x = 0; x < img->width(); ++x) px[x] = noise();
      }
    }
    if (whole) {
      renderer.DrawString(a.Canvas(), 0, 0, 4, 5, 0, line);
    } else {
      // Right to left: the first drawn are the ones the long string reads.
      int x = 8 * static_cast<int>(line.size());
      for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        x -= 8 * static_cast<int>(piece->size());
        renderer.DrawString(a.Canvas(), x, 0, 4, 5, 0, *piece);
      }
    }
    renderer.DrawString(b.Canvas(), -100, 2, 4, 9, 0, along);
    first = a.Image().copy();
    second = b.Image().copy();
  };
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide);
    TBackDraw::WideLanes = wide;
    QImage wholeA, wholeB, piecesA, piecesB;
    draw(true, wholeA, wholeB);
    draw(false, piecesA, piecesB);
    EXPECT_EQ(piecesA, wholeA);
    EXPECT_EQ(piecesB, wholeB);
  }
  TBackDraw::WideLanes = true;
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

struct TermState {
  std::vector<TTermRow> rows, history;
  int sbarMax = 0, x = 0, y = 0;
  uint64_t pixels = 0;
  bool operator==(const TermState&) const = default;
};

TermState StateOf(TTerminal& t) {
  TermState s;
  for (int r = 1; r <= t.Rows(); ++r) s.rows.push_back(t.ScreenRow(r));
  s.sbarMax = t.GetSBarMax();
  s.x = t.CsrXPos();
  s.y = t.CsrYPos();
  s.pixels = HashImage(0xCBF29CE484222325ull, t.View(), 640, t.Rows() * 16);
  for (int p = 0; p < t.GetSBarMax(); ++p) {
    t.SetSBarPos(p);
    s.history.push_back(t.DisplayRow(1));
  }
  t.SetSBarPos(t.GetSBarMax());
  return s;
}

// ESC [ n E scrolls n lines in one go; it ends exactly as n single line moves do.
TEST_F(TerminalPixels, ManyLinesAtOnceEndAsOneByOne) {
  TBackDraw renderer;
  auto run = [&](const std::string& region, int n, bool once) {
    TTerminal t;
    t.Renderer = &renderer;
    t.resize(TTerminal::kScrollBarW + 640, 20 * 16);
    t.show();
    uint8_t lead = 0;
    std::string text = "\x1b[" + region;
    for (int r = 1; r <= 20; ++r)
      text += "\x1b[" + std::to_string(r) + ";1H\x1b[3" + std::to_string(r % 8) + "mrow " + std::to_string(r) + " \xB9\xD9\xB5\xCF";
    text += "\x1b[0m\x1b[12;5H";
    if (once) {
      text += "\x1b[" + std::to_string(n) + "E";
    } else {
      for (int i = 0; i < n; ++i) text += "\x1b[E";
    }
    text += "end";
    WriteTerminalText(t, text, lead);
    return StateOf(t);
  };
  for (const char* region : {"r", "3;10r", "10;3r", "3;18r", "0;10r", "20r"})
    for (int n : {2, 9, 21, 30, 75, 200, 420}) {
      EXPECT_TRUE(run(region, n, true) == run(region, n, false)) << region << " " << n;
    }
  // Past every row and the whole history, more lines change nothing.
  EXPECT_TRUE(run("r", 9999, true) == run("r", 420, false));
  EXPECT_TRUE(run("3;10r", 9999, true) == run("3;10r", 420, false));
}

// A line that never ends is handed on with its first bytes only, and never with
// half a character.
TEST_F(TerminalPixels, ALineThatNeverEndsIsBounded) {
  TTerminal t;
  t.resize(TTerminal::kScrollBarW + 640, 20 * 16);
  std::vector<std::string> lines;
  t.OnPacket = [&](void*, const std::string& l) { lines.push_back(l); };
  uint8_t lead = 0;
  std::string korean;
  for (int i = 0; i < 40000; ++i) korean += "\xB0\xA1";
  WriteTerminalText(t, "a" + korean, lead);
  WriteTerminalText(t, korean + "\r\nnext\r\n", lead);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LE(lines[0].size(), TTerminal::kLineMax);
  EXPECT_GE(lines[0].size(), TTerminal::kLineMax - 1);
  EXPECT_EQ(lines[0].substr(0, 3), "a\xB0\xA1");
  EXPECT_EQ(lines[0].size() % 2, 1u);  // "a" and whole characters
  EXPECT_EQ(lines[1], "next");
}

}  // namespace
}  // namespace bax
