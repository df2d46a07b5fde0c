// Clickable spots in the terminal's text: found per row under the pointer,
// highlighted with a small frame, and sent through OnSend when clicked.
#include <algorithm>
#include <cstring>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/terminal.h"

namespace bax {

namespace {

const std::string kEnter = "\xBF\xA3\xC5\xCD";           // 엔터
const std::string kReturn = "\xB8\xAE\xC5\xCF";          // 리턴
const std::string kEnterKey = "\xBF\xA3\xC5\xCD\xC5\xB0";   // 엔터키
const std::string kReturnKey = "\xB8\xAE\xC5\xCF\xC5\xB0";  // 리턴키
const std::string kHelpH = "\xB5\xB5\xBF\xF2\xB8\xBB:h";  // 도움말:h

// Send texts longer than this many bytes are cut to it by Cut, so a spot never sends more than
// twenty bytes.
constexpr size_t kSendMax = 20;

bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || c == '!' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}

// 1-based byte of t, or 0 outside it.
char At(const std::string& t, int p) { return p >= 1 && p <= static_cast<int>(t.size()) ? t[p - 1] : 0; }

// Positions are 1-based and inclusive, and ends outside the string are clamped: Sub("abc", 0, 99)
// gives "abc", and a reversed range gives an empty string.
std::string Sub(const std::string& t, int from, int to) {  // positions from..to inclusive
  if (from < 1) from = 1;
  if (to > static_cast<int>(t.size())) to = static_cast<int>(t.size());
  return from > to ? std::string() : t.substr(from - 1, to - from + 1);
}

std::string Cut(std::string s) {
  if (s.size() > kSendMax) s.resize(kSendMax);
  return s;
}

// A key prompt FindChoices looks for after the last parenthesis, with what its spot sends; the
// first two entries have no text pointer, and FindChoices supplies their text by index instead.
struct Prompt {
  const std::string* text;
  std::string send;
};

}  // namespace

// Returns the 1-based position of c at or after from, or 0 if there is none; a search for ',' also
// stops at '/', so FindChar("(a/b)", ',', 1) gives 3.
int TTerminal::FindChar(const std::string& t, char c, int from) {
  for (int p = std::max(from, 1); p <= static_cast<int>(t.size()); ++p) {
    if (t[p - 1] == c || (c == ',' && t[p - 1] == '/')) return p;
  }
  return 0;
}

// Returns the first position of the word ending just before p: for "12.x" with the dot at 3, it
// steps back to 1.
int TTerminal::BackOverWord(const std::string& t, int p) {
  while (p > 1 && IsWordChar(At(t, p - 1))) --p;
  return p;
}

// Gives the last non-space position at or before p, or 0 if only spaces are left.
int TTerminal::TrimSpaces(const std::string& t, int p) {
  while (p > 0 && At(t, p) == ' ') --p;
  return p;
}

// Returns the position just after the nearest space before p, or 1 if there is none.
int TTerminal::BackToSpace(const std::string& t, int p) {
  while (p > 1 && At(t, p - 1) != ' ') --p;
  return p;
}

// Steps two bytes past a byte of 0x80 or more and one byte otherwise, so a double-byte character
// is never split; it stops before a lead byte 0xA6 or 0xAD, or at to, and drops the trailing
// spaces there.
int TTerminal::TrimEnd(const std::string& t, int from, int to) {
  for (int k = from;;) {
    if (k >= to) return TrimSpaces(t, to);
    uint8_t b = static_cast<uint8_t>(At(t, k));
    if (b == 0xA6 || b == 0xAD) return TrimSpaces(t, k - 1);
    k += b >= 0x80 ? 2 : 1;
  }
}

// Any of the four enter or return texts sends an empty string, and "go " commands pass whole;
// otherwise the text before the first colon is kept without its leading spaces, so " q:quit" gives
// "q". Text with no colon, or only spaces, is returned as it is.
std::string TTerminal::NormaliseChoice(const std::string& text) {
  if (text == kEnter || text == kReturn || text == kEnterKey || text == kReturnKey) return {};
  if (text.rfind("go ", 0) == 0) return text;
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return text;
  size_t colon = text.find(':', first);
  if (colon == std::string::npos) return text;
  return text.substr(first, colon - first);
}

