// Records, printers and PDF readers for the printing tests.
#pragma once

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "engine/goboard.h"
#include "gamewindow/printfigure.h"

namespace bax::printtest {

struct P {
  int c, r;  // 0, 0 a pass
};

inline std::string MoveLine(int seq, bool black, P p) {
  const std::string col = IntToLetter(p.c), row = IntToLetter(p.r);
  return "PM" + IntToCode2(seq) + (black ? "B" : "W") + col + row + row + col;
}

// A record of the given moves, Black first.
inline std::unique_ptr<TGiboList> RecordOf(const std::vector<P>& moves,
                                           const std::string& header = "Black\\#White\\#AAAG\\#2026-12-15\\#Title\\#"
                                                                       "Result\\#") {
  auto list = std::make_unique<TGiboList>();
  list->AddLine("OOAA" + header);
  for (size_t i = 0; i < moves.size(); ++i) list->AddLine(MoveLine(static_cast<int>(i) + 1, i % 2 == 0, moves[i]));
  return list;
}

// Legal moves of a seeded random game, captures and all.
inline std::vector<P> RandomGame(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(1, 19);
  TGoBoard board;
  std::vector<P> out;
  while (static_cast<int>(out.size()) < n) {
    const int before = board.GetMoveCount();
    P p{0, 0};
    for (int tries = 0; tries < 200 && board.GetMoveCount() == before; ++tries) {
      p = {pick(rng), pick(rng)};
      board.MakeMove(p.c, p.r);
    }
    if (board.GetMoveCount() == before) {
      p = {0, 0};
      board.MakePass();
    }
    out.push_back(p);
  }
  return out;
}

// Bodies as another client could send them: the right shape with any letters.
inline std::string RandomBody(std::mt19937& rng) {
  auto letter = [&] {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[{\x7f\xb0";
    return kAlphabet[rng() % (sizeof kAlphabet - 1)];
  };
  auto code2 = [&](int n) { return rng() % 8 ? IntToCode2(n) : std::string{letter(), letter()}; };
  std::string b = code2(static_cast<int>(rng() % 60)) + code2(static_cast<int>(rng() % 12));
  const int k = Code2ToInt(b.substr(2, 2)) + (rng() % 6 ? 0 : 1);
  for (int i = 0; i < 2 * std::clamp(k, 0, 40); ++i) b += letter();
  b += "\\#";
  const int m = static_cast<int>(rng() % 5);
  b += code2(m);
  for (int i = 0; i < 4 * m; ++i) b += i % 4 >= 2 && rng() % 2 ? IntToCode2(600 + rng() % 40).substr(i % 2, 1) : std::string(1, letter());
  if (rng() % 2) b += "\\#text\\!:: x";
  return b;
}

inline QDateTime FixedNow() { return QDateTime(QDate(2026, 12, 15), QTime(21, 30, 5)); }

inline QString PdfPath(const std::string& name) {
  const QString path = QString::fromUtf8(BAX_BIN_DIR "/print_") + QString::fromStdString(name) + ".pdf";
  QFile::remove(path);
  return path;
}

inline QByteArray Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

// The text of one page (from 1), or of a box of it in 600 dpi pixels.
inline QString PdfText(const QString& pdf, int page, QRect box = QRect()) {
  QStringList args{"-f", QString::number(page), "-l", QString::number(page)};
  if (!box.isNull())
    args << "-r" << "600" << "-x" << QString::number(box.x()) << "-y" << QString::number(box.y()) << "-W"
         << QString::number(box.width()) << "-H" << QString::number(box.height());
  args << pdf << "-";
  return QString::fromUtf8(Run("pdftotext", args));
}

inline int PdfPages(const QString& pdf) {
  const QString info = QString::fromUtf8(Run("pdfinfo", {pdf}));
  const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A box of one page at 600 dpi, grey, without smoothing.
inline QImage PdfRaster(const QString& pdf, int page, QRect box, const QString& out) {
  Run("pdftoppm", {"-r", "600", "-gray", "-aa", "no", "-aaVector", "no", "-f", QString::number(page), "-l",
                   QString::number(page), "-x", QString::number(box.x()), "-y", QString::number(box.y()), "-W",
                   QString::number(box.width()), "-H", QString::number(box.height()), "-singlefile", pdf, out});
  return QImage(out + ".pgm").convertToFormat(QImage::Format_Grayscale8);
}

// Ink in a box of a page at 600 dpi: the number of dark pixels (-1 when the
// page could not be read). The box is kept as `png` in the build's bin folder.
inline int Dark(const QString& pdf, int page, QRect box, const std::string& png) {
  const QImage img = PdfRaster(pdf, page, box, QString::fromUtf8(BAX_BIN_DIR "/print_") + QString::fromStdString(png));
  if (img.isNull()) return -1;
  int dark = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) dark += img.constScanLine(y)[x] < 128;
  return dark;
}

// What a page of the whole record shows past its bottom bar (T above the
// sheet's foot, H the sheet's height): the dark pixels in the half cell of air
// above the bar and below it left of the footer, and the text below the bar.
struct TPastTheBar {
  int above = -1, below = -1;
  QString text;
};
inline TPastTheBar PastTheBar(const QString& pdf, int page, int W, int H, int T, int cell, const std::string& png) {
  const int bar = H - T, barEnd = bar + 10 * 600 / 72 / 4;
  return {Dark(pdf, page, QRect(0, bar - cell / 2, W, cell / 2), png + "_above_bar"),
          Dark(pdf, page, QRect(0, barEnd, W / 2, H - barEnd), png + "_below_bar"),
          PdfText(pdf, page, QRect(0, barEnd, W, H - barEnd))};
}

// The embedded fonts give blanks no text (poppler reads them as U+0001): texts
// are compared without blanks.
inline QString Squeezed(QString text) { return text.remove(QRegularExpression("[\\s\\x01]+")); }
inline bool Shows(const QString& text, const QString& want) { return Squeezed(text).contains(Squeezed(want)); }

// Every decimal number in a text.
inline std::vector<int> Numbers(const QString& text) {
  std::vector<int> out;
  auto it = QRegularExpression("\\d+").globalMatch(text);
  while (it.hasNext()) out.push_back(it.next().captured().toInt());
  return out;
}

}  // namespace bax::printtest

namespace bax::printtest {

// The board lines, star points and stones of a figure at the sizes and places a
// printed figure has, drawn as whole segments between neighbouring points. Text
// is not drawn: `skip` marks the pixels a comparison leaves out (the text boxes
// and the rims of round shapes, which two rasterisers draw a pixel apart).
struct TReference {
  QImage ink;   // black where the figure is black
  QImage skip;  // non-zero where the comparison looks away
};

inline TReference ReferenceBoard(const LDispGGrid& g, int S) {
  const int W = 19 * S + 2;
  TReference ref{QImage(W, 19 * S, QImage::Format_Grayscale8), QImage(W, 19 * S, QImage::Format_Grayscale8)};
  ref.ink.fill(255);
  ref.skip.fill(0);
  const int cA = S / 2, cB = S % 2 ? cA : cA + 1;
  const int t2 = S * 2 / 100 / 2, t7 = S * 7 / 100 / 2, t22 = S * 22 / 100 / 2, m = S * 5 / 200;
  const int w = S * 3 / 100, h = S * 85 / 100;
  auto stone = [&](int r, int c) { return g.GetColor(r, c) != 2; };
  auto box = [&](QImage& img, int l, int t, int rr, int b, int v) {
    for (int y = std::max(t, 0); y < std::min(b, img.height()); ++y)
      for (int x = std::max(l, 0); x < std::min(rr, img.width()); ++x) img.scanLine(y)[x] = v;
  };
  // A disc in the box (l, t)-(r, b); its rim of +-2 pixels is skipped.
  auto disc = [&](int l, int t, int rr, int b, int v) {
    const double cx = (l + rr) / 2.0, cy = (t + b) / 2.0, rx = (rr - l) / 2.0, ry = (b - t) / 2.0;
    for (int y = t - 3; y < b + 3; ++y)
      for (int x = l - 3; x < rr + 3; ++x) {
        if (x < 0 || y < 0 || x >= W || y >= 19 * S) continue;
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        const double d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
        if (std::abs(d) < 2.5) ref.skip.scanLine(y)[x] = 1;
        if (d < 0) ref.ink.scanLine(y)[x] = v;
      }
  };
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 18; ++c) {
      if (stone(r, c) && stone(r, c + 1)) continue;
      const bool edge = r == 0 || r == 18;
      const int t = edge ? t7 : t2, sh = edge ? 1 : 0;
      box(ref.ink, c * S + cB + sh, r * S + cB - t, (c + 1) * S + cA + sh, r * S + cA + t, 0);
    }
  for (int c = 0; c < 19; ++c)
    for (int r = 0; r < 18; ++r) {
      if (stone(r, c) && stone(r + 1, c)) continue;
      const bool edge = c == 0 || c == 18;
      const int t = edge ? t7 : t2, sh = edge ? 1 : 0;
      box(ref.ink, c * S + cB - t + sh, r * S + cB, c * S + cA + t + sh, (r + 1) * S + cA, 0);
    }
  for (int r : {3, 9, 15})
    for (int c : {3, 9, 15}) disc(c * S + cB - t22, r * S + cB - t22, c * S + cA + t22, r * S + cA + t22, 0);
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 19; ++c) {
      const int x = c * S, y = r * S;
      if (stone(r, c)) {
        disc(x + m, y + m, x + S - 1 - m, y + S - 1 - m, 0);
        if (g.GetColor(r, c) == 1) disc(x + m + w, y + m + w, x + S - 1 - m - w, y + S - 1 - m - w, 255);
      }
      if (g.GetLetter(r, c) != 0 || g.GetNumber(r, c) >= 0)
        box(ref.skip, x + cA - h / 2 - 2, y + cA - h / 2 - 2, x + cA + h / 2 + 3, y + cA + h / 2 + 3, 1);
    }
  return ref;
}

// Pixels that differ from the reference where it looks.
inline int Mismatches(const TReference& ref, const QImage& got) {
  if (got.size() != ref.ink.size()) return -1;
  int bad = 0;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      if (ref.skip.constScanLine(y)[x]) continue;
      const bool want = ref.ink.constScanLine(y)[x] < 128, have = got.constScanLine(y)[x] < 128;
      bad += want != have;
    }
  return bad;
}

}  // namespace bax::printtest
