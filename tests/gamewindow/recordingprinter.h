// A printer whose pages are lists of what was drawn on them: the device box of
// every fill, shape and text item, with the text. Layouts are measured from it
// without reading pixels of fonts.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <climits>
#include <memory>
#include <vector>

#include "platform/printer.h"

namespace bax::printtest {

// One record per draw call: `box` is already mapped through the painter's transform and widened by
// the pen, and `text` stays empty unless `kind` is `Text`.
struct TDrawn {
  enum Kind { Fill, Shape, Text };
  int page;  // from 1
  Kind kind;
  QRectF box;  // device pixels
  QString text;
};

// Turns every draw call into a `TDrawn` appended to `out_`. It reads `page_` through a reference,
// so a page change by the printer shows up in later records without the engine being told.
class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine(std::vector<TDrawn>& out, const int& page) : QPaintEngine(AllFeatures), out_(out), page_(page) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return User; }
  // Only the transform and the pen are kept. Brush, font and clip changes do not alter the
  // recorded boxes.
  void updateState(const QPaintEngineState& s) override {
    if (s.state() & DirtyTransform) transform_ = s.transform();
    if (s.state() & DirtyPen) pen_ = s.pen();
  }
  void drawRects(const QRect* r, int n) override {
    for (int i = 0; i < n; ++i) Add(TDrawn::Fill, QRectF(r[i]));
  }
  void drawRects(const QRectF* r, int n) override {
    for (int i = 0; i < n; ++i) Add(TDrawn::Fill, r[i]);
  }
  void drawEllipse(const QRectF& r) override { Add(TDrawn::Shape, r); }
  void drawEllipse(const QRect& r) override { Add(TDrawn::Shape, QRectF(r)); }
  void drawPath(const QPainterPath& p) override { Add(TDrawn::Shape, p.boundingRect()); }
  void drawPolygon(const QPointF* p, int n, PolygonDrawMode) override {
    Add(TDrawn::Shape, QPolygonF(QList<QPointF>(p, p + n)).boundingRect());
  }
  void drawPolygon(const QPoint* p, int n, PolygonDrawMode) override {
    Add(TDrawn::Shape, QRectF(QPolygon(QList<QPoint>(p, p + n)).boundingRect()));
  }
  void drawLines(const QLineF* l, int n) override {
    // The box spans the line's two ends. Normalizing keeps its width and height positive when a
    // line runs right to left or upward.
    for (int i = 0; i < n; ++i) Add(TDrawn::Shape, QRectF(l[i].p1(), l[i].p2()).normalized());
  }
  void drawPoints(const QPointF* p, int n) override {
    // Each point is recorded as a one-pixel box at its position.
    for (int i = 0; i < n; ++i) Add(TDrawn::Shape, QRectF(p[i], QSizeF(1, 1)));
  }
  void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Add(TDrawn::Shape, r); }
  void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    Add(TDrawn::Shape, r);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { Add(TDrawn::Shape, r); }
  // The item's advance from its baseline's start, ascent above to descent below.
  void drawTextItem(const QPointF& p, const QTextItem& ti) override {
    // No pen widening is applied to text. Example: at p=(10,50) with ascent 12, descent 3 and
    // width 40, the box is (10,38) 40x15 before the transform.
    out_.push_back({page_, TDrawn::Text,
                    transform_.mapRect(QRectF(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent())),
                    ti.text()});
  }

 private:
  // Shapes drawn with a pen grow by at least half a pixel on every side, which covers zero-width
  // cosmetic pens. Example: a pen of width 3 gives h=1.5, so a 10x10 rect becomes 13x13, and only
  // then is it mapped.
  void Add(TDrawn::Kind kind, QRectF r) {
    // A stroke reaches half its width outside the shape.
    if (pen_.style() != Qt::NoPen) {
      const qreal h = std::max<qreal>(pen_.widthF(), 1) / 2;
      r.adjust(-h, -h, h, h);
    }
    out_.push_back({page_, kind, transform_.mapRect(r), {}});
  }
  std::vector<TDrawn>& out_;
  // Refers to `RecordingPrinter::page_`. That member and `drawn` are declared before `device_`, so
  // both exist for the whole life of this engine.
  const int& page_;
  QTransform transform_;
  // Starts with no pen, so anything drawn before the first pen update is not widened.
  QPen pen_{Qt::NoPen};
};

class RecordingDevice : public QPaintDevice {
 public:
  RecordingDevice(int width, int height, int dpi, std::vector<TDrawn>& out, const int& page)
      : width_(width), height_(height), dpi_(dpi), engine_(std::make_unique<RecordingEngine>(out, page)) {}
  ~RecordingDevice() override = default;
  QPaintEngine* paintEngine() const override { return engine_.get(); }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return width_;
      case PdmHeight: return height_;
      // Millimetres from pixels as width*25.4/dpi in integer arithmetic. Example: 2480 px at 300
      // dpi gives 629920/3000 = 209.
      case PdmWidthMM: return width_ * 254 / (10 * dpi_);
      case PdmHeightMM: return height_ * 254 / (10 * dpi_);
      case PdmNumColors: return INT_MAX;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return dpi_;
      case PdmDevicePixelRatio: return 1;
      default: return static_cast<int>(devicePixelRatioFScale());
    }
  }

 private:
  int width_, height_, dpi_;
  std::unique_ptr<RecordingEngine> engine_;
};

// A PDF printer's page size and resolution; what its jobs draw is recorded in
// `drawn` instead of being printed.
class RecordingPrinter : public platform::Printer {
 public:
  // The device takes its size and Y resolution from the base printer, and records into `drawn`
  // under the current `page_`.
  explicit RecordingPrinter(const QString& pdf)
      : platform::Printer(pdf, kPrintDpi), device_(PageWidth(), PageHeight(), DpiY(), drawn, page_) {}
  // Ends any open painter before the device and its engine are destroyed.
  ~RecordingPrinter() override { painter_.reset(); }
  // Starts a job from nothing; the document name is not used.
  void BeginDoc(const QString&) override {
    drawn.clear();
    page_ = 1;
    pages = 0;
  }
  // One painter serves the whole document across its pages. Drawing on a page counts it: Canvas on
  // page 3 raises `pages` to 3.
  QPainter& Canvas() override {
    if (!painter_) painter_ = std::make_unique<QPainter>(&device_);
    pages = std::max(pages, page_);
    return *painter_;
  }
  // A new page counts at once, even if nothing is drawn on it: BeginDoc followed by NewPage leaves
  // `pages` at 2.
  void NewPage() override {
    ++page_;
    pages = page_;
  }
  // Dropping the painter makes the next Canvas create a fresh one. `drawn` is kept so tests can
  // read it after the job.
  void EndDoc() override { painter_.reset(); }

  std::vector<TDrawn> drawn;
  int pages = 0;

 private:
  // Counts from 1, matching `TDrawn::page`.
  int page_ = 1;
  RecordingDevice device_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace bax::printtest
