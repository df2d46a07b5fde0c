// The status bar of the main window and the game window: a row of panels, each
// with its width, a raised or lowered bevel and a CP949 text drawn centred. The
// owner sets the widths (a filler panel takes what is left) and hears mouse
// presses, releases and moves with the panel under the mouse.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace bax {

enum class TStatusBevel { Lowered, Raised };

// How a panel's width follows its text: not at all, the plain text width, or
// the width walked a character at a time (see CharWidthSum); plus a spare.
enum class TPanelFit { None, Text, Chars };

struct TStatusPanel {
  std::string Text;  // CP949
  int Width = 50;
  TStatusBevel Bevel = TStatusBevel::Lowered;
  TPanelFit Fit = TPanelFit::None;
  int Spare = 0;
  bool Measured = true;  // false while a fitted width waits to be measured
};

class TBaxStatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 15;
  static constexpr int kBarHeight = 23;
  static constexpr int kMacroPanels = 9;  // panels 0..8 carry the chat macros "1".."9"
  static constexpr int kFillerPanel = 9;
  // What a panel's bevels, the gap to the next panel and a pixel of air on
  // each side take of its width: a text this much narrower shows whole.
  static constexpr int kTextFrame = 8;

  // Fifteen panels: nine macro keys of 21 showing "1".."9", the filler of 30,
  // three of 50 and two of `lastWidth` (76 on the main window, 64 on the game window).
  explicit TBaxStatusBar(QWidget* parent = nullptr, int lastWidth = 76);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const TStatusPanel& Panel(int i) const;
  // Out-of-range panels are ignored (and read as empty).
  void SetText(int panel, const std::string& text);
  std::string Text(int panel) const;
  // A width set by hand ends the panel's fit to its text.
  void SetPanelWidth(int panel, int width);
  int PanelWidth(int panel) const;
  // Sets the text and lets the width follow it. The measuring waits until a
  // width is read or the bar drawn: the bar's font is loaded only then, so the
  // texts set while the window first shows cost nothing before it is on screen.
  void SetFittedText(int panel, const std::string& text, TPanelFit fit, int spare);
  void SetBevel(int panel, TStatusBevel bevel);
  TStatusBevel Bevel(int panel) const;
  // The left edge of a panel in the bar's coordinates.
  int PanelLeft(int panel) const;
  // The panel that x hits: with L the sum of the widths before panel i and w its
  // width, L + 3 <= x <= L + w - 1; -1 when no panel is hit.
  int PanelAt(int x) const;

  // Widths on the bar's font: the plain text width, and the width walked one
  // character at a time (a byte with the high bit set takes the next byte with
  // it), each character's width plus 1.
  int TextWidth(std::string_view text) const;
  int CharWidthSum(std::string_view text) const;
  // Gives the filler panel the bar's width less every other panel's (worked
  // out when the widths are next read, as the fitted ones are).
  void FitFiller();

  // The tooltip (CP949); empty clears it.
  void SetHint(const std::string& hint);
  const std::string& Hint() const { return hint_; }
  int Tag = 0;

  platform::TFont Font;  // "굴림체", 12 pixels
  // What the bar shows, at its size. Changes are drawn when the bar is next
  // painted or looked at, so a run of them draws once.
  const QImage& View() const;
  void Redraw();

  // Mouse hooks, with the hit panel (-1 for none) and the point.
  std::function<void(int panel, int x, int y)> OnMouseDown;
  std::function<void(int panel, int x, int y)> OnMouseUp;
  std::function<void(int panel, int x, int y)> OnMouseMove;
  std::function<void()> OnResize;

  QSize sizeHint() const override;
  // As wide as every panel but the filler, as far as their widths are known: a
  // window laid out at its least width shows the last panels whole. Fitted
  // widths are known once measured, and the layout hears when they change.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void DrawPanel(platform::TCanvas& c, int panel, int left) const;
  void Draw() const;
  // Measures the fitted widths that wait, then the filler if it waits.
  void Measure() const;
  // The least width changed: the layout is told.
  void NoteLeastWidth() const;
  mutable std::vector<TStatusPanel> panels_;
  mutable bool measured_ = true, filler_fitted_ = true;
  mutable int least_width_ = 0;
  std::string hint_;
  mutable QImage view_;
  mutable bool dirty_ = true;
};

}  // namespace bax
