#include "platform/otherruns.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <vector>

#include "platform/screens.h"
#include "platform/windowplace.h"

namespace platform {

namespace {

QString& FolderForTest() {
  static QString folder;
  return folder;
}

}  // namespace

QString OtherRunsFolder() {
  if (!FolderForTest().isEmpty()) return FolderForTest();
  return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath("veybax-windows");
}

namespace {

// The runs on one X display see each other's windows; others do not.
QString DisplayKey() {
  QString key = QString::fromLocal8Bit(qgetenv("DISPLAY"));
  for (QChar& c : key)
    if (!c.isLetterOrNumber() && c != '.') c = '_';
  return key.isEmpty() ? QStringLiteral("_") : key;
}

QString NoteName(qint64 pid) { return DisplayKey() + '-' + QString::number(pid); }

// A run that has ended but is not reaped yet (killed a moment ago) is no run.
bool RunAlive(qint64 pid) {
  if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM)) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  const qsizetype name_end = line.lastIndexOf(')');
  return name_end < 0 || line.mid(name_end + 2, 1) != "Z";
}

qint64 Area(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

// Keeps this run's note up to date with its noted windows.
class PlaceNotes : public QObject {
 public:
  static PlaceNotes& Get() {
    static PlaceNotes notes;
    return notes;
  }
  ~PlaceNotes() override {
    if (!path_.isEmpty()) QFile::remove(path_);
  }
  void Watch(QWidget& w) {
    for (const QPointer<QWidget>& p : watched_)
      if (p == &w) return;
    watched_.emplace_back(&w);
    w.installEventFilter(this);
    connect(&w, &QObject::destroyed, this, [this] { Later(); });
    Later();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ParentChange:
        Later();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A drag moves the window many times; the note is written once it rests.
  void Later() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] { Write(); });
  }
  void Write() {
    pending_ = false;
    QByteArray lines;
    for (const QPointer<QWidget>& w : watched_) {
      if (!w || !w->isWindow() || !w->isVisible()) continue;
      const QRect f = w->frameGeometry();
      lines += QByteArray::number(f.x()) + ' ' + QByteArray::number(f.y()) + ' ' + QByteArray::number(f.width()) +
               ' ' + QByteArray::number(f.height()) + '\n';
    }
    const QString folder = OtherRunsFolder();
    const QString path = QDir(folder).filePath(NoteName(QCoreApplication::applicationPid()));
    if (!path_.isEmpty() && path_ != path) QFile::remove(path_);
    path_ = path;
    if (lines.isEmpty()) {
      QFile::remove(path);
      return;
    }
    // Only the user may read where the windows are.
    if (!QDir().mkpath(folder)) return;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size()) file.commit();
  }
  std::vector<QPointer<QWidget>> watched_;
  QString path_;
  bool pending_ = false;
};

// Only on an X11 desktop: a Wayland compositor places the windows itself, and
// a run without a screen (offscreen, as the tests run) shows the user nothing.
bool OnX11Desktop() { return WindowingName() == QLatin1String("xcb"); }

}  // namespace

void NoteWindowPlace(QWidget& w) {
  if (!OnX11Desktop()) return;
  PlaceNotes::Get().Watch(w);
}

QList<QRect> OtherRunsWindows() {
  QList<QRect> frames;
  if (!OnX11Desktop()) return frames;
  QDir folder(OtherRunsFolder());
  const QString prefix = DisplayKey() + '-';
  const qint64 own = QCoreApplication::applicationPid();
  for (const QString& name : folder.entryList({prefix + '*'}, QDir::Files)) {
    bool ok = false;
    const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
    if (!ok || pid == own) continue;
    if (!RunAlive(pid)) {
      folder.remove(name);
      continue;
    }
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    // A few short lines; anything else in the file is not a note of ours.
    for (const QByteArray& line : file.read(4096).split('\n')) {
      const QList<QByteArray> v = line.split(' ');
      if (v.size() != 4) continue;
      bool good = true;
      int n[4];
      for (int i = 0; i < 4; ++i) {
        bool ok_i = false;
        n[i] = v[i].toInt(&ok_i);
        good = good && ok_i;
      }
      if (good && n[2] > 0 && n[3] > 0) frames.push_back(QRect(n[0], n[1], n[2], n[3]));
    }
  }
  return frames;
}

QRect ClearOf(const QRect& place, const QList<QRect>& others, const QList<QRect>& screens) {
  if (others.isEmpty() || place.isEmpty()) return place;
  const QSize size = place.size();  // the frame around it is not known yet
  auto covered = [&](const QRect& r) {
    qint64 sum = 0;
    for (const QRect& o : others) sum += Area(r & o);
    return sum;
  };
  // Covering a quarter of a window (or a quarter of itself with it) hides
  // too much of it; less is left as the user had it.
  auto hides = [&](const QRect& r) {
    for (const QRect& o : others)
      if (Area(r & o) * 4 > std::min(Area(r), Area(o))) return true;
    return false;
  };
  const QRect here(place.topLeft(), size);
  if (!hides(here)) return place;
  // The spots beside each window, kept on the screen they fall on.
  const QRect start = PullOntoScreens(here, screens);
  QList<QRect> candidates;
  for (const QRect& o : others)
    for (const QPoint at : {QPoint(o.right() + 1, o.top()), QPoint(o.left() - size.width(), o.top()),
                            QPoint(o.left(), o.bottom() + 1), QPoint(o.left(), o.top() - size.height())})
      candidates.push_back(PullOntoScreens(QRect(at, size), screens));
  for (const QRect& s : screens)
    candidates.push_back(PullOntoScreens(QRect(s.center() - QPoint(size.width() / 2, size.height() / 2), size), screens));
  QRect best = start;
  qint64 bestCover = covered(start);
  auto distance = [&](const QRect& r) { return (r.topLeft() - here.topLeft()).manhattanLength(); };
  for (const QRect& c : candidates) {
    const qint64 cover = covered(c);
    if (cover < bestCover || (cover == bestCover && distance(c) < distance(best))) {
      best = c;
      bestCover = cover;
    }
  }
  return best;
}

QRect ClearOfOtherRuns(const QRect& place) {
  if (!OnX11Desktop()) return place;
  return ClearOf(place, OtherRunsWindows(), AvailableScreenAreas());
}

void SetOtherRunsFolderForTest(const QString& folder) { FolderForTest() = folder; }

}  // namespace platform
