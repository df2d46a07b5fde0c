#include "platform/filedialogfit.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace platform {

namespace {

void Fit(QFileDialog& dialog, QTreeView& view) {
  if (!view.model()) return;
  // Every column as wide as what it shows (the dialog's own widths are made
  // for short English samples: a size, a type and a date in Korean are longer).
  const int columns = view.model()->columnCount(view.rootIndex());
  for (int c = 0; c < columns; ++c) {
    if (view.isColumnHidden(c)) continue;
    const int wanted = std::max(static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c),
                                view.header()->sectionSizeHint(c));
    if (wanted > view.columnWidth(c)) view.setColumnWidth(c, wanted);
  }
  // The dialog widens by what the columns lack, as far as its screen allows.
  const int lack = view.header()->length() - view.viewport()->width();
  if (lack <= 0 || !dialog.isVisible()) return;
  const QScreen* screen = dialog.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const int frame = dialog.frameGeometry().width() - dialog.width();
  const int width = std::min(dialog.width() + lack, area.width() - frame);
  if (width <= dialog.width()) return;
  // Widened about its centre, and kept on the screen.
  const int left = std::clamp(dialog.x() - (width - dialog.width()) / 2, area.left(), area.right() + 1 - width - frame);
  dialog.setGeometry(left, dialog.y(), width, dialog.height());
}

}  // namespace

void FitFileColumns(QFileDialog& dialog) {
  for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
    QAbstractItemModel* model = view->model();
    if (!model) continue;
    // The folder is read in the background: the rows come after the show.
    auto fit = [&dialog, view] { Fit(dialog, *view); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, fit, Qt::QueuedConnection);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, fit, Qt::QueuedConnection);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, fit, Qt::QueuedConnection);
    QObject::connect(view, &QTreeView::expanded, view, fit, Qt::QueuedConnection);
  }
}

}  // namespace platform