// An anchor equal to the cell means no selection is open, which the mouse handlers test.
void TTerminal::ResetSelection() {
  drag_anchor_ = TCellPos{};
  drag_cell_ = TCellPos{};
}

// Turns pixels into a 1-based cell, clamped to column 1..kMaxCols and row 1..rows_; with cell_w_
// 8, X=17 gives column 3.
TCellPos TTerminal::PointerCell(int X, int Y) const {
  return {std::min(std::max(X, 0) / cell_w_ + 1, kMaxCols), std::min(std::max(Y, 0) / cell_h_ + 1, rows_)};
}

bool TTerminal::InZone(int X, int Y) const {
  return X >= zone_left_ && X <= zone_right_ && Y >= zone_top_ && Y <= zone_bottom_;
}

// One byte per cell, with empty cells read as spaces; rows outside 1..100 give an empty string.
std::string TTerminal::RowCellsText(int r, int firstCol, int lastCol) const {
  std::string s;
  if (r < 1 || r > 100) return s;
  for (int c = std::max(firstCol, 1); c <= std::min(lastCol, kMaxCols); ++c) {
    uint8_t ch = screen_[r][c - 1].Char;
    s += ch == 0 ? ' ' : static_cast<char>(ch);
  }
  return s;
}

// SpotCount counts the used entries of the row's fixed array. A new spot is reset, and its zone
// runs to the view's right edge until a later spot narrows it.
TSpot* TTerminal::AddSpot(TSpotRow& row) {
  if (row.SpotCount >= static_cast<int>(row.Spots.size())) return nullptr;  // further spots are dropped
  TSpot& s = row.Spots[row.SpotCount++];
  s = TSpot{};
  s.ZoneRight = ViewRight();
  return &s;
}

void TTerminal::PaintBoxMouseMove(int X, int Y) {
  // With no button held, the cell is taken to be the anchor, so a plain hover always goes on to
  // hit-testing.
  TCellPos cell = mouse_held_ ? PointerCell(X, Y) : drag_anchor_;
  if (!(cell == drag_anchor_)) {
    if (highlight_active_) RemoveHighlight();
    drag_cell_ = cell;
    return;
  }
  // Spots are only looked for while the live screen is shown and no selection is open.
  if (!at_bottom_ || !(drag_cell_ == drag_anchor_)) return;
  // A move that stays inside the zone last hit changes nothing.
  if (highlight_active_ && InZone(X, Y)) return;
  if (highlight_drawn_) {
    TakeHighlightOff();
    highlight_drawn_ = false;
  }
  // A row past kMaxRows is never scanned, and HitTest treats it as having no spots.
  int r = std::max(Y, 0) / cell_h_ + 1;
  if (r <= kMaxRows && !spot_rows_[r].Scanned) ScanRow(r);
  HitTest(X, r);
}

// A row is scanned once, until RemoveHighlight clears Scanned. Only FindNumbered resets SpotCount,
// and each later scanner runs only when everything before it left the row empty.
void TTerminal::ScanRow(int r) {
  TSpotRow& row = spot_rows_[r];
  row.Scanned = true;
  if (row.Spots.empty()) row.Spots.resize(TSpotRow::kMaxSpots);
  // row_text_ keeps the row's own case for the single-group text FindChoices sends; t lowers only
  // ASCII letters, so double-byte bytes are left alone.
  row_text_ = RowCellsText(r, 1, kMaxCols);
  std::string t = row_text_;
  for (char& c : t) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (FindNumbered(row, t)) return;
  if (FindDotted(row, t)) return;
  if (FindChoices(row, t)) return;
  if (FindGo(row, t)) return;
  FindCaret(row, t);
}

