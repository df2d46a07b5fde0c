// BaxSetup's only window: asks for the install folder and, on "설 치", moves
// the package's files there, registers the two file types, writes the client's
// folder settings and makes the desktop shortcut. It never starts the client.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/settings.h"
#include "setup/filetypes.h"

namespace bax::setup {

// Where one installation reads and writes; the real ones by default, a
// temporary home in tests.
struct InstallPlaces {
  QString source;   // the package folder (the running installer's own)
  QString self;     // the running installer's file, copied but kept
  TypePlaces types;
  QString desktop;  // the user's desktop folder
  // The client's settings; the user's own store when unset.
  std::function<std::unique_ptr<platform::SettingsStore>()> settings;
};
InstallPlaces UserInstallPlaces();

class TSetUpForm : public QDialog {
 public:
  explicit TSetUpForm(InstallPlaces places = UserInstallPlaces(), QWidget* parent = nullptr);

  QFrame* Panel1;
  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* edDirPath;
  QFrame* Bevel1;
  QPushButton* OkBtn;
  QPushButton* CCBtn;

  void FormShow();
  void CCBtnClick();
  // Installs, then closes the window. A failed type or settings write throws
  // (the error box shows it) and leaves the window open.
  void OkBtnClick();
  void RegisterFileTypes(const QString& folder);
  // False when the shortcut could not be written.
  bool MakeShortcut(const QString& target, const QString& desktop_folder);

  // What went wrong on the way without stopping (shown before closing).

  // The first showing centres the window on the screen.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A drag on the body moves the window; true when the event was one.
  bool DragBody(QEvent* event);
  InstallPlaces places_;
  QStringList problems_;
  bool shown_ = false;
  bool dragging_ = false;
  QPoint drag_offset_;
};

// The folder text is taken only when it is absolute and CP949 can hold it; the
// notice to show otherwise, empty when it is fine (an empty text is refused later
// as the folder that cannot be made).
QString FolderProblem(const QString& folder);

}  // namespace bax::setup
