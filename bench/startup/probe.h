// What a start-up run reports about itself once its first window is on the
// screen: resident memory, threads, shared libraries; and, after an optional
// idle stretch, how often the event loop woke and for what.
#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace startup {

inline long StatusKb(const char* field) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qsizetype(std::string(field).size())).trimmed().split(' ')[0].toLong();
  return -1;
}

// Milliseconds on the monotonic clock since the moment the benchmark gave in
// BAX_STARTUP_T0_NS (just before it started this process), or -1.
inline double SinceSpawnMs() {
  const char* t0 = std::getenv("BAX_STARTUP_T0_NS");
  if (!t0) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - std::atof(t0)) / 1e6;
}

// When the program's own code first ran: the dynamic loader's work ends here.
inline const double kStaticInitMs = SinceSpawnMs();

inline int Threads() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

inline int Libraries() {
  QFile f("/proc/self/maps");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  std::set<QByteArray> libs;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const int at = line.indexOf('/');
    if (at >= 0 && line.contains(".so")) libs.insert(line.mid(at));
  }
  return static_cast<int>(libs.size());
}

// Resident kilobytes of the program file's own mappings (its code, tables and data).
inline long SelfRssKb() {
  QFile f("/proc/self/smaps");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
  long kb = 0;
  bool mine = false;
  // Line by line: the whole of it would be a large allocation of its own.
  for (QByteArray line; !(line = f.readLine()).isEmpty();) {
    line = line.trimmed();
    if (line.isEmpty()) continue;
    // A mapping's line starts with its address in lower-case hex; its fields' names are capitalised.
    if ((line[0] >= '0' && line[0] <= '9') || (line[0] >= 'a' && line[0] <= 'f'))
      mine = line.endsWith(self);
    else if (mine && line.startsWith("Rss:"))
      kb += line.mid(4).trimmed().split(' ')[0].toLong();
  }
  return kb;
}

// For finding where memory goes (BAX_STARTUP_SMAPS=<prefix>): the process's
// mappings to <prefix>.<program>, and which pages of the program file's own
// mappings are resident ('#') to <prefix>.<program>.pages.
inline void DumpMemory(const QString& prefix) {
  const QString base = prefix + "." + QCoreApplication::applicationName();
  QFile in("/proc/self/smaps"), out(base);
  if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.readAll());
  QFile maps("/proc/self/maps"), pm("/proc/self/pagemap"), bits(base + ".pages");
  if (!maps.open(QIODevice::ReadOnly) || !pm.open(QIODevice::ReadOnly) || !bits.open(QIODevice::WriteOnly)) return;
  const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
  for (const QByteArray& line : maps.readAll().split('\n')) {
    if (!line.endsWith(self)) continue;
    const QList<QByteArray> range = line.split(' ')[0].split('-');
    const quint64 a = range[0].toULongLong(nullptr, 16), b = range[1].toULongLong(nullptr, 16);
    QByteArray row = line + "\n";
    for (quint64 p = a; p < b; p += 4096) {
      quint64 e = 0;
      pm.seek(qint64(p / 4096 * 8));
      pm.read(reinterpret_cast<char*>(&e), 8);
      row += (e >> 63) ? '#' : '.';
    }
    bits.write(row + "\n");
  }
}

// Watches for the first top-level window to be exposed. With idle seconds 0 it
// reports and ends the process at once; otherwise it counts the event loop's
// wakeups and timer events for that long first, after letting the program
// settle for the given seconds (a login, say). `extra` adds report lines.
// With a board (a test for the widget that paints it), the report waits
// instead for the board's first paint to be done and its frame out, and tells
// when that was, when what was queued by then had run, and how many top-level
// windows were exposed. With BAX_STARTUP_QUIT set, the report ends the event
// loop instead, and the program ends as it would have (its windows, the
// application object and the rest torn down): for the tests that start the
// programs on a real desktop.
class Probe : public QObject {
 public:
  // Owned by the application, so that a run that ends through the event loop
  // frees it with the rest.
  explicit Probe(int idleSeconds, int settleSeconds = 0, std::function<void()> extra = {},
                 std::function<bool(QObject*)> board = {})
      : QObject(QCoreApplication::instance()),
        idle_(idleSeconds),
        settle_(settleSeconds),
        extra_(std::move(extra)),
        board_(std::move(board)) {}

