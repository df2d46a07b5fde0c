// The environment dialog: the background scheme of both windows, the nine chat
// macros, the replay interval, the two commentary notices, the default room
// title, the refusal reply and the board texture ("Environment Info").
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <array>
#include <functional>

#include "lobby/controls/byteedit.h"
#include "platform/ui.h"

namespace bax {

// The longest macro that can still be sent as a line.
constexpr int kMacroBytes = 149;

// A panel with a bevel that marks a choice (lowered) and a caption.
class TBevelPanel : public QLabel {
 public:
  explicit TBevelPanel(QWidget* parent = nullptr);
  bool Lowered() const { return lowered_; }
  void SetLowered(bool on);
  std::function<void()> OnMouseDown;
  std::function<void()> OnMouseUp;
  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool lowered_ = false;
};

// The stored board texture, 1 to 4; any other stored value counts as 1.
int StoredBaseBoard();

class TEnvSetForm : public platform::ModalForm {
 public:
  explicit TEnvSetForm(QWidget* parent = nullptr);

  QTabWidget* pcEnvSet;
  QWidget* tsColor;
  QWidget* tsMacro;
  QWidget* tsEtc;
  QWidget* tsBoard;
  std::array<TBevelPanel*, 6> Color{};   // [1..5]
  std::array<TByteLimitEdit*, 10> edMacro{};  // [1..9]
  QLabel* lbMacroKey;   // "단축키", over the keys
  QLabel* lbMacroText;  // "내 용", over the texts
  QSpinBox* seTime;
  QCheckBox* cbSVar;
  QCheckBox* cbRVar;
  QLineEdit* edTitle;
  QLineEdit* edInRej;
  std::array<TBevelPanel*, 5> Panel{};  // [1..4], each showing its board picture
  std::array<QImage, 5> Image;          // [1..4]
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

  // What OK changes in the open windows: the background scheme (a palette
  // index 10 to 14) and the board view's texture. Unset: nothing.
  std::function<void(int scheme)> Recolor;
  std::function<void(const QImage& texture)> BoardTexture;

  void FormShow();
  void ColorMouseDown(int n);
  void ColorMouseUp(int n);
  void ImageClick(int n);
  void pcEnvSetChange();
  void OkBtnClick();
  void CancelBtnClick() { done(platform::kMrCancel); }
  // Gives the board view picture N (1 to 4); other values do nothing.
  void ApplyBoardImage(int n);
  // The choices the dialog shows now.
  int ChosenScheme() const;
  int ChosenBoard() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool shown_ = false;
};

}  // namespace bax
