// The terminal's byte stream: control bytes, escape sequences, characters and the cursor.
#include <algorithm>

#include "foundation/terminal.h"

namespace bax {

namespace {
constexpr uint8_t kEsc = 27, kCR = 13, kLF = 10, kBS = 8;
// Parameters saturate here, so no sequence can overflow them.
constexpr int kParamMax = 9999;
}  // namespace

// Letters, '!' and '_' end a sequence, and ExecEscape runs the command that the byte picks.
bool TTerminal::IsEscFinal(uint8_t c) {
  return c == '!' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}

// These are the bytes kept in esc_buffer_ while a sequence is open, digits and ';' among them; any
// other byte breaks the sequence.
bool TTerminal::IsEscParam(uint8_t c) {
  return c == 35 || c == 37 || (c >= 48 && c <= 57) || c == 59 || c == 61 || c == 63 || c == 64 || c == 91;
}

// Hands the word gathered since the last ESC, CR or LF to OnLine and empties it; an empty word
// raises nothing.
void TTerminal::RaiseWord() {
  if (!word_text_.empty()) {
    if (OnLine) OnLine(this, word_text_);
    word_text_.clear();
  }
}

// Returns true when the byte was taken as a control byte or as part of an escape; false tells the
// writer to print it.
bool TTerminal::HandleControl(uint8_t b) {
  // Only LF and wrapping set wrapped_, so SetCsrYPos scrolls just the region on those moves alone.
  wrapped_ = false;
  bool consumed = true;
  if (b == kEsc) {
    // The pending run is drawn first, so the colours and cursor moves that follow do not reach
    // text already written.
    if (!run_flushed_) FlushRun(false);
    esc_active_ = true;
    esc_buffer_.clear();
    RaiseWord();
  } else if (esc_active_) {
    if (IsEscFinal(b)) {
      esc_active_ = false;
      ExecEscape(b);
    } else if (IsEscParam(b)) {
      // Past 255 bytes the parameters are dropped, but the sequence stays open until its final
      // byte.
      if (esc_buffer_.size() < 255) esc_buffer_ += static_cast<char>(b);
      // "ESC 7" and "ESC 8" have no final byte: they save or restore the cursor at once, as 's'
      // and 'u' do.
      if (esc_buffer_ == "7" || esc_buffer_ == "8") {
        esc_active_ = false;
        ExecEscape(esc_buffer_ == "7" ? 's' : 'u');
      }
    } else {
      esc_active_ = false;  // the breaking byte is swallowed
    }
  } else if (b == kCR || b == kLF) {
    if (!run_flushed_) FlushRun(false);
    if (!line_text_.empty()) {
      if (OnPacket) OnPacket(this, line_text_);
      line_text_.clear();
    }
    RaiseWord();
    // CR only returns to column 1. LF moves down and sets column 1 directly, leaving prev_x_ as it
    // was.
    if (b == kCR) {
      SetCsrXPos(1);
    } else {
      wrapped_ = true;
      SetCsrYPos(csr_y_ + 1);
      csr_x_ = 1;
    }
  } else if (b == kBS) {
    // A pending run is drawn first, so the erased cell stays erased in the picture.
    if (!run_flushed_) FlushRun(false);
    if (csr_x_ > 1) SetCsrXPos(csr_x_ - 1);
    EraseCells(csr_x_, csr_x_, true);
  } else {
    consumed = false;
    // Text after a bare CR does not overwrite a line that already has text.
    if (LastChar == kCR && (screen_[csr_y_][0].Char != 0 || csr_x_ != 1)) {
      wrapped_ = true;
      SetCsrYPos(csr_y_ + 1);
    }
  }
  // Printable bytes are recorded too, so only a CR directly before text triggers the new-row test
  // above.
  LastChar = b;
  return consumed;
}

void TTerminal::ResetColors() {
  SetFGColor(EmulFGC);
  SetBGColor(EmulBGC);
}

// Up to four numbers are read, and other bytes are skipped. "[12;5H" gives p[1]=12 and p[2]=5 with
// count 2. Digits after a fourth ';' are ignored.
void TTerminal::ExecEscape(uint8_t final) {
  int count = 0;
  std::array<int, 5> p{};  // p[1]..p[4]
  bool beyond = false;
  for (char ch : esc_buffer_) {
    if (ch == ';') {
      if (count < 4) {
        ++count;
      } else {
        beyond = true;
      }
    } else if (ch >= '0' && ch <= '9') {
      if (beyond) continue;
      if (count == 0) count = 1;
      p[count] = std::min(p[count] * 10 + (ch - '0'), kParamMax);
    }
  }
  // A parameter that is given stays as given, so "[0A" moves nothing.
  auto n_or = [&](int def) { return count >= 1 ? p[1] : def; };

  switch (final) {
    case 'A': {
      // Up stops at row 1 and never scrolls.
      int row = csr_y_ - n_or(1);
      csr_y_ = row >= 1 ? row : 1;
      break;
    }
    case 'B':
      // Capping the row at rows_+1 means a move past the bottom scrolls once through SetCsrYPos.
      SetCsrYPos(std::min(csr_y_ + n_or(1), rows_ + 1));
      break;
    case 'C': {
      // When cols_ is below 80 and the target passes it, SetCsrXPos drops the move and the cursor
      // stays put.
      int x = std::min(csr_x_ + n_or(1), kMaxCols);
      SetCsrXPos(x);
      break;
    }
    case 'D':
      // Left erases the cell it lands on, as a backspace does.
      SetCsrXPos(std::max(csr_x_ - n_or(1), 1));
      EraseCells(csr_x_, csr_x_, true);
      break;
    case 'E': {
      // Moves down to the last row, then scrolls the rest in one go.
      int n = n_or(1);
      while (n > 0 && csr_y_ < rows_) {
        SetCsrYPos(csr_y_ + 1);
        --n;
      }
      if (n > 0) {
        // This is the same split as in SetCsrYPos: when the region starts below row 1 and ends at
        // least three rows above the bottom, only the rows below it scroll.
        if (region_top_ > 1 && region_bottom_ + 2 < rows_)
          ScrollUpMany(region_bottom_ + 3, rows_, n);
        else
          ScrollUpMany(region_top_, rows_, n);
      }
      break;
    }
    case 'H':
    case 'f': {
      // A missing row or column, or a 0, means 1. A row of rows_+1 scrolls, and other out-of-range
      // values are ignored by the setters.
      int row = count >= 1 && p[1] != 0 ? p[1] : 1;
      int col = count >= 2 && p[2] != 0 ? p[2] : 1;
      SetCsrYPos(row);
      SetCsrXPos(col);
      break;
    }
    case 'J':
      // 0 clears from the cursor's row down, but nothing when the cursor is on the last row; 1
      // clears the rows above it; 2 clears the whole screen, resets the colours and drops the
      // pending scroll.
      switch (n_or(0)) {
        case 0:
          if (csr_y_ < rows_) ClearRows(true, csr_y_, rows_);
          break;
        case 1:
          if (csr_y_ >= 2) ClearRows(true, 1, csr_y_ - 1);
          break;
        case 2:
          ResetColors();
          pending_scroll_ = 0;
          ClearRows(true, 1, rows_);
          ClearView();
          break;
      }
      break;
    case 'K':
      switch (n_or(0)) {
        case 0: EraseCells(csr_x_, kMaxCols, true); break;
        case 1: EraseCells(1, csr_x_, true); break;
        case 2: EraseCells(1, kMaxCols, true); break;
      }
      break;
    case 'S':
      if (region_top_ >= 1) ScrollUp(region_top_, region_bottom_);
      break;
    case 'U':
    // Both send the cursor home and clear every row with false; 'l' also resets the colours.
    case 'l':
      csr_x_ = 1;
      csr_y_ = 1;
      ClearRows(false, 1, rows_);
      ClearView();
      if (final == 'l') ResetColors();
      break;
    case 'm': {
      // "[m" with no numbers acts as "[0m".
      if (count == 0) count = 1;  // one 0
      for (int i = 1; i <= count; ++i) {
        int v = p[i];
        if (v == 0) {
          ResetColors();
        } else if (v == 1) {
          bold_ = true;
        } else if (v == 2) {
          bold_ = false;
        } else if (v == 7) {
          // 7 swaps the foreground and the background; 8 hides the text in the background colour.
          uint8_t f = fg_color_;
          SetFGColor(bg_color_);
          SetBGColor(f);
        } else if (v == 8) {
          SetFGColor(bg_color_);
        } else if (v >= 30 && v <= 37) {
          // Bold picks odd indexes and plain picks even ones: 31 gives 3 when bold and 4
          // otherwise. Bold set earlier in the same sequence counts.
          SetFGColor(static_cast<uint8_t>(bold_ ? 2 * (v - 30) + 1 : 2 * (v - 30) + 2));
        } else if (v >= 40 && v <= 47) {
          SetBGColor(static_cast<uint8_t>(2 * (v - 40) + 2));
        }
      }
      break;
    }
    case 'r': {
      // Taken as given; a bottom past the screen ends at its last row.
      region_top_ = count >= 1 ? p[1] : 1;
      // With no bottom given, the region follows the screen's rows.
      region_follows_ = count < 2;
      region_bottom_asked_ = count >= 2 ? p[2] : rows_;
      region_bottom_ = std::min(region_bottom_asked_, rows_);
      break;
    }
    case 's':
      saved_x_ = csr_x_;
      saved_y_ = csr_y_;
      break;
    case 'u':
      // Set directly, but never outside the screen (it may have shrunk since).
      csr_x_ = std::clamp(saved_x_, 1, kMaxCols);
      csr_y_ = std::clamp(saved_y_, 1, rows_);
      ResetColors();
      break;
    default:
      break;
  }
}

// Takes the bytes of one character into the line texts, moves to the next row when
// it would not fit before the last column, starts a run when none is pending, and
// gives the cell under the cursor.
TTermCell& TTerminal::BeginChar(std::string_view bytes, bool wrap) {
  // A line that never ends is kept to its first kLineMax bytes.
  if (line_text_.size() + bytes.size() <= kLineMax) line_text_ += bytes;
  // A word longer than 255 bytes keeps only its start.
  if (word_text_.size() + bytes.size() <= 255) word_text_ += bytes;
  // A run lies on one row, so it is drawn before the cursor wraps.
  if (wrap) {
    if (!run_flushed_) FlushRun(false);
    wrapped_ = true;
    prev_x_ = csr_x_;
    csr_x_ = 1;
    SetCsrYPos(csr_y_ + 1);
  }
  TTermCell& cell = screen_[csr_y_][csr_x_ - 1];
  // A new run records its first column and whether it writes over text.
  if (run_flushed_) {
    run_text_.clear();
    run_flushed_ = false;
    run_start_ = csr_x_;
    run_overwrites_ = cell.Char != 0;
  }
  cell.Fg = fg_color_;
  cell.Bg = bg_color_;
  run_text_ += bytes;
  return cell;
}

void TTerminal::PutChar(uint8_t c) {
  const char bytes[] = {static_cast<char>(c)};
  // The last column is never written.
  BeginChar({bytes, 1}, csr_x_ >= cols_).Char = c;
  ++csr_x_;
}

void TTerminal::PutWideChar(uint8_t lead, uint8_t trail) {
  const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
  // Both cells must fit: at column 79 of 80 the pair wraps to the next row.
  BeginChar({bytes, 2}, csr_x_ + 1 >= cols_).Char = lead;
  // The trail byte takes the next cell, except past column 80.
  if (csr_x_ < kMaxCols) screen_[csr_y_][csr_x_].Char = trail;
  csr_x_ += 2;
}

void TTerminal::SetCsrXPos(int x) {
  // An unchanged or out-of-range column is ignored, and prev_x_ keeps its value.
  if (x == csr_x_ || x < 1 || x > cols_) return;
  prev_x_ = csr_x_;
  csr_x_ = x;
}

void TTerminal::SetCsrYPos(int y) {
  // rows_+1 stands for one row past the bottom: the cursor stays on the last row and the rows
  // scroll.
  if (y == csr_y_ || y < 1 || y > rows_ + 1) return;
  if (y == rows_ + 1) {
    csr_y_ = rows_;
    if (region_top_ > 1 && region_bottom_ + 2 < rows_) {
      ScrollUp(region_bottom_ + 3, rows_);
    } else {
      ScrollUp(region_top_, rows_);
    }
  } else if (wrapped_ && y == region_bottom_ + 1 && region_bottom_ < rows_) {
    csr_y_ = region_bottom_;
    ScrollUp(region_top_, region_bottom_);
  } else {
    csr_y_ = y;
  }
}

void TTerminal::SetBGColor(uint8_t c) { bg_color_ = c; }
void TTerminal::SetFGColor(uint8_t c) { fg_color_ = c; }

void TTerminal::SetIMBtnBC(uint8_t c) {
  // Values above 16 are ignored.
  if (c <= 16) imbtn_bc_ = c;
}

void WriteTerminalText(TTerminal& term, std::string_view text, uint8_t& pendingLead) {
  term.RemoveCaret();
  // Scrolled-back history jumps to the bottom, so the new text is seen.
  if (term.GetSBarPos() != term.GetSBarMax()) term.SetSBarPos(term.GetSBarMax());
  for (char ch : text) {
    uint8_t b = static_cast<uint8_t>(ch);
    // The trail byte is taken as it is, even when it is a control byte.
    if (pendingLead != 0) {
      term.PutWideChar(pendingLead, b);
      pendingLead = 0;
    } else if (b > 127) {
      pendingLead = b;
      // A lead byte breaks a bare CR, so the wide character does not start a new row.
      term.LastChar = 0;
    } else if (!term.HandleControl(b)) {
      // Control bytes below 32 other than tab are dropped.
      if (b > 31) {
        term.PutChar(b);
      } else if (b == 9) {
        // A tab blanks up to the next column of the form 8k+1: from column 3, six blanks reach
        // column 9.
        int blanks = 8 - ((term.CsrXPos() - 1) % 8);
        for (int i = 0; i < blanks; ++i) term.PutChar(' ');
      }
    }
  }
  // With no run pending only the scroll is shown; otherwise the run is drawn together with the
  // scroll.
  if (term.RunFlushed()) {
    term.FlushScroll();
  } else {
    term.FlushRun(true);
  }
  term.PlaceCaret();
}

}  // namespace bax
