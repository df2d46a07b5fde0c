/*
 * Shows a GIF in a widget: LoadFromBytes decodes the whole file with DecodeGif into picture_,
 * resets the composer, makes picture_image_ at the logical size and draws frame 1. Frames are
 * numbered from 1 here; DrawFrame and DisposeFrame pass the composer the 0-based number, and
 * SyncFrame copies the frame's rectangle from the composer into picture_image_. timer_ drives
 * Step, which disposes the frame on screen, draws the next one and counts passes against the
 * file's loop count; paintEvent is what turns the timer on. Painting goes through canvas_, rebuilt
 * from picture_image_ by the stretch, tile and centre settings whenever Repaint marks it dirty.
 */
#include "foundation/gifimage.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace bax {

// Starts at 105 by 105 with the timer off; the first paint turns it on when there is an animation.
TGIFImage::TGIFImage(QWidget* parent) : QWidget(parent) {
  resize(105, 105);
  timer_.SetEnabled(false);
  timer_.SetOnTimer([this] { Step(); });
  Repaint();
}

TGIFImage::~TGIFImage() { timer_.SetEnabled(false); }

// ---- loading ----

bool TGIFImage::LoadFromFile(const QString& FileName) {
  if (!QFileInfo(FileName).isFile()) return false;  // the picture stays as it was
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) {
    // A file that exists but cannot be opened drops the old picture.
    ClearPicture();
    Repaint();
    return false;
  }
  return LoadFromBytes(f.readAll());
}

bool TGIFImage::LoadFromStream(QIODevice& Stream) { return LoadFromBytes(Stream.readAll()); }

void TGIFImage::ClearPicture() {
  timer_.SetEnabled(false);
  picture_ = GifPicture{};
  composer_.Clear();
  picture_image_ = QImage();
  data_.clear();
  current_ = 1;
  pass_ = 1;
  first_tick_ = true;
  keep_processing_ = true;
  empty_ = true;
  animated_ = false;
}