void TTerminal::HitTest(int X, int r) {
  const TSpotRow* row = r >= 1 && r <= kMaxRows ? &spot_rows_[r] : nullptr;
  // A row without spots still makes the whole row the active zone, with nothing drawn, so further
  // moves inside it skip the scan.
  if (!row || row->SpotCount == 0) {
    highlight_active_ = true;
    zone_left_ = 0;
    zone_right_ = kMaxCols * cell_w_;
    zone_top_ = (r - 1) * cell_h_;
    zone_bottom_ = r * cell_h_ - 1;
    return;
  }
  for (int i = 0; i < row->SpotCount; ++i) {
    const TSpot& s = row->Spots[i];
    if (X >= s.ZoneLeft && X <= s.ZoneRight) {
      highlight_active_ = true;
      highlight_text_ = s.SendText;
      zone_left_ = s.ZoneLeft;
      zone_right_ = s.ZoneRight;
      zone_top_ = (r - 1) * cell_h_;
      zone_bottom_ = r * cell_h_ - 1;
      draw_left_ = s.DrawLeft;
      draw_right_ = s.DrawRight;
      DrawHighlight(r);
      return;
    }
  }
}

void TTerminal::DrawHighlight(int r) {
  // The draw span's columns: DrawLeft 16 and DrawRight 39 with cell_w_ 8 give columns 3..5.
  int first = draw_left_ / cell_w_ + 1;
  int last = std::min((draw_right_ + 1) / cell_w_, kMaxCols);
  std::string text = RowCellsText(r, first, last);
  platform::TCanvas& hc = highlight_bitmap_.Canvas();
  hc.Brush.Color = Palette[imbtn_bc_];
  hc.Brush.Style = platform::TBrushStyle::Solid;
  hc.FillRect({0, 0, highlight_bitmap_.Width(), highlight_bitmap_.Height()});
  if (cell_h_ >= 16 && Renderer) {
    hc.Font.Color = Palette[std::max<int>(imbtn_fc_, 1)];
    Renderer->DrawString(hc, draw_left_, 0, 3, std::max<int>(imbtn_fc_, 1), imbtn_bc_, text);
  } else {
    hc.Font.Color = Palette[imbtn_fc_];
    hc.Brush.Style = platform::TBrushStyle::Clear;
    hc.TextOut(draw_left_, 0, text);
    hc.Brush.Style = platform::TBrushStyle::Solid;
  }
  // Copies still waiting for the view must land first, or a later settle would paint over the
  // highlight.
  SettleView();
  EnsureViewRows(kImageH);
  // Copies cell_h_-1 rows, leaving the row at zone_bottom_ for the frame's lower line.
  platform::BitBlt(view_.Canvas(), draw_left_, zone_top_, draw_right_ - draw_left_ + 1, cell_h_ - 1, &hc, draw_left_, 0,
                   platform::kSrcCopy);
  DrawFrame(true);
  highlight_drawn_ = true;
}

// A light top and left with a dark bottom and right look raised, and the colours swap to look
// pressed; the frame lies one pixel outside the draw span and above the row.
void TTerminal::DrawFrame(bool raised) {
  SettleView();
  EnsureViewRows(kImageH);
  platform::TCanvas& vc = view_.Canvas();
  platform::TColor light = 0xDFDFDF, dark = 0x7F7F7F;
  platform::TColor first = raised ? light : dark, second = raised ? dark : light;
  int l = draw_left_ - 1, rt = draw_right_ + 1, t = zone_top_ - 1, b = zone_bottom_;
  vc.Pen.Color = first;
  vc.MoveTo(l, t);
  vc.LineTo(rt, t);
  vc.MoveTo(l, t);
  vc.LineTo(l, b);
  vc.Pen.Color = second;
  vc.MoveTo(l, b);
  vc.LineTo(rt, b);
  vc.MoveTo(rt, t);
  vc.LineTo(rt, b + 1);
  UpdateView();
}

// Restores the highlight and its frame from the off-screen picture; each view row is mapped
// through PictureY, and 4 bytes are copied per 32-bit pixel.
void TTerminal::TakeHighlightOff() {
  int l = draw_left_ - 1, t = zone_top_ - 1;
  SettleView();
  EnsureViewRows(kImageH);
  // Row by row: the picture's rows lie in its ring.
  const int x0 = std::max(l, 0), x1 = std::min(draw_right_ + 2, std::min(view_.Width(), image_.Width()));
  for (int y = std::max(t, 0); y <= zone_bottom_ && y < view_.Height() && x0 < x1; ++y) {
    EnsureImageRows(PictureY(y), PictureY(y) + 1);
    std::memcpy(reinterpret_cast<uint32_t*>(view_.Image().scanLine(y)) + x0,
                reinterpret_cast<const uint32_t*>(image_.Image().constScanLine(PictureY(y))) + x0,
                static_cast<size_t>(x1 - x0) * 4);
  }
  UpdateView();
}

