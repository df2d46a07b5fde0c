/*
 * Builds the frameless install dialog and runs the installation when the install button is
 * pressed. The constructor lays the widgets out at fixed places and sends mouse events on the
 * window's body and key events on the folder edit through eventFilter. The filter either drags the
 * window or swallows Enter in the edit. OkBtnClick checks the folder with FolderProblem, then in
 * order moves the package files, registers the file types, writes the folder settings as CP949 and
 * makes the desktop shortcut. Failures that do not stop it collect in problems_ and are shown
 * before the dialog closes with kMrOk. InstallPlaces sets every folder touched, so the whole path
 * can run against other places.
 */
#include "setup/setupform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <initializer_list>
#include <QScreen>
#include <QStandardPaths>

#include "platform/codec.h"
#include "platform/fonts.h"
#include "platform/ui.h"
#include "setup/installfiles.h"

namespace bax::setup {

namespace {

// The Korean texts in this file are UTF-8 literals, decoded by this helper.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

void SetColors(QWidget* w, const QColor& window, const QColor& text) {
  // Without auto-fill the widget does not paint its Window colour, so its parent's background
  // would show instead.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  w->setPalette(p);
}

}  // namespace

InstallPlaces UserInstallPlaces() {
  InstallPlaces p;
  // The package folder is taken to be the one the installer runs from.
  p.source = QCoreApplication::applicationDirPath();
  p.self = QCoreApplication::applicationFilePath();
  p.types = UserTypePlaces();
  p.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  return p;
}

QString FolderProblem(const QString& folder) {
  // An empty text passes here and is refused in OkBtnClick, when the folder cannot be made.
  if (folder.isEmpty()) return {};
  if (!QDir::isAbsolutePath(folder)) return Q("설치 위치는 / 로 시작하는 전체 경로로 적어 주십시오.");
  // A folder whose text changes on the round trip through CP949 is refused, because OkBtnClick
  // stores it in the settings as CP949 bytes; a character CP949 lacks would come back different.
  if (platform::Cp949ToUnicode(platform::UnicodeToCp949(folder)) != folder)
    return Q("설치 위치에 쓸 수 없는 글자가 있습니다.");
  return {};
}

TSetUpForm::TSetUpForm(InstallPlaces places, QWidget* parent) : QDialog(parent), places_(std::move(places)) {
  setObjectName("SetUpForm");
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFont(platform::MakeFont(Q("굴림체"), 12));
  setFixedSize(266, 142);
  // A yellow dialog behind a dark panel inset by 5 pixels, so a yellow border shows around the
  // panel.
  SetColors(this, QColor(0xFF, 0xFF, 0x80), Qt::black);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(5, 5, 257, 132);
  SetColors(Panel1, QColor(0x00, 0x00, 0x40), QColor(0xC0, 0xC0, 0xC0));

  Label1 = new QLabel(Q("VeyBax 바둑 설치"), Panel1);
  Label1->setObjectName("Label1");
  QFont title = platform::MakeFont(Q("굴림체"), 16);
  title.setBold(true);
  Label1->setFont(title);
  Label1->move(13, 14);
  Label1->adjustSize();

  Label2 = new QLabel(Q("설치 위치"), Panel1);
  Label2->setObjectName("Label2");
  Label2->move(14, 50);
  Label2->adjustSize();

  // Defaults to a VeyBax folder in the user's home folder.
  edDirPath = new QLineEdit(QDir::homePath() + QStringLiteral("/VeyBax"), Panel1);
  edDirPath->setObjectName("edDirPath");
  edDirPath->setGeometry(74, 46, 168, 20);
  edDirPath->setAttribute(Qt::WA_InputMethodEnabled, true);
  // The filter on the edit handles Enter only; the edit is not in the drag list below, so pressing
  // in it selects text.
  edDirPath->installEventFilter(this);
  QPalette ep = edDirPath->palette();
  ep.setColor(QPalette::Base, Qt::white);
  ep.setColor(QPalette::Text, Qt::black);
  edDirPath->setPalette(ep);

  Bevel1 = new QFrame(Panel1);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(16, 78, 226, 2);

  OkBtn = new QPushButton(Q("설 치"), Panel1);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setGeometry(96, 93, 70, 25);
  OkBtn->setAutoDefault(true);
  CCBtn = new QPushButton(Q("취 소"), Panel1);
  CCBtn->setObjectName("CCBtn");
  CCBtn->setGeometry(172, 93, 70, 25);
  CCBtn->setAutoDefault(true);
  for (QPushButton* b : {OkBtn, CCBtn}) {
    QPalette bp = b->palette();
    bp.setColor(QPalette::ButtonText, Qt::black);
    b->setPalette(bp);
  }
  // The window has no frame: a drag on its body (not on the edit or a button)
  // moves it.
  for (QWidget* body : std::initializer_list<QWidget*>{this, Panel1, Label1, Label2, Bevel1}) body->installEventFilter(this);

  // Tab moves from the edit to install to cancel.
  setTabOrder(edDirPath, OkBtn);
  setTabOrder(OkBtn, CCBtn);

  connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
  connect(CCBtn, &QPushButton::clicked, this, [this] { CCBtnClick(); });
}

void TSetUpForm::setVisible(bool visible) {
  // Centred before its window is made: moved once it is on screen, the window
  // system may report the move after a first place at the corner, and a box
  // placed over the installer meanwhile opens there.
  if (visible && !shown_)
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  QDialog::setVisible(visible);
}

void TSetUpForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first showing hands focus to the install button; later showings leave focus as it
  // was.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TSetUpForm::FormShow() { OkBtn->setFocus(); }

bool TSetUpForm::DragBody(QEvent* event) {
  // The cast holds because eventFilter passes only press, move and release events here.
  auto* m = static_cast<QMouseEvent*>(event);
  const QPoint global = m->globalPosition().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (m->button() != Qt::LeftButton) return false;
      // The window manager or compositor moves it where it can (a Wayland
      // client cannot place itself); elsewhere it follows the mouse.
      if (windowHandle() && windowHandle()->startSystemMove()) return true;
      dragging_ = true;
      // Press at global (500,300) with the frame's top-left at (400,250): the offset is (100,50).
      // A move to (520,310) then places the window at (420,260), so the grabbed point stays under
      // the mouse.
      drag_offset_ = global - frameGeometry().topLeft();
      return true;
    case QEvent::MouseMove:
      // A move without the left button held is not treated as a drag.
      if (!dragging_ || !(m->buttons() & Qt::LeftButton)) return false;
      move(global - drag_offset_);
      return true;
    case QEvent::MouseButtonRelease:
      if (!dragging_) return false;
      dragging_ = false;
      return true;
    default:
      return false;
  }
}