bool TGIFImage::LoadFromBytes(const QByteArray& Bytes) {
  ClearPicture();
  // The bytes are kept in data_, and the decoder reads straight from that copy.
  data_ = Bytes;
  GifDecodeOptions opt;
  opt.first_image_only = first_image_only_;
  if (OnProgress) {
    // Percent is done * 100 / total: 500 of 2000 bytes gives 25, and an empty total reads as 100.
    // Decoding goes on only while keep_processing_ is still true after OnProgress returns.
    opt.progress = [this](size_t done, size_t total) {
      const int percent = total ? static_cast<int>(done * 100 / total) : 100;
      OnProgress(this, static_cast<int>(done), static_cast<int>(total), percent, keep_processing_);
      return keep_processing_;
    };
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(data_.constData());
  if (!DecodeGif(bytes, static_cast<size_t>(data_.size()), picture_, opt)) {
    picture_ = GifPicture{};
    composer_.Clear();
    Repaint();
    return false;
  }
  composer_.Reset(picture_);
  // Black, or clear where the mask says so when frame 1 is transparent: what
  // the composer starts from.
  if (picture_.frames[0].transparent) {
    picture_image_ = QImage(picture_.width, picture_.height, QImage::Format_ARGB32_Premultiplied);
    picture_image_.fill(Qt::transparent);
  } else {
    picture_image_ = QImage(picture_.width, picture_.height, QImage::Format_RGB32);
    picture_image_.fill(Qt::black);
  }
  if (auto_size_) resize(picture_.width, picture_.height);
  // Only a picture of more than one frame is animated.
  animated_ = FrameCount() > 1;
  empty_ = false;
  if (picture_image_.isNull()) {  // no memory for it: as a picture that did not decode
    ClearPicture();
    Repaint();
    return false;
  }

  // With an interval of 1, the first tick comes as soon as a paint starts the timer. That tick
  // only sets the real interval, since frame 1 is drawn just below.
  timer_.SetInterval(1);
  Changing();
  DrawFrame(1);
  Changed();
  Repaint();
  return true;
}

// ---- frames and animation ----

void TGIFImage::DrawFrame(int index) {
  composer_.Draw(picture_, index - 1);
  SyncFrame(index);
}

void TGIFImage::DisposeFrame(int index) {
  composer_.Dispose(picture_, index - 1);
  SyncFrame(index);
}

void TGIFImage::SyncFrame(int index) {
  // Nothing is copied when the image could not be made or its size differs from the composer's.
  if (index < 1 || index > FrameCount() || picture_image_.isNull()) return;
  const GifFrame& f = picture_.frames[index - 1];
  const int w = composer_.Width(), h = composer_.Height();
  if (picture_image_.width() != w || picture_image_.height() != h) return;
  const int x0 = std::clamp(f.left, 0, w), x1 = std::clamp(f.left + f.width, 0, w);
  const int y0 = std::clamp(f.top, 0, h), y1 = std::clamp(f.top + f.height, 0, h);
  if (x1 <= x0) return;
  const std::vector<uint32_t>& pic = composer_.Picture();
  // The picture is black wherever the mask is set, so alpha gives what the
  // mask-then-picture raster draw gives.
  const bool clear = FrameOneTransparent() && composer_.HasMask();
  const std::vector<uint8_t>& mask = composer_.Mask();
  for (int y = y0; y < y1; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(picture_image_.scanLine(y));
    const size_t row = static_cast<size_t>(y) * w;
    if (clear) {
      // 0 is fully transparent in the premultiplied format; composer pixels are opaque, so they
      // copy unchanged.
      for (int x = x0; x < x1; ++x) line[x] = mask[row + x] ? 0u : pic[row + x];
    } else {
      // When frame 1 has no transparency, the image is RGB32 and the composer's black shows
      // wherever the mask is set.
      std::copy(pic.begin() + static_cast<std::ptrdiff_t>(row + x0), pic.begin() + static_cast<std::ptrdiff_t>(row + x1), line + x0);
    }
  }
}

int TGIFImage::FrameInterval(int index) const {
  // A frame number past the end (the animation stopped on its last frame) reads frame 1.
  if (index < 1 || index > FrameCount()) index = 1;
  const int delay = FrameCount() ? picture_.frames[index - 1].delay : 0;
  // The delay is in milliseconds, at least 50, and scaled by speed_ percent: a 30 ms delay at
  // speed 200 gives 50 * 100 / 200 = 25 ms. The result is never below 1.
  return std::max(std::max(delay, 50) * 100 / speed_, 1);
}

bool TGIFImage::LoopsUsedUp() const {
  // A loop count of 0 loops forever and is never used up; with a loop count of 2, the loops are
  // used up once pass_ reaches 3.
  return !loop_ && picture_.loop_count > 0 && picture_.loop_count < pass_;
}

bool TGIFImage::FrameOneTransparent() const { return !empty_ && picture_.frames[0].transparent; }

void TGIFImage::Changing() {
  if (OnChanging) OnChanging(this);
}

void TGIFImage::Changed() {
  if (OnChange) OnChange(this);
}

void TGIFImage::Step() {
  if (empty_ || !animate_) return;
  // A picture the user cannot see (a tab behind another, a hidden panel, a
  // window hidden or minimized after it was shown) is not stepped: its timer
  // stops, and the paint that comes when it shows again starts it, as the
  // first paint does. A window never shown yet steps as before.
  const QWidget* w = window();
  // WA_WState_ExplicitShowHide is set only after show or hide was called, so a window hidden
  // because it was never shown does not count as away.
  const bool windowAway = w->isMinimized() || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide));
  if ((w->isVisible() && !isVisible()) || windowAway) {
    timer_.SetEnabled(false);
    return;
  }
  const int count = FrameCount();
  // current_ past the last frame, where a limited loop leaves it, starts again at frame 1.
  if (current_ < 1 || current_ > count) current_ = 1;
  Changing();
  if (first_tick_) {
    first_tick_ = false;  // frame 1 is already drawn
  } else {
    // current_ is the frame to draw, so the one on screen is current_ - 1, or the last frame when
    // current_ is 1.
    DisposeFrame(current_ == 1 ? count : current_ - 1);
    DrawFrame(current_);
    Repaint();
  }
  // The interval is the delay of the frame just drawn, so that frame stays up that long.
  timer_.SetInterval(static_cast<unsigned>(FrameInterval(current_)));
  ++current_;
  const bool wrapped = current_ > count;
  // Each wrap of a limited loop counts one pass: with a loop count of 1, the first wrap makes
  // pass_ 2 and stops the timer, leaving current_ at count + 1.
  if (!loop_ && picture_.loop_count > 0 && wrapped) {
    ++pass_;
    // Stays past the last frame; the next tick starts again from frame 1.
    timer_.SetEnabled(picture_.loop_count >= pass_);
  } else if (wrapped) {
    current_ = 1;
  }
  Changed();
  if (wrapped && OnWrapAnimation) OnWrapAnimation(this);
}

