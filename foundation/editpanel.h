// The one-line chat input of both windows: a line editor whose Enter hands the
// line to the owner, Ctrl+A..Ctrl+Z as one-character lines, a ring of 50 lines
// walked by the arrow keys, and the previous and next history lines above and
// below it (both windows hide them).
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "foundation/lineevent.h"
#include "platform/color.h"

namespace bax {

// A line edit whose right button opens no menu and does not move the caret: a
// right press only reaches OnMouseDown (no shift keys). Key events go to the
// owner first: OnKeyDown gets the Qt key and may set it to 0 to swallow it;
// OnKeyPress gets the character code the key makes (13 for Enter, 1..26 for
// Ctrl+A..Ctrl+Z) and may set it to 0 likewise. Typed and composed text
// (input-method commits) reach the edit as usual.
class TBaxEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TBaxEdit(QWidget* parent = nullptr);

  std::function<void(TBaxEdit* Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> OnMouseDown;
  std::function<void(TBaxEdit* Sender, int& Key, Qt::KeyboardModifiers)> OnKeyDown;
  std::function<void(TBaxEdit* Sender, int& Char)> OnKeyPress;

  // The character code of a key event, from its key and modifiers; 0 when it
  // makes none that the owner looks at.
  static int CharCode(const QKeyEvent& e);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
};

// Control characters are no text: a line holding one (Ctrl+A..Ctrl+Z come to
// the owner as such one-character lines) is never sent as chat.
bool HoldsControlBytes(const std::string& line);
// Keeps control characters out of `edit`: a paste, a drop or an input method's
// commit loses them as it arrives.
void KeepControlCharactersOut(QLineEdit& edit);
// The text without its control characters; a line of a text of several lines
// keeps its tabs.
QString WithoutControlCharacters(const QString& text, bool keep_tabs = false);

// The history ring. Every index is taken mod 50.
class TBuffer {
 public:
  static constexpr int kSize = 50;

  int Index = 0;  // the slot of the line being edited
  std::array<std::string, kSize> Lines{};

  // Keeps text in the current slot; with advance the next slot becomes current
  // and the 26 lines from it on move one slot further (it keeps a copy).
  void Store(bool advance, const std::string& text);
  void DeleteNext();  // removes the next line; 25 lines move back
  const std::string& Previous() const { return Lines[Slot(Index - 1)]; }
  const std::string& Next() const { return Lines[Slot(Index + 1)]; }
  // Keeps text, moves one slot (back for Up, forward for Down) and returns that line.
  const std::string& Navigate(const std::string& text, int key);

  static int Slot(int i) { return ((i % kSize) + kSize) % kSize; }
};

class TEditPanel : public QWidget {
  Q_OBJECT

 public:
  // `points`: the size the lines start at (the panel's own default is 11).
  explicit TEditPanel(QWidget* parent = nullptr, int points = 11);

  int hFont = 17;  // pixels of one edit line
  const int Margin = 2;  // border allowance of the height rules
  platform::TColor InputColor = platform::kClBlack;
  bool CtrlDown = false;
  TLineEvent OnLine;  // an entered line, or one character for Ctrl+A..Ctrl+Z

  TBaxEdit* InputEdit;
  TBaxEdit* PrevEdit;
  TBaxEdit* NextEdit;
  TBuffer Buffer;

  void SetColors(platform::TColor Back, platform::TColor InputFont, platform::TColor HistoryFont);
  int FontSize() const { return font_size_; }
  void SetFontSize(int points);
  bool HideBack() const { return hide_back_; }
  void SetHideBack(bool hide);
  void SetFontName(const std::string& face);  // CP949 face name
  // Drops an unfinished Hangul syllable; the windows call it when they lose activation.
  void CancelComposition();

  // The input edit's handlers, public for the owner's tests.
  void EditKeyDown(int& key, Qt::KeyboardModifiers shift);
  void EditKeyPress(int& ch);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void HistoryMouseDown(TBaxEdit* sender);
  void ShowHistoryLines();
  void SetInputText(const std::string& text);  // caret at the end
  std::string InputText() const;
  void LayoutEdits();

  int font_size_ = 11;
  bool hide_back_ = false;
  int history_h_ = 0;
  std::string face_;
};

}  // namespace bax