bool TSetUpForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if ((t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease) &&
      (watched == this || watched == Panel1 || watched == Label1 || watched == Label2 || watched == Bevel1))
    return DragBody(event);
  // Enter inside the folder edit does nothing; elsewhere it installs.
  if (watched == edDirPath && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Accepting the ShortcutOverride keeps Enter from being taken as a shortcut, so it reaches
      // the edit as a key press. Returning true then swallows that press before the dialog can
      // press its default button.
      event->accept();
      return event->type() == QEvent::KeyPress;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Cancelling closes the dialog without touching any file.
void TSetUpForm::CCBtnClick() { done(platform::kMrCancel); }

void TSetUpForm::OkBtnClick() {
  const QString folder = edDirPath->text();
  if (const QString why = FolderProblem(folder); !why.isEmpty()) {
    platform::CurrentUi().ShowMessage(why, this);
    return;
  }
  // mkpath also succeeds when the folder already exists; if it fails, the error is thrown before
  // any file is moved.
  if (folder.isEmpty() || !QDir().mkpath(folder)) throw InstallError("Unable to create directory");
  // Cleared so that an attempt after a thrown error reports only its own problems.
  problems_.clear();

  const MoveReport moved = MoveFiles(places_.source, folder, places_.self);
  // Failed moves are noted, not fatal: the installation goes on with the files that arrived.
  for (const QString& f : moved.failed) problems_ << f;

  // Throws InstallError when a type file cannot be written; tool failures land in problems_.
  RegisterFileTypes(folder);

  // The factory, when set, replaces the user's own store.
  std::unique_ptr<platform::SettingsStore> store =
      places_.settings ? places_.settings() : std::make_unique<platform::SettingsStore>();
  const std::string path = platform::UnicodeToCp949(folder);
  store->WriteString("Critical Info", "baxpath", path);
  // For the folder /home/u/VeyBax this stores gibodir as /home/u/VeyBax/Gibo.
  store->WriteString("Critical Info", "gibodir", path + "/Gibo");
  store->WriteString("Critical Info", "advhdir", path + "/ADVH");
  store->Flush("Critical Info");

  // The shortcut points at the client in the install folder, where MoveFiles has just put it.
  if (!MakeShortcut(QDir(folder).filePath(kClientFileName), places_.desktop))
    problems_ << Q("바로가기를 만들지 못했습니다: ") + places_.desktop;

  if (!problems_.isEmpty())
    platform::CurrentUi().ShowMessage(Q("설치 중 다음 문제가 있었습니다.\n") + problems_.join('\n'), this);
  // The dialog closes with kMrOk even after problems, once they have been shown.
  done(platform::kMrOk);
}

void TSetUpForm::RegisterFileTypes(const QString& folder) {
  // The client is expected in the install folder under kClientFileName.
  RegisterTypes(places_.types, QDir(folder).filePath(kClientFileName), &problems_);
}

bool TSetUpForm::MakeShortcut(const QString& target, const QString& desktop_folder) {
  // With no desktop folder known, no shortcut is made.
  if (desktop_folder.isEmpty()) return false;
  try {
    WriteFileWhole(QDir(desktop_folder).filePath(Q("Sorvi Bax바둑.desktop")),
                   ShortcutEntry(target, QFileInfo(target).absolutePath()), true);
  } catch (const InstallError&) {
    return false;
  }
  return true;
}

}  // namespace bax::setup