void TGIFImage::SetAnimate(bool on) {
  animate_ = on;
  // Turning animation on or off starts the pass count again.
  pass_ = 1;
  if (on) {
    if (FrameCount() > 1) timer_.SetInterval(static_cast<unsigned>(FrameInterval(current_)));
    timer_.SetEnabled(animated_ && !empty_);
  } else {
    timer_.SetEnabled(false);
    // A current_ of 2 or more means a later frame may be showing: it is disposed and frame 1
    // drawn, so a stopped animation shows its first frame.
    if (current_ >= 2) {
      DisposeFrame(current_ - 1);
      current_ = 1;
      DrawFrame(1);
      Repaint();
    }
  }
}

void TGIFImage::SetCurrentFrame(int v) {
  if (v == current_ || v < 1 || v > FrameCount()) return;
  Changing();
  DisposeFrame(current_);
  current_ = v;
  DrawFrame(v);
  Repaint();
  Changed();
}

void TGIFImage::SetSpeed(int percent) {
  // speed_ divides in FrameInterval, so it stays at least 1.
  speed_ = std::max(percent, 1);
  if (animated_ && animate_) timer_.SetInterval(1);  // the new speed applies at once
}

void TGIFImage::SetLoop(bool on) {
  // This is read before loop_ changes, since LoopsUsedUp depends on loop_; turning looping on
  // after the loops ran out starts again from frame 1.
  const bool used_up = LoopsUsedUp();
  loop_ = on;
  if (on && used_up) {
    current_ = 1;
    pass_ = 1;
    if (animate_) timer_.SetInterval(static_cast<unsigned>(FrameInterval(1)));
    timer_.SetEnabled(animated_ && animate_);
  }
}

// ---- painting ----

void TGIFImage::SetAutoSize(bool on) {
  auto_size_ = on;
  if (on && !empty_) resize(picture_.width, picture_.height);
  Repaint();
}

void TGIFImage::SetCenter(bool on) {
  center_ = on;
  Repaint();
}

void TGIFImage::SetOpaque(bool on) {
  opaque_ = on;
  Repaint();
}

void TGIFImage::SetStretch(bool on) {
  stretch_ = on;
  Repaint();
}

void TGIFImage::SetStretchRatio(bool on) {
  stretch_ratio_ = on;
  Repaint();
}

void TGIFImage::SetTile(bool on) {
  tile_ = on;
  Repaint();
}

void TGIFImage::SetVisible(bool on) {
  visible_ = on;
  Repaint();
}

void TGIFImage::SetColor(platform::TColor c) {
  color_ = c;
  Repaint();
}

QRect TGIFImage::PictureRect() const {
  const int sw = width(), sh = height();
  const int w = picture_.width, h = picture_.height;
  const bool stretching = (stretch_ || stretch_ratio_) && (sw != w || sh != h) && w > 0 && h > 0;
  // Ratio stretching without plain stretch fits the picture inside the widget and keeps its shape.
  // The smaller of the two scales, c and d, sets both: a 200 by 100 widget with a 50 by 50 picture
  // gives c 4 and d 2, so x0 is (200 - 100) / 2 = 50 and the rect runs from (50, 0) to (149, 99).
  if (stretching && stretch_ratio_ && !stretch_) {
    const float c = static_cast<float>(sw) / static_cast<float>(w);
    const float d = static_cast<float>(sh) / static_cast<float>(h);
    // nearbyint rounds a half to the even neighbour.
    if (c > d) {
      const int x0 = static_cast<int>(std::nearbyint((static_cast<float>(sw) - static_cast<float>(w) * d) / 2));
      return QRect(QPoint(x0, 0), QPoint(sw - x0 - 1, sh - 1));
    }
    const int y0 = static_cast<int>(std::nearbyint((static_cast<float>(sh) - static_cast<float>(h) * c) / 2));
    return QRect(QPoint(0, y0), QPoint(sw - 1, sh - y0 - 1));
  }
  if (stretching || tile_) return QRect(0, 0, sw, sh);
  // A picture larger than the widget gets negative offsets, so its middle shows.
  if (center_) return QRect((sw - w) / 2, (sh - h) / 2, w, h);
  return QRect(0, 0, w, h);
}

