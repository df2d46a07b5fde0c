/*
 * Defers building an icon until something first draws or measures it. TLazyIconEngine holds a
 * maker and forwards every pixmap, paint and size request to the icon that maker returns, which is
 * made once and kept. TLazyIconStyle wraps the application style and hands out the toolbar
 * overflow arrows through that engine.
 */
#include "lobby/controls/lazyicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <optional>

namespace bax {

namespace {

class TLazyIconEngine : public QIconEngine {
 public:
  explicit TLazyIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().pixmap(size, mode, state);
  }
  void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Real().paint(p, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Real().availableSizes(mode, state);
  }
  // Asked when buttons are laid out: answered without making the icon.
  bool isNull() override { return made_ && real_.isNull(); }
  QString iconName() override { return Real().name(); }
  QIconEngine* clone() const override {
    auto* copy = new TLazyIconEngine(make_);
    // The copy carries the made icon and its flag, so cloning a used icon does not call the maker
    // again.
    copy->real_ = real_;
    copy->made_ = made_;
    return copy;
  }
  void virtual_hook(int id, void* data) override {
    if (id == QIconEngine::ScaledPixmapHook) {
      auto* arg = static_cast<QIconEngine::ScaledPixmapArgument*>(data);
      // The requested size is in device pixels, and dividing by the scale gives the logical size:
      // 64 at scale 2 asks for 32. A scale of zero or less counts as 1.
      const qreal scale = arg->scale > 0 ? arg->scale : 1;
      arg->pixmap = Real().pixmap(arg->size / scale, scale, arg->mode, arg->state);
      return;
    }
    QIconEngine::virtual_hook(id, data);
  }

 private:
  const QIcon& Real() {
    if (!made_) {
      // The flag is set before the maker runs. A call back into Real from inside the maker
      // therefore gets the still-empty icon instead of recursing.
      made_ = true;
      if (make_) real_ = make_();
    }
    return real_;
  }

  std::function<QIcon()> make_;
  QIcon real_;
  bool made_ = false;
};

class TLazyIconStyle : public QProxyStyle {
 public:
  // Wraps the style in force (it becomes this one's), so that what that style
  // changes stays.
  explicit TLazyIconStyle(QStyle* base) : QProxyStyle(base) {}

  QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const override {
    const bool arrow = sp == SP_ToolBarHorizontalExtensionButton || sp == SP_ToolBarVerticalExtensionButton;
    // Only the two overflow arrows are deferred, and only with no option or a plain one. Every
    // other icon goes straight to the wrapped style.
    if (!arrow || (opt && opt->type != QStyleOption::SO_Default)) return QProxyStyle::standardIcon(sp, opt, w);
    // A plain option copies whole; the icon depends on its direction only.
    std::optional<QStyleOption> option;
    if (opt) option = *opt;
    // Guarded pointers let the deferred maker return an empty icon once the style is gone, or pass
    // no widget once the widget is gone.
    QPointer<const TLazyIconStyle> self(this);
    QPointer<QWidget> widget(const_cast<QWidget*>(w));
    return LazyIcon([self, sp, option, widget] {
      return self ? self->baseStyle()->standardIcon(sp, option ? &*option : nullptr, widget.data()) : QIcon();
    });
  }
};

}  // namespace

QIcon LazyIcon(std::function<QIcon()> make) { return QIcon(new TLazyIconEngine(std::move(make))); }

void UseLazyToolBarIcons() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || dynamic_cast<TLazyIconStyle*>(QApplication::style())) return;
  QApplication::setStyle(new TLazyIconStyle(QApplication::style()));
}

}  // namespace bax