void TTerminal::RemoveHighlight() {
  if (highlight_drawn_) {
    TakeHighlightOff();
    highlight_drawn_ = false;
  }
  highlight_active_ = false;
  // Marks every row unscanned, so the next hover finds spots in the text as it now stands.
  for (int r = 1; r <= std::min(rows_, kMaxRows); ++r) spot_rows_[r].Scanned = false;
}

void TTerminal::PaintBoxMouseDown(Qt::MouseButton button, int X, int Y) {
  // Any button shows the frame raised, but only the left button starts a drag; drag_was_open_
  // keeps the release from sending when a selection was open before.
  if (at_bottom_ && highlight_drawn_) DrawFrame(true);
  if (button != Qt::LeftButton) return;
  drag_was_open_ = !(drag_anchor_ == drag_cell_);
  mouse_held_ = true;
  drag_anchor_ = drag_cell_ = PointerCell(X, Y);
}

void TTerminal::PaintBoxMouseUp(Qt::MouseButton button) {
  // Nothing is sent while scrolled back. Over a drawn highlight, the frame looks pressed and the
  // spot's text is sent; a plain left click with no drag sends an empty string.
  if (at_bottom_) {
    if (highlight_drawn_) {
      DrawFrame(false);
      if (OnSend) OnSend(this, highlight_text_);
    } else if (button == Qt::LeftButton && !drag_was_open_ && drag_anchor_ == drag_cell_) {
      if (OnSend) OnSend(this, std::string());
    }
  }
  mouse_held_ = false;
}

// "  3 Lobby", "[12] Help": a menu line whose number is the whole row's spot.
bool TTerminal::FindNumbered(TSpotRow& row, const std::string& t) {
  row.SpotCount = 0;
  row.Spots[0].ZoneLeft = 0;
  row.Spots[0].ZoneRight = ViewRight();
  int p = 1;
  while (At(t, p) == ' ' || At(t, p) == '#' || At(t, p) == '[') ++p;
  if (p > 9 || !(At(t, p) >= '0' && At(t, p) <= '9')) return false;
  int start = p;
  while (At(t, p) >= '0' && At(t, p) <= '9') ++p;
  if (p - 1 > 19) return false;
  if (At(t, p) != ' ' && At(t, p) != ']') return false;
  TSpot* s = AddSpot(row);
  s->SendText = Cut(Sub(t, start, p - 1));
  s->ZoneLeft = 0;
  s->DrawLeft = 0;
  s->DrawRight = LineRight();
  return true;
}

// "1.Start 2.Help": each word in front of a dot.
bool TTerminal::FindDotted(TSpotRow& row, const std::string& t) {
  const int W = cell_w_;
  int prev_dot = 0;
  // Each dot after a word byte ends a spot. The earlier spot's zone stops where the new word
  // starts, and its drawing stops at the last character it keeps: in "1.Start 2.Help" with W=8,
  // spot "1" gets ZoneRight 63 and DrawRight 55, and "2" starts at 64.
  for (int dot = 2; dot <= static_cast<int>(t.size()); ++dot) {
    if (t[dot - 1] != '.' || !IsWordChar(t[dot - 2])) continue;
    int ws = BackOverWord(t, dot);
    TSpot* prev = row.SpotCount > 0 ? &row.Spots[row.SpotCount - 1] : nullptr;
    TSpot* s = AddSpot(row);
    if (!s) break;
    s->SendText = Cut(Sub(t, ws, dot - 1));
    s->DrawLeft = (ws - 1) * W;
    if (prev) {
      s->ZoneLeft = (ws - 1) * W;
      prev->ZoneRight = (ws - 1) * W - 1;
      prev->DrawRight = TrimEnd(t, prev_dot, ws - 1) * W - 1;
    }
    prev_dot = dot;
  }
  if (row.SpotCount == 0) return false;
  // The last spot's drawing runs to the end of its text, trimmed the same way.
  row.Spots[row.SpotCount - 1].DrawRight = TrimEnd(t, prev_dot, kMaxCols) * W - 1;
  return true;
}

