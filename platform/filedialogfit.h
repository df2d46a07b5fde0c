// The file dialogs' list of a folder shows its names whole: record names are
// long ("20261217baxpl22DLL.bax"), and the dialog's own first widths cut every
// column short.
#pragma once

class QFileDialog;

namespace platform {

// From now on, whenever the dialog's folder list fills, each column is as
// wide as the widest entry shown in it (the names first), and the dialog grows
// (within its screen) as far as the columns need.
void FitFileColumns(QFileDialog& dialog);

}  // namespace platform
