/*
 * Builds the chat input panel: a borderless line edit (TBaxEdit) that reports key and mouse
 * presses through callbacks, a buffer of past lines (TBuffer), and TEditPanel, which stacks a
 * previous-line edit, the input edit and a next-line edit. A key in the input first reaches
 * EditKeyDown through OnKeyDown, which may zero the key to swallow it, move through the buffer
 * with Up and Down, or join the next stored line onto the input. CharCode then maps Return and
 * Ctrl+letters to codes, and EditKeyPress stores a finished line and hands it to OnLine. Text
 * crosses between the edits and the buffer as CP949 bytes, converted on each get and set.
 */
#include "foundation/editpanel.h"

#include <QContextMenuEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include "platform/codec.h"
#include "platform/fonts.h"
#include "platform/inputmethod.h"

namespace bax {

namespace {
constexpr const char* kGulimChe = "\xB1\xBC\xB8\xB2\xC3\xBC";  // "굴림체"
}  // namespace

// Bytes from 0x80 up, such as CP949 lead bytes, do not count here; only bytes below 0x20 and DEL
// do.
bool HoldsControlBytes(const std::string& line) {
  for (unsigned char c : line)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// For example, "a\tb\n" becomes "a\tb" with keep_tabs and "ab" without it.
QString WithoutControlCharacters(const QString& text, bool keep_tabs) {
  QString clean;
  clean.reserve(text.size());
  for (QChar c : text)
    if (c.category() != QChar::Other_Control || (keep_tabs && c == u'\t')) clean.append(c);
  return clean;
}

void KeepControlCharactersOut(QLineEdit& edit) {
  // textEdited fires only for the user's edits, so the setText below does not run this handler
  // again.
  QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit](const QString& text) {
    QString clean;
    clean.reserve(text.size());
    // Each removed character before the caret moves the caret back by one: "ab\ncd" with the caret
    // at 5 becomes "abcd" with the caret at 4.
    int caret = edit.cursorPosition();
    for (int i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c.category() == QChar::Other_Control) {
        if (i < edit.cursorPosition()) --caret;
        continue;
      }
      clean.append(c);
    }
    // If nothing was removed, the edit is left exactly as typed.
    if (clean.size() == text.size()) return;
    edit.setText(clean);
    edit.setCursorPosition(std::max(0, caret));
  });
}

// ---- TBaxEdit

TBaxEdit::TBaxEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  // Right-button events stay with the edit: no menu, not even through the parent.
  setContextMenuPolicy(Qt::PreventContextMenu);
  KeepControlCharactersOut(*this);
}

// Return gives 13 and Ctrl+Return 10. Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C is 3. Any other key
// gives 0, meaning there is no code to report.
int TBaxEdit::CharCode(const QKeyEvent& e) {
  const int key = e.key();
  const bool ctrl = e.modifiers() & Qt::ControlModifier;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return ctrl ? 10 : 13;
  if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
  return 0;
}

void TBaxEdit::keyPressEvent(QKeyEvent* e) {
  int key = e->key();
  if (OnKeyDown) OnKeyDown(this, key, e->modifiers());
  // OnKeyDown takes the key by reference; if it sets the key to 0, the edit never sees the event.
  if (key == 0) {
    e->accept();
    return;
  }
  int ch = CharCode(*e);
  if (ch != 0 && OnKeyPress) {
    OnKeyPress(this, ch);
    // The same rule applies to OnKeyPress: a zeroed ch swallows the key.
    if (ch == 0) {
      e->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void TBaxEdit::mousePressEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (e->button() == Qt::RightButton) {
    // Not passed on: the caret stays where it is.
    e->accept();
    if (OnMouseDown) OnMouseDown(this, Qt::RightButton, Qt::NoModifier, pt);
    return;
  }
  QLineEdit::mousePressEvent(e);
  if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), pt);
}

void TBaxEdit::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

// ---- TBuffer