// "(Y/N)", "(q:quit,r:retry)", "name(Kim)" and the key prompt after them.
bool TTerminal::FindChoices(TSpotRow& row, const std::string& t) {
  const int W = cell_w_;
  int last_close = 0, from = 1;
  bool prev_single = false;
  for (;;) {
    int open = FindChar(t, '(', from);
    if (open == 0) break;
    int close = FindChar(t, ')', open + 1);
    // An unclosed '(' is passed over, and the search goes on after it.
    if (close == 0) {
      from = open + 1;
      continue;
    }
    int first_sep = 0;
    for (int k = open + 1; k < close; ++k) {
      if (t[k - 1] == ',' || t[k - 1] == '/') {
        first_sep = k;
        break;
      }
    }
    if (first_sep) {
      int start = open;
      // Each ',' or '/' ends one choice. For "(q:quit,r:retry)" with W=8, the choices are "q"
      // drawn over pixels 8..47 and "r" drawn over 64..119.
      for (int sep = first_sep; sep != 0 && sep < close; sep = FindChar(t, ',', sep + 1)) {
        TSpot* prev = row.SpotCount > 0 ? &row.Spots[row.SpotCount - 1] : nullptr;
        TSpot* s = AddSpot(row);
        if (!s) return true;
        s->SendText = Cut(NormaliseChoice(Sub(t, start + 1, sep - 1)));
        s->DrawLeft = start * W;
        s->DrawRight = (sep - 1) * W - 1;
        if (prev) {
          // After a single group, the first choice of a list gets the boundary before the word in
          // front of its '('; otherwise the boundary sits just before the choice's drawing.
          int boundary = prev_single && start == open ? (BackToSpace(t, open) - 1) * W - 1 : s->DrawLeft - 1;
          prev->ZoneRight = boundary;
          s->ZoneLeft = boundary + 1;
        }
        prev_single = false;
        start = sep;
      }
      TSpot* prev = &row.Spots[row.SpotCount - 1];
      prev->ZoneRight = prev->DrawRight;
      TSpot* s = AddSpot(row);
      if (!s) return true;
      s->SendText = Cut(NormaliseChoice(Sub(t, start + 1, close - 1)));
      s->DrawLeft = start * W;
      s->DrawRight = (close - 1) * W - 1;
      s->ZoneLeft = prev->ZoneRight + 1;
    } else {
      // "name(Kim)" makes one spot, drawn from the start of "name" to the ')', that sends "Kim" in
      // the row's own case.
      int ws = BackToSpace(t, open);
      TSpot* prev = row.SpotCount > 0 ? &row.Spots[row.SpotCount - 1] : nullptr;
      TSpot* s = AddSpot(row);
      if (!s) return true;
      s->SendText = Cut(Sub(row_text_, open + 1, close - 1));
      s->DrawLeft = (ws - 1) * W;
      s->DrawRight = close * W - 1;
      if (prev) {
        prev->ZoneRight = (ws - 1) * W - 1;
        s->ZoneLeft = prev->ZoneRight + 1;
      }
      prev_single = true;
    }
    last_close = close;
    // Later groups are searched after this one, and the prompts after the last ')'.
    from = close + 1;
  }
  if (row.SpotCount == 0) return false;
  const Prompt prompts[] = {{nullptr, "y"}, {nullptr, ""}, {&kEnterKey, ""}, {&kReturnKey, ""},
                            {&kEnter, ""},  {&kReturn, ""}, {&kHelpH, "h"}};
  static const std::string kY = "'y'", kEnterEn = "enter";
  // Only the first prompt found, in this order, gets a spot; at most one is added.
  for (int i = 0; i < 7; ++i) {
    const std::string& text = i == 0 ? kY : i == 1 ? kEnterEn : *prompts[i].text;
    size_t at = t.find(text, static_cast<size_t>(last_close));
    if (at == std::string::npos) continue;
    TSpot* prev = &row.Spots[row.SpotCount - 1];
    TSpot* s = AddSpot(row);
    if (!s) break;
    prev->ZoneRight = prev->DrawRight;
    s->SendText = prompts[i].send;
    s->DrawLeft = static_cast<int>(at) * W;
    s->DrawRight = static_cast<int>(at + text.size()) * W - 1;
    s->ZoneLeft = prev->ZoneRight + 1;
    break;
  }
  return true;
}

