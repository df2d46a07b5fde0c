/*
 * Prints a game record on the printer's device with QPainter: board and notes diagrams, the page
 * frame with its bars, range and date line, the game information block, figure captions and
 * commentary text. DrawDiagram works out pixel sizes from the cell size and options once, in a
 * TDiagramTools, and hands them to DrawPoint for each point it draws. Text is placed by
 * DrawTextAt, which turns a left, centre or right anchor and a top or bottom edge into a baseline
 * point. FitLine and HeadLine shrink a font in place and elide what still overflows.
 * WrapCommentary turns CP949 commentary into CRLF lines, which TextLines splits and DrawTextLines
 * draws one box at a time, returning where it stopped so the rest can go on another page.
 */
#include "gamewindow/printdraw.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <array>

#include "engine/codes.h"
#include "engine/cp949.h"
#include "platform/codec.h"
#include "platform/fonts.h"

namespace bax {
namespace {

// CP949 bytes as a QString, by the platform codec.
QString U(std::string_view cp949) { return platform::Cp949ToUnicode(cp949); }

// A font whose character cell (ascent + descent) is `height` device pixels.
QFont CellFont(QPaintDevice* dev, int height, bool bold) {
  // The size asked for is only a first guess: the cell the device actually measures rescales it
  // once. For example, asking for 40 and measuring 50 gives a pixel size of 40 * 40 / 50 = 32.
  QFont f = platform::MakeFont(QString::fromUtf8(kPrintFace), std::max(height, 1));
  f.setBold(bold);
  const int cell = QFontMetrics(f, dev).height();
  if (cell > 0 && cell != height) f.setPixelSize(std::max(1, height * height / cell));
  return f;
}

// S is the cell. cA and cB are the pixel columns either side of a line's middle: equal for an odd
// S, adjacent for an even one. t2, t7 and t22 are the half-widths of an inner line, a border line
// and a star point. m is a stone's inset and w a white stone's black ring. For S = 100: cA 50, cB
// 51, t2 1, t7 3, t22 11, m 2.
struct TDiagramTools {
  int S, cA, cB, t2, t7, t22, m, w;
  QFont f[4];  // letters, one digit, two digits, three or more
  int h[4];
};

// Right and bottom are exclusive; an empty or inverted box draws nothing.
void FillBox(QPainter& dc, int l, int t, int r, int b, const QColor& c) {
  if (r > l && b > t) dc.fillRect(QRect(l, t, r - l, b - t), c);
}

void Disc(QPainter& dc, int l, int t, int r, int b, const QColor& c) {
  if (r <= l || b <= t) return;
  dc.setPen(Qt::NoPen);
  dc.setBrush(c);
  dc.drawEllipse(QRect(l, t, r - l, b - t));
}

// Colour 0 is a solid black stone with white ink. Colour 1 is a black disc with a white one inside
// it, leaving a ring w wide. Any other colour is an empty point.
void DrawPoint(QPainter& dc, const TDiagramTools& k, const LDispGGrid& g, const TGPOPTION& o, int row, int col, int x0,
               int y0) {
  const int colour = g.GetColor(row, col);
  const bool stone = colour == 0 || colour == 1;
  if (o.FullGrid) {
    // up, right, down, left
    static constexpr int dr[4] = {-1, 0, 1, 0}, dc_[4] = {0, 1, 0, -1};
    for (int d = 0; d < 4; ++d) {
      const int nr = row + dr[d], nc = col + dc_[d];
      // Off-board neighbours get no half-line, so the border points end flush with the board.
      if (nr < 0 || nr > 18 || nc < 0 || nc > 18) continue;
      if (stone) {
        const int nColour = g.GetColor(nr, nc);
        // Two adjacent stones hide the line between them.
        if (nColour == 0 || nColour == 1) continue;
      }
      const bool horizontal = d == 1 || d == 3;
      // A horizontal half-line lies along the point's row, so it is a border line only on the
      // first or last row. A vertical one is a border line only on the first or last column.
      const bool edge = horizontal ? (row == 0 || row == 18) : (col == 0 || col == 18);
      const int t = edge ? k.t7 : k.t2;
      const int sh = edge ? 1 : 0;
      const int x = x0 + sh;
      switch (d) {
        case 0: FillBox(dc, x + k.cB - t, y0, x + k.cA + t, y0 + k.cA, Qt::black); break;
        case 1: FillBox(dc, x + k.cB, y0 + k.cB - t, x + k.S, y0 + k.cA + t, Qt::black); break;
        case 2: FillBox(dc, x + k.cB - t, y0 + k.cB, x + k.cA + t, y0 + k.S, Qt::black); break;
        default: FillBox(dc, x, y0 + k.cB - t, x + k.cA, y0 + k.cA + t, Qt::black); break;
      }
      const bool star = (row == 3 || row == 9 || row == 15) && (col == 3 || col == 9 || col == 15);
      if (star) Disc(dc, x0 + k.cB - k.t22, y0 + k.cB - k.t22, x0 + k.cA + k.t22, y0 + k.cA + k.t22, Qt::black);
    }
  }
  if (stone) {
    // The stone is inset by m on every side; the far edge uses S - 1, keeping a pixel gap to the
    // next cell.
    const int l = x0 + k.m, t = y0 + k.m, r = x0 + k.S - 1 - k.m, b = y0 + k.S - 1 - k.m;
    Disc(dc, l, t, r, b, Qt::black);
    if (colour == 1) Disc(dc, l + k.w, t + k.w, r - k.w, b - k.w, Qt::white);
  }
  const QColor ink = colour == 0 ? Qt::white : Qt::black;
  const char letter = g.GetLetter(row, col);
  const int number = g.GetNumber(row, col);
  QString text;
  int fi = 0;
  // A letter always wins over a number, and with letters off the point shows no label at all. For
  // numbers, fi picks a font by digit count: one digit 1, two digits 2, three or more 3, which is
  // the bold one.
  if (letter != 0) {
    if (!o.PrintLetters) return;
    text = LetterText(letter, number);
  } else if (o.PrintNumbers && number >= 0) {
    text = QString::number(number);
    fi = std::min<int>(text.size(), 3);
  } else {
    return;
  }
  const int h = k.h[fi];
  // On an empty point, a white disc the size of a letter clears the lines behind the label.
  if (!stone) Disc(dc, x0 + k.cA - k.h[0] / 2, y0 + k.cA - k.h[0] / 2, x0 + k.cA + k.h[0] / 2, y0 + k.cA + k.h[0] / 2,
                   Qt::white);
  dc.setFont(k.f[fi]);
  dc.setPen(ink);
  // Digits sit one pixel higher than letters.
  const int top = fi == 0 ? y0 + k.cA - h / 2 : y0 + k.cA - h / 2 - 1;
  DrawTextAt(dc, x0 + k.cA, top, text, THAlign::Center, TVAlign::Top);
}

// A line that keeps within `room` pixels: its font is set smaller, down to
// `least` pixels, and what still does not fit is cut with a mark.
QString FitLine(const QPaintDevice& dev, QFont& font, const QString& text, int room, int least) {
  // The font is changed in place, and callers draw with it afterwards. It is first scaled in
  // proportion and then stepped down a pixel at a time. For example, a room of 500, an advance of
  // 800 and a size of 40 give 40 * 500 / 800 = 25.
  room = std::max(room, 1);
  const int wide = QFontMetrics(font, &dev).horizontalAdvance(text);
  if (wide > room && font.pixelSize() > least) {
    font.setPixelSize(std::max(least, font.pixelSize() * room / wide));
    // Advances are whole pixels: the scaled width may still be a little over.
    while (font.pixelSize() > least && QFontMetrics(font, &dev).horizontalAdvance(text) > room)
      font.setPixelSize(font.pixelSize() - 1);
  }
  const QFontMetrics fm(font, &dev);
  return fm.horizontalAdvance(text) > room ? fm.elidedText(text, Qt::ElideRight, room) : text;
}

// The least size a line that does not fit is set in before it is cut: small
// print, still read on paper.
int LeastPixels(const QPaintDevice& dev) { return std::max(1, 6 * dev.logicalDpiY() / 72); }

// The page head's date and file name within `room`: set smaller first, then
// the file name is cut in its middle, so that its end (what tells records
// apart, and the kind of file) stays, and the date stays whole.
QString HeadLine(const QPaintDevice& dev, QFont& font, const QString& stamp, const QString& file, int room) {
  const QString gap = QStringLiteral("   ");
  // FitLine has already shrunk `font`. If that made the whole line fit, it is returned as it is.
  const QString whole = FitLine(dev, font, stamp + gap + file, room, LeastPixels(dev));
  const QFontMetrics fm(font, &dev);
  if (fm.horizontalAdvance(stamp + gap + file) <= std::max(room, 1)) return whole;
  const int left = room - fm.horizontalAdvance(stamp + gap);
  // When the room left after the date cannot hold even a letter on each side of the ellipsis, the
  // line falls back to being cut at its end.
  if (left <= fm.horizontalAdvance(QStringLiteral("W\u2026W"))) return whole;
  return stamp + gap + fm.elidedText(file, Qt::ElideMiddle, left);
}

}  // namespace

QString LetterText(char Letter, int Number) {
  static const std::array<QString, 14> syllables = {
      QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"), QStringLiteral("라"), QStringLiteral("마"),
      QStringLiteral("바"), QStringLiteral("사"), QStringLiteral("아"), QStringLiteral("자"), QStringLiteral("차"),
      QStringLiteral("카"), QStringLiteral("타"), QStringLiteral("파"), QStringLiteral("하")};
  // The letters 'a' to 'n' map in order onto the fourteen syllables.
  if (Letter >= 'a' && Letter <= 'n') return syllables[Letter - 'a'];
  if (Letter == kLabelLetter) {
    // Labels after "z": "aa", "ab", ... "zz".
    const int n = std::clamp(Number, kSingleLabels + 1, kMaxLabels) - kSingleLabels - 1;
    const QChar two[2] = {QChar(u'a' + n / 26), QChar(u'a' + n % 26)};
    return QString(two, 2);
  }
  const unsigned char c = static_cast<unsigned char>(Letter);
  if (c <= ' ' || c >= 0x7f) return QString();  // nothing a cell could show
  return QString(QChar(c));
}

int LineStep(QPainter& DC) {
  // For example, a height of 50 with no leading steps 60 pixels from line to line.
  const QFontMetrics fm(DC.font(), DC.device());
  // A face without leading of its own (the coding face has none) would set its
  // Hangul lines touching: it gets a fifth of its height between lines.
  return fm.height() + std::max(fm.leading(), fm.height() / 5);
}

QStringList TextLines(const QString& Text) {
  // Trailing empty lines are dropped, so the final CRLF that WrapCommentary adds does not become a
  // blank line, and empty text gives an empty list.
  QStringList lines = QString(Text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// A line is drawn only if its full height fits in Box. The result is the index of the first line
// not drawn, which equals Lines.size() when all are done. A negative First counts as 0. A box
// lower than one line draws nothing and returns First, which DrawCarried treats as no progress.
int DrawTextLines(QPainter& DC, const QRect& Box, const QStringList& Lines, int First) {
  const QFontMetrics fm(DC.font(), DC.device());
  const int step = LineStep(DC);
  int i = std::max(First, 0);
  for (int row = 0; i < Lines.size() && row * step + fm.height() <= Box.height(); ++i, ++row)
    DrawTextAt(DC, Box.left(), Box.top() + row * step, Lines[i], THAlign::Left, TVAlign::Top);
  return i;
}

void DrawTextAt(QPainter& DC, int X, int Y, const QString& Text, THAlign H, TVAlign V) {
  const QFontMetrics fm(DC.font(), DC.device());
  const int w = fm.horizontalAdvance(Text);
  const int x = H == THAlign::Left ? X : H == THAlign::Center ? X - w / 2 : X - w;
  // A top anchor puts the ascent below Y; a bottom anchor puts the descent above Y.
  const int base = V == TVAlign::Top ? Y + fm.ascent() : Y - fm.descent();
  DC.drawText(QPoint(x, base), Text);
}

// The painter's state is saved and restored around the drawing. Antialiasing is off so the filled
// line boxes land on whole pixels, while text stays smooth.
void DrawDiagram(QPainter& DC, const LDispGGrid& Grid, int Y, const TGPOPTION& Options, int X) {
  TDiagramTools k;
  k.S = std::max(Options.CellSize, 1);
  k.cA = k.S / 2;
  k.cB = k.S % 2 ? k.cA : k.cA + 1;
  k.t2 = (k.S * 2 / 100) / 2;
  k.t7 = (k.S * 7 / 100) / 2;
  k.t22 = (k.S * 22 / 100) / 2;
  k.m = k.S * 5 / 200;
  k.w = k.S * Options.LineWidthPercent / 100;
  for (int i = 0; i < 4; ++i) {
    k.h[i] = k.S * Options.FontPercent[i] / 100;
    k.f[i] = CellFont(DC.device(), k.h[i], i == 3);
  }
  DC.save();
  DC.setRenderHint(QPainter::Antialiasing, false);
  DC.setRenderHint(QPainter::TextAntialiasing, true);
  if (Options.FullGrid) {
    for (int r = 0; r < 19; ++r)
      for (int c = 0; c < 19; ++c) DrawPoint(DC, k, Grid, Options, r, c, X + k.S * c, Y + k.S * r);
  } else {
    // Notes are read row by row until a row whose first cell is empty. Each row runs up to column
    // 27 and stops after two empty cells side by side.
    for (int r = 0; r < LDispGGrid::kRows && Grid.GetColor(r, 0) != LDispGGrid::kEmpty; ++r) {
      for (int c = 0; c <= 27; ++c) {
        DrawPoint(DC, k, Grid, Options, r, c, X + k.S * c, Y + k.S * r);
        if (Grid.GetColor(r, c) == LDispGGrid::kEmpty && Grid.GetColor(r, c + 1) == LDispGGrid::kEmpty) break;
      }
    }
  }
  DC.restore();
}

// Header gives seven fields in order through SplitField. The result is the height used, 2 * ht + 6
// * step; for example, ht 80 and hx 50 give 160 + 6 * 75 = 610.
int DrawGameInfo(QPainter& DC, const std::string& Header, int Y, int Left, const LFontDesc& TitleFont,
                 const LFontDesc& TextFont) {
  std::string rest = Header;
  std::array<std::string, 7> f;  // file, black, white, method, date, title, result
  for (std::string& s : f) SplitField(rest, s);
  const QString method = U(MethodDescription(f[3]));

  QPaintDevice& dev = *DC.device();
  const int ht = TitleFont.PixelHeight(dev), hx = TextFont.PixelHeight(dev);
  const int step = hx + hx / 2;
  DC.save();
  DC.setPen(Qt::black);
  // Everything stays between the left and right margins, the title on its
  // line's middle however small a long one is set.
  const int room = dev.width() - 2 * Left;
  QFont title = TitleFont.MakeFont(dev);
  // Only the title may shrink, down to the smaller of the text height and LeastPixels. The info
  // lines below pass their own size as the least, so they are only cut.
  const QString titleText = FitLine(dev, title, U(f[5]), room, std::min(hx, LeastPixels(dev)));
  DC.setFont(title);
  // Half of any shrink is added to the top, keeping a shrunk title on the middle of its line.
  DrawTextAt(DC, dev.width() / 2, Y + ht / 2 + (ht - title.pixelSize()) / 2, titleText, THAlign::Center,
             TVAlign::Top);
  QFont text = TextFont.MakeFont(dev);
  DC.setFont(text);
  const QString lines[5] = {QStringLiteral("흑   : %1").arg(U(f[1])), QStringLiteral("백   : %1").arg(U(f[2])),
                            QStringLiteral("방법 : %1").arg(method), QStringLiteral("결과 : %1").arg(U(f[6])),
                            QStringLiteral("일시 : %1").arg(U(f[4]))};
  for (int i = 0; i < 5; ++i)
    DrawTextAt(DC, Left, Y + 2 * ht + i * step, FitLine(dev, text, lines[i], room, text.pixelSize()), THAlign::Left,
               TVAlign::Top);
  DC.restore();
  return 2 * ht + 6 * step;
}

// Everything after the last slash or backslash: a path with none comes back whole, one ending in a
// separator gives an empty string.
std::string BareFileName(const std::string& Path) {
  const size_t at = Path.find_last_of("/\\");
  return at == std::string::npos ? Path : Path.substr(at + 1);
}

// Two bars h / 4 thick, over the top margin line and under the bottom one, run from half the left
// margin to the same distance from the right edge. A positive Kind labels a whole record, 0 a
// range, and a negative one shows no range.
void DrawPageFrame(QPainter& DC, const std::string& Header, int Top, int Left, int From, int To, int Kind,
                   const QDateTime& Now) {
  QPaintDevice& dev = *DC.device();
  const int W = dev.width(), H = dev.height();
  const LFontDesc font(kPrintFace, 10, LFontDesc::Italic);
  const int h = font.PixelHeight(dev);
  DC.save();
  const int x0 = Left / 2, x1 = W - Left / 2;
  FillBox(DC, x0, Top - h / 4, x1, Top, Qt::black);
  FillBox(DC, x0, H - Top, x1, H - Top + h / 4, Qt::black);
  DC.setFont(font.MakeFont(dev));
  DC.setPen(Qt::black);
  const int g = h / 2 + 10;
  QString range;
  if (Kind > 0)
    range = QStringLiteral("총보 : %1 ~ %2").arg(From).arg(To);
  else if (Kind == 0)
    range = QStringLiteral("부분보 : %1 ~ %2").arg(From).arg(To);
  int start = x0;  // where the date line may begin
  if (!range.isEmpty()) {
    DrawTextAt(DC, x0, Top - g, range, THAlign::Left, TVAlign::Bottom);
    // The date line may start only after the range text plus one font height.
    start += QFontMetrics(DC.font(), &dev).horizontalAdvance(range) + h;
  }
  std::string rest = Header, file;
  SplitField(rest, file);
  const QLocale loc = QLocale::system();
  const QString stamp = loc.toString(Now.date(), QLocale::ShortFormat) + "   " +
                        loc.toString(Now.time(), QLocale::LongFormat);
  // A long file name never runs over the range or off the bar.
  QFont face = DC.font();
  const QString line = HeadLine(dev, face, stamp, U(BareFileName(file)), x1 - start);
  // The font HeadLine may have shrunk is the one the head line is drawn in.
  DC.setFont(face);
  DrawTextAt(DC, x1, Top - g, line, THAlign::Right, TVAlign::Bottom);
  // The footer goes back to the frame's own font, since `face` may now be smaller.
  DC.setFont(font.MakeFont(dev));
  DrawTextAt(DC, x1, H - Top + g, QStringLiteral("Printed by VeyBax"), THAlign::Right, TVAlign::Top);
  DC.restore();
}

void DrawRangeCaption(QPainter& DC, int Y, int X, int From, int To, int Count) {
  // The end is capped at Count, so a record's last figure never names moves past its end.
  DrawTextAt(DC, X, Y, QStringLiteral("[부분보 : %1 수 ~ %2 수]").arg(From).arg(std::min(To, Count)), THAlign::Left,
             TVAlign::Bottom);
}

void DrawReferenceCaption(QPainter& DC, int Y, int X, int MoveNo) {
  DrawTextAt(DC, X, Y, QStringLiteral("[%1 번째 수에 대한 참고도]").arg(MoveNo), THAlign::Left, TVAlign::Bottom);
}

// A line break is taken from CR, LF or CRLF, or forced once a line holds Columns bytes. A CP949
// lead byte stays with its trail byte, so a line can reach Columns + 1 bytes: 31 bytes plus a
// two-byte character gives 33. A lead byte at the very end is taken alone.
std::string WrapCommentary(const std::string& Text, int Columns) {
  // "<< 해설 >>" heads the printed text; "<< 해 설 >>" is the editor's own heading.
  static const std::string kPageHeading = "<< \xC7\xD8\xBC\xB3 >>";
  static const std::string kEditorHeading = "<< \xC7\xD8 \xBC\xB3 >>";
  std::string out = "\r\n" + kPageHeading + "\r\n\r\n";
  size_t i = 0;
  // An editor heading at the start is skipped together with the spaces after it and one line
  // break.
  if (Text.compare(0, kEditorHeading.size(), kEditorHeading) == 0) {
    i = kEditorHeading.size();
    while (i < Text.size() && Text[i] == ' ') ++i;
    if (i < Text.size() && Text[i] == '\r') ++i;
    if (i < Text.size() && Text[i] == '\n') ++i;
  }
  bool authorSeen = false;
  std::string line;
  auto flush = [&] {
    size_t b = 0;
    while (b < line.size() && line[b] == ' ') ++b;
    std::string_view l = std::string_view(line).substr(b);
    // Each output line loses its leading spaces. Only the first line starting with "::" gets a
    // blank line before it.
    if (!authorSeen && l.substr(0, 2) == "::") {
      authorSeen = true;
      out += "\r\n";
    }
    out += l;
    out += "\r\n";
    line.clear();
  };
  while (i < Text.size()) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      ++i;
      flush();
      continue;
    }
    const bool wide = IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < Text.size();
    line.append(Text, i, wide ? 2 : 1);
    i += wide ? 2 : 1;
    if (static_cast<int>(line.size()) >= Columns) flush();
  }
  if (!line.empty()) flush();
  return out;
}

}  // namespace bax
