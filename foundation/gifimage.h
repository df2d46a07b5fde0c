// The animated picture control: shows a GIF file, stepping its frames with its
// own timer. It composes each frame into a picture of the logical size, kept as
// one image of which a step updates only the frame's rectangle, draws that into
// an image of the control's size by the painting mode (centred, stretched, kept
// in ratio, tiled), and paintEvent only copies that image.
// Pictures come from the advertisement server; the decoder is safe on any bytes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "foundation/gifcompose.h"
#include "foundation/gifdecoder.h"
#include "foundation/timerex.h"
#include "platform/color.h"

class QIODevice;

namespace bax {

class TGIFImage : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TGIFImage* Sender)>;
  // (Sender, BytesProcessed, BytesToProcess, PercentageProcessed, KeepOnProcessing)
  using TProgressEvent = std::function<void(TGIFImage*, int, int, int, bool&)>;

  explicit TGIFImage(QWidget* parent = nullptr);
  ~TGIFImage() override;

  // False when the file does not exist (the picture stays) or cannot be decoded
  // (the picture is cleared); true when the first frame is drawn.
  bool LoadFromFile(const QString& FileName);
  // The same from everything the stream holds from its current position.
  bool LoadFromStream(QIODevice& Stream);
  bool LoadFromBytes(const QByteArray& Bytes);

  bool Animate() const { return animate_; }
  void SetAnimate(bool on);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool on);
  bool Center() const { return center_; }
  void SetCenter(bool on);
  // 1-based: the frame the animation shows next.
  int CurrentFrame() const { return current_; }
  void SetCurrentFrame(int v);
  bool FirstImageOnly() const { return first_image_only_; }
  void SetFirstImageOnly(bool on) { first_image_only_ = on; }
  bool Loop() const { return loop_; }
  void SetLoop(bool on);
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool on);
  int Speed() const { return speed_; }
  void SetSpeed(int percent);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);
  bool StretchRatio() const { return stretch_ratio_; }
  void SetStretchRatio(bool on);
  bool Tile() const { return tile_; }
  void SetTile(bool on);
  // Whether the picture is drawn; the widget itself stays shown either way
  // (QWidget's own isVisible/setVisible are untouched).
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  platform::TColor Color() const { return color_; }
  void SetColor(platform::TColor c);
  TGIFVersion Version() const { return picture_.version; }

  TNotifyEvent OnChanging, OnChange, OnWrapAnimation, OnClick;
  TProgressEvent OnProgress;

  // The raw bytes of the last load.
  const QByteArray& Data() const { return data_; }
  bool Empty() const { return empty_; }
  bool Animated() const { return animated_; }
  int FrameCount() const { return static_cast<int>(picture_.frames.size()); }
  // 1-based, as CurrentFrame.
  const GifFrame& Frame(int index) const { return picture_.frames.at(index - 1); }
  int LoopCount() const { return picture_.loop_count; }
  int Pass() const { return pass_; }
  int LogicalWidth() const { return picture_.width; }
  int LogicalHeight() const { return picture_.height; }
  // The composed picture of the logical size; transparent where its mask says so
  // when frame 1 is transparent (as it is drawn), else opaque.
  QImage Picture() const;
  // A frame's own bitmap: 8 bits per pixel with the frame's colour table.
  QImage FrameBitmap(int index) const;
  // What the control shows, at its size.
  const QImage& Canvas() const;
  // Where the picture goes inside the control by the painting mode.
  QRect PictureRect() const;
  // The parent need not draw behind the control.
  bool CountsAsOpaque() const;
  TTimerEx& TimerComponent() { return timer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ClearPicture();
  void Step();
  void DrawFrame(int index);     // 1-based
  void DisposeFrame(int index);  // 1-based
  // Brings the kept picture up to the composer's within a frame's rectangle.
  void SyncFrame(int index);
  int FrameInterval(int index) const;
  bool LoopsUsedUp() const;
  bool FrameOneTransparent() const;
  void Changing();
  void Changed();
  // Marks the control's image for redrawing and asks Qt to show it; the image
  // is drawn when it is next painted or looked at, so a run of changes (and
  // the resizes of a first layout) draws it once.
  void Repaint();
  void DrawCanvas() const;

  GifPicture picture_;
  GifComposer composer_;
  TTimerEx timer_;
  QByteArray data_;
  QImage picture_image_;  // the composed picture, as it is drawn
  mutable QImage canvas_;
  mutable bool canvas_dirty_ = true;

  bool animate_ = false;
  bool auto_size_ = false;
  bool center_ = false;
  bool first_image_only_ = false;
  bool loop_ = false;
  bool opaque_ = false;
  int speed_ = 100;
  bool stretch_ = false;
  bool stretch_ratio_ = false;
  bool tile_ = false;
  bool visible_ = true;
  platform::TColor color_ = platform::kClBtnFace;

  int current_ = 1;
  int pass_ = 1;
  bool empty_ = true;
  bool animated_ = false;
  bool first_tick_ = true;
  bool keep_processing_ = true;
  bool pressed_ = false;
};

}  // namespace bax