void TBuffer::Store(bool advance, const std::string& text) {
  // With advance, Index moves one slot on, and the 27 slots from there are pushed one further. The
  // copy runs from the far end so each slot is read before it is overwritten, and the new Index
  // slot keeps its old text.
  Lines[Slot(Index)] = text;
  if (!advance) return;
  Index = Slot(Index + 1);
  for (int n = 25; n >= 0; --n) Lines[Slot(Index + n + 1)] = Lines[Slot(Index + n)];
}

void TBuffer::DeleteNext() {
  // Removes the line just after Index by pulling the next 25 slots back one place; slot Index+26
  // keeps its text.
  for (int i = 1; i <= 25; ++i) Lines[Slot(Index + i)] = Lines[Slot(Index + i + 1)];
}

const std::string& TBuffer::Navigate(const std::string& text, int key) {
  // The current input is saved first, so an edited line is not lost when moving away from it.
  Lines[Slot(Index)] = text;
  if (key == Qt::Key_Down) Index = Slot(Index + 1);
  if (key == Qt::Key_Up) Index = Slot(Index - 1);
  return Lines[Index];
}

// ---- TEditPanel

TEditPanel::TEditPanel(QWidget* parent, int points) : QWidget(parent), font_size_(points), face_(kGulimChe) {
  // The edits are made in their own font: a line edit lays its text out as it
  // is made, and would load the font it inherits only to drop it again.
  setFont(platform::MakeFont(platform::Cp949ToUnicode(face_), platform::PointsToPixels(font_size_)));
  InputEdit = new TBaxEdit(this);
  PrevEdit = new TBaxEdit(this);
  NextEdit = new TBaxEdit(this);
  // Only the input is a tab stop; a click may still focus a history line for a moment.
  PrevEdit->setFocusPolicy(Qt::ClickFocus);
  NextEdit->setFocusPolicy(Qt::ClickFocus);
  InputEdit->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(InputEdit);

  // The handlers take key and ch by reference so the panel can swallow them.
  InputEdit->OnKeyDown = [this](TBaxEdit*, int& key, Qt::KeyboardModifiers shift) { EditKeyDown(key, shift); };
  InputEdit->OnKeyPress = [this](TBaxEdit*, int& ch) { EditKeyPress(ch); };
  auto history_down = [this](TBaxEdit* sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    HistoryMouseDown(sender);
  };
  PrevEdit->OnMouseDown = history_down;
  NextEdit->OnMouseDown = history_down;

  SetFontName(face_);
  SetFontSize(font_size_);
}

void TEditPanel::SetColors(platform::TColor Back, platform::TColor InputFont, platform::TColor HistoryFont) {
  auto paint = [&](TBaxEdit* e, platform::TColor font) {
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, platform::ToQColor(Back));
    pal.setColor(QPalette::Text, platform::ToQColor(font));
    e->setPalette(pal);
  };
  paint(InputEdit, InputFont);
  paint(PrevEdit, HistoryFont);
  paint(NextEdit, HistoryFont);
  InputColor = InputFont;
}

void TEditPanel::SetFontName(const std::string& face) {
  face_ = face;
  const QFont font = platform::MakeFont(platform::Cp949ToUnicode(face), platform::PointsToPixels(font_size_));
  for (TBaxEdit* e : {InputEdit, PrevEdit, NextEdit}) e->setFont(font);
}

void TEditPanel::SetFontSize(int points) {
  font_size_ = points;
  const int pixels = platform::PointsToPixels(points);
  const QFont font = platform::MakeFont(platform::Cp949ToUnicode(face_), pixels);
  for (TBaxEdit* e : {InputEdit, PrevEdit, NextEdit}) e->setFont(font);
  // hFont is one line's height: for text 13 pixels high it is Margin + 13.
  hFont = Margin + pixels;
  history_h_ = hide_back_ ? 0 : hFont;
  // The panel is fixed at two history lines, one input line and the margins.
  setFixedHeight(2 * history_h_ + hFont + 4 * Margin);
  LayoutEdits();
}