// "type go lobby to return": a go command, or else a lone key prompt.
bool TTerminal::FindGo(TSpotRow& row, const std::string& t) {
  const int W = cell_w_;
  // Needs a space or '(' before "go ", a start before column 77, and a word not starting with a
  // digit that ends at a space, a ')' or the row's end. With W=8, "type go lobby to return" sends
  // "go lobby", drawn over 40..103.
  for (size_t at = t.find("go "); at != std::string::npos; at = t.find("go ", at + 1)) {
    int p = static_cast<int>(at) + 1;
    if (p >= 77) break;
    char before = At(t, p - 1);
    if (p == 1 || (before != '(' && before != ' ')) continue;
    char first = At(t, p + 3);
    if (!(IsWordChar(first) && !(first >= '0' && first <= '9'))) continue;
    int e = p + 3;
    while (e <= static_cast<int>(t.size()) && IsWordChar(t[e - 1])) ++e;
    if (e <= static_cast<int>(t.size()) && t[e - 1] != ' ' && t[e - 1] != ')') continue;
    TSpot* s = AddSpot(row);
    s->SendText = Cut("go " + Sub(t, p + 3, e - 1));
    s->ZoneLeft = 0;
    s->DrawLeft = (p - 1) * W;
    s->DrawRight = (e - 1) * W - 1;
    return true;
  }
  // With no go command, the first of these prompts found anywhere makes the row's only spot, which
  // covers the whole row.
  static const std::string kY = "'y'", kEnterEn = "enter";
  const std::pair<const std::string*, const char*> prompts[] = {{&kY, "y"},        {&kEnterEn, ""}, {&kEnterKey, ""},
                                                                {&kReturnKey, ""}, {&kEnter, ""},   {&kReturn, ""}};
  for (const auto& [text, send] : prompts) {
    size_t at = t.find(*text);
    if (at == std::string::npos) continue;
    TSpot* s = AddSpot(row);
    s->SendText = send;
    s->ZoneLeft = 0;
    s->DrawLeft = static_cast<int>(at) * W;
    s->DrawRight = static_cast<int>(at + text->size()) * W - 1;
    return true;
  }
  return false;
}

// "^C Cancel ^X Exit": control keys.
bool TTerminal::FindCaret(TSpotRow& row, const std::string& t) {
  const int W = cell_w_;
  const int n = static_cast<int>(t.size());
  for (int p = 1; p < n; ++p) {
    // The row is lowercased, so "^C" is matched as '^' and 'c'.
    if (t[p - 1] != '^' || t[p] < 'a' || t[p] > 'z') continue;
    int next = FindChar(t, '^', p + 1);
    // The spot is drawn up to the last non-space before the next '^', or before the row's end.
    int end = TrimSpaces(t, next ? next - 1 : n);
    TSpot* prev = row.SpotCount > 0 ? &row.Spots[row.SpotCount - 1] : nullptr;
    TSpot* s = AddSpot(row);
    if (!s) break;
    // Sends the control byte: 'c'-'a'+1 gives 3.
    s->SendText = std::string(1, static_cast<char>(t[p] - 'a' + 1));
    s->DrawLeft = (p - 1) * W;
    s->DrawRight = end * W - 1;
    if (prev) {
      // Zones split at each caret, so every pixel from the first caret on belongs to exactly one
      // spot.
      prev->ZoneRight = (p - 1) * W - 1;
      s->ZoneLeft = (p - 1) * W;
    }
  }
  return row.SpotCount > 0;
}

}  // namespace bax