  bool eventFilter(QObject* o, QEvent* e) override {
    if (reported_) return false;
    if (e->type() == QEvent::Paint && board_ && !board_seen_ && board_(o)) {
      board_seen_ = true;
      // The board is shown once the paint's frame is done and the event loop
      // turns again; reported after what was queued by then (work put off
      // until the frame is out) has run too.
      QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (board_ms_ >= 0) return;
        board_ms_ = SinceSpawnMs();
        QMetaObject::invokeMethod(
            this,
            [this] {
              settled_ms_ = SinceSpawnMs();
              Report(0);
            },
            Qt::QueuedConnection);
      });
    }
    if (e->type() == QEvent::Expose) {
      auto* w = qobject_cast<QWindow*>(o);
      if (w && w->isExposed() && !w->parent()) {
        exposed_.insert(w);
        if (!shown_) Shown();
      }
    } else if (e->type() == QEvent::Timer && counting_) {
      // Timers by what runs them: a QTimer by its owner and interval.
      std::string key = o->metaObject()->className();
      if (auto* t = qobject_cast<QTimer*>(o))
        key += std::string("/") + (t->parent() ? t->parent()->metaObject()->className() : "-") + "/" +
               std::to_string(t->interval()) + "ms";
      ++timers_[key];
    }
    return false;
  }

 public:
  // The report as it stands, and the end of the process.
  void Report(int idle) {
    if (reported_) return;
    if (board_) std::printf("board_ms %.3f settled_ms %.3f windows %d ", board_ms_, settled_ms_, int(exposed_.size()));
    // Resident memory first: reading the mappings below takes some itself.
    const long rss = StatusKb("VmRSS:");
    const long self = SelfRssKb();
    std::printf("loaded_ms %.3f shown_ms %.3f rss_kb %ld self_kb %ld threads %d libs %d idle_s %d wakeups %ld\n",
                kStaticInitMs, shown_ms_, rss, self, Threads(), Libraries(), idle, wakeups_);
    if (extra_) extra_();
    if (const char* dump = std::getenv("BAX_STARTUP_SMAPS")) DumpMemory(QString::fromLocal8Bit(dump));
    for (const auto& [cls, n] : timers_) std::printf("timer %s %ld\n", cls.c_str(), n);
    std::fflush(stdout);
    if (std::getenv("BAX_STARTUP_QUIT")) {
      reported_ = true;
      QCoreApplication::exit(0);
      return;
    }
    _exit(0);
  }

 private:
  void Shown() {
    shown_ = true;
    shown_ms_ = SinceSpawnMs();
    if (board_) return;
    if (idle_ <= 0) return Report(0);
    QTimer::singleShot(settle_ * 1000, this, [this] {
      auto* d = QAbstractEventDispatcher::instance();
      QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { wakeups_ += counting_; });
      counting_ = true;
      QTimer::singleShot(idle_ * 1000, this, [this] { Report(idle_); });
    });
  }

  int idle_, settle_;
  std::function<void()> extra_;
  std::function<bool(QObject*)> board_;
  bool board_seen_ = false;
  double board_ms_ = -1, settled_ms_ = -1;
  std::set<QWindow*> exposed_;
  bool shown_ = false, counting_ = false, reported_ = false;
  long wakeups_ = 0;
  double shown_ms_ = -1;
  std::map<std::string, long> timers_;
};

inline int IdleSeconds(int argc, char** argv) { return argc > 1 ? std::atoi(argv[1]) : 0; }

}  // namespace startup