void TEditPanel::SetHideBack(bool hide) {
  InputEdit->setVisible(true);
  InputEdit->setFocus();
  hide_back_ = hide;
  if (hide) {
    history_h_ = 0;
  } else {
    history_h_ = hFont;
    // ShowHistoryLines does nothing while the lines are hidden, so they are refilled as they
    // reappear.
    ShowHistoryLines();
  }
  setFixedHeight(2 * history_h_ + hFont + 2 * Margin);
  LayoutEdits();
  InputEdit->update();
}

void TEditPanel::CancelComposition() { platform::CancelComposition(InputEdit); }

void TEditPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayoutEdits();
}

void TEditPanel::LayoutEdits() {
  // The history lines sit at the top and the bottom; the input fills the rest.
  const int w = width(), h = height();
  PrevEdit->setGeometry(0, 0, w, history_h_);
  // When history_h_ is 0, both history edits get no height and are hidden, and the input fills the
  // whole panel.
  NextEdit->setGeometry(0, h - history_h_, w, history_h_);
  PrevEdit->setVisible(history_h_ > 0);
  NextEdit->setVisible(history_h_ > 0);
  InputEdit->setGeometry(0, history_h_, w, std::max(0, h - 2 * history_h_));
}

std::string TEditPanel::InputText() const { return platform::UnicodeToCp949(InputEdit->text()); }

void TEditPanel::SetInputText(const std::string& text) {
  InputEdit->setText(platform::Cp949ToUnicode(text));
  // The caret goes to the end, after text loaded from history.
  InputEdit->setCursorPosition(static_cast<int>(InputEdit->text().size()));
}

void TEditPanel::ShowHistoryLines() {
  if (hide_back_) return;
  PrevEdit->setText(platform::Cp949ToUnicode(Buffer.Previous()));
  NextEdit->setText(platform::Cp949ToUnicode(Buffer.Next()));
}

void TEditPanel::EditKeyDown(int& key, Qt::KeyboardModifiers shift) {
  // CtrlDown is cleared on every key. Any Ctrl combination sets it and is then left to the edit;
  // EditKeyPress reads it next.
  CtrlDown = false;
  if (key == 0) return;
  if (shift & Qt::ControlModifier) {
    CtrlDown = true;
    return;
  }
  const int caret = InputEdit->cursorPosition();
  const int length = static_cast<int>(InputEdit->text().size());
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
      // Backspace or Left at column 0 is swallowed.
      if (caret == 0) key = 0;
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The key is swallowed so the edit does not also move its caret.
      SetInputText(Buffer.Navigate(InputText(), key));
      ShowHistoryLines();
      key = 0;
      break;
    case Qt::Key_Right:
    case Qt::Key_Delete:
      // Right or Delete at the end of the input appends the next stored line and removes it from
      // the buffer.
      if (caret >= length) {
        key = 0;
        // With the history hidden the next-line edit keeps what it last showed.
        SetInputText(InputText() + platform::UnicodeToCp949(NextEdit->text()));
        Buffer.DeleteNext();
        ShowHistoryLines();
      }
      break;
    default:
      break;
  }
}

void TEditPanel::EditKeyPress(int& ch) {
  // Ctrl+Return arrives as 10 and so takes this path, not the Return path below.
  if (CtrlDown && ch >= 0 && ch <= 26) {
    // The character still goes on to the edit (Ctrl+C copies, Ctrl+V pastes).
    if (OnLine) OnLine(this, std::string(1, static_cast<char>(ch)));
    return;
  }
  // Plain Return: the line is stored, the input cleared and the history lines refreshed, all
  // before OnLine sees the text.
  if (ch == 13) {
    const std::string text = InputText();
    Buffer.Store(true, text);
    InputEdit->clear();
    ShowHistoryLines();
    InputEdit->setFocus();
    // Zeroing ch keeps the edit from acting on Return.
    ch = 0;
    if (OnLine) OnLine(this, text);
  }
}

void TEditPanel::HistoryMouseDown(TBaxEdit* sender) {
  // A history line that has taken focus on a click gives it back to the input.
  if (!sender->hasFocus()) return;
  InputEdit->setFocus();
  InputEdit->update();
}

}  // namespace bax