// The widget counts as opaque only when what is drawn covers it: the background colour when
// opaque_ is set, or a picture whose frame 1 has no transparency, through a rect that contains the
// whole widget.
bool TGIFImage::CountsAsOpaque() const {
  if (!visible_) return false;
  if (!opaque_ && (empty_ || FrameOneTransparent())) return false;
  return PictureRect().contains(rect());
}

QImage TGIFImage::Picture() const { return picture_image_; }

QImage TGIFImage::FrameBitmap(int index) const {
  if (index < 1 || index > FrameCount()) return QImage();
  const GifFrame& f = picture_.frames[index - 1];
  // This is the frame alone, at its own size, with its own indices and colour table and no
  // composing.
  QImage img(f.width, f.height, QImage::Format_Indexed8);
  QList<QRgb> table;
  const int entries = 1 << f.table_bits;
  for (int i = 0; i < 256; ++i) {
    const GifColor c = i < entries ? f.colors[i] : GifColor{};
    table.push_back(qRgb(c.r, c.g, c.b));
  }
  img.setColorTable(table);  // 256 entries, so any index has a colour
  // Rows are copied one at a time because the image's scan lines are padded to 4 bytes and may be
  // longer than the frame's width.
  for (int y = 0; y < f.height; ++y)
    std::copy_n(&f.pixels[static_cast<size_t>(y) * f.width], f.width, img.scanLine(y));
  return img;
}


void TGIFImage::Repaint() {
  // WA_OpaquePaintEvent lets Qt skip erasing the background, so it is set only when the canvas
  // covers the widget.
  setAttribute(Qt::WA_OpaquePaintEvent, CountsAsOpaque());
  canvas_dirty_ = true;
  update();
}

const QImage& TGIFImage::Canvas() const {
  // The canvas is built lazily, at most once per Repaint or paint.
  if (canvas_dirty_) DrawCanvas();
  return canvas_;
}

void TGIFImage::DrawCanvas() const {
  canvas_dirty_ = false;
  const QSize s = size();
  // A new buffer is made only when the size changed; otherwise the old one is cleared and reused.
  if (canvas_.size() != s) canvas_ = QImage(s, QImage::Format_ARGB32_Premultiplied);
  canvas_.fill(Qt::transparent);
  if (visible_ && !s.isEmpty()) {
    QPainter p(&canvas_);
    if (opaque_) p.fillRect(canvas_.rect(), platform::ToQColor(color_));
    if (!empty_) {
      const QImage& pic = picture_image_;
      const int w = picture_.width, h = picture_.height;
      const QRect r = PictureRect();
      const bool stretching = (stretch_ || stretch_ratio_) && (s.width() != w || s.height() != h);
      if (stretching) {
        p.drawImage(r, pic);  // nearest pixel, as colour-on-colour stretching
      } else if (tile_) {
        // Tiles go from 0 to width / w inclusive, so a last partial tile fills the edge: a width
        // of 250 with a 100-pixel picture draws at 0, 100 and 200. w and h are at least 1 here,
        // since a decoded picture has a frame of nonzero size.
        for (int i = 0; i <= s.width() / w; ++i)
          for (int j = 0; j <= s.height() / h; ++j) p.drawImage(i * w, j * h, pic);
      } else {
        p.drawImage(r.topLeft(), pic);
      }
    }
  }
}

void TGIFImage::paintEvent(QPaintEvent*) {
  // The animation starts at the first paint and stops when its loops are used up.
  timer_.SetEnabled(animated_ && !empty_ && animate_ && !LoopsUsedUp());
  QPainter p(this);
  p.drawImage(0, 0, Canvas());
  // The window holds it now; the next look draws it again (a frame of an
  // animation does so anyway).
  canvas_ = QImage();
  canvas_dirty_ = true;
}

void TGIFImage::resizeEvent(QResizeEvent*) { Repaint(); }

void TGIFImage::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void TGIFImage::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a left press followed by a left release inside the widget; any release disarms it.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QWidget::mouseReleaseEvent(event);
  if (click && OnClick) OnClick(this);
}

}  // namespace bax
