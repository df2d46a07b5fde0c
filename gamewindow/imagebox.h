// A child control that shows an image its owner draws into; paintEvent only
// copies the image. The owner redraws on OnResize.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/canvas.h"

namespace bax {

class TImageBox : public QWidget {
 public:
  explicit TImageBox(QWidget* parent = nullptr);

  // The image always has the control's size (a hidden control gets its resize
  // event only when shown); a new size starts in the background colour. It is
  // made at a new size when next drawn on or shown, so a control laid out
  // several times before it shows makes it once.
  platform::TBitmap& Bitmap() {
    Sync();
    return bitmap_;
  }
  platform::TCanvas& Canvas() { return Bitmap().Canvas(); }
  const QImage& Image() const {
    const_cast<TImageBox*>(this)->Sync();
    return bitmap_.Image();
  }
  // Shows what was drawn (a repaint of the widget, not a redraw of the image).
  void Flush() { update(); }

  std::function<void()> OnResize;
  // Runs before each paint: an owner that draws late draws here.
  std::function<void()> BeforePaint;
  platform::TColor Background = platform::kClBtnFace;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Sync() {
    if (bitmap_.Width() != width() || bitmap_.Height() != height()) {
      bitmap_.SetSize(width(), height());
      bitmap_.Image().fill(platform::ToQColor(Background));
    }
  }
  platform::TBitmap bitmap_;
};

}  // namespace bax
