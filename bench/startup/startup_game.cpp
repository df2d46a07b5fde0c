// The real client, started as VeyBax starts with every dialog answered OK, that
// logs in to the servers its settings name and then either stays in the waiting
// room or plays a game against a second such client with the clocks running.
// Once it is where it should be it says "ready" on its standard output, lets
// things settle, and counts for a while how often its event loop wakes and for
// which timers; then it reports and ends.
//
//   startup_game lobby SETTLE_S COUNT_S
//   startup_game black|white PEER_ID SETTLE_S COUNT_S
//
// Black makes a room and asks the peer for a game once the peer is in it;
// white goes into the peer's room and accepts. Each side plays one move, so
// that both clocks have run and every queue has had its packets; black is to
// move while the count runs.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "app/veybax_start.h"
#include "bench/startup/threadstats.h"
#include "foundation/baxglobal.h"
#include "gamechannel/bbs2bax.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/zibgoinfo.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/ui.h"
#include "waitroom/cmanager.h"

namespace {

double CpuMs() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

// Counts the event loop's rounds that end in a wait, and timer events by what
// runs them: a QTimer by its name, owner and interval, anything else by class.
class Counter : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Timer && counting_) {
      std::string key = o->metaObject()->className();
      if (auto* t = qobject_cast<QTimer*>(o)) {
        key += "/" + (t->objectName().isEmpty() ? std::string("-") : t->objectName().toStdString());
        key += std::string("/") + (t->parent() ? t->parent()->metaObject()->className() : "-") + "/" +
               std::to_string(t->interval()) + "ms";
      }
      ++timers_[key];
    } else if (e->type() == QEvent::Paint && counting_ && o->isWidgetType()) {
      // Paints by widget, with the pixels they covered.
      std::string key = o->metaObject()->className();
      if (!o->objectName().isEmpty()) key += "/" + o->objectName().toStdString();
      for (QObject* p = o->parent(); p && key.size() < 120; p = p->parent())
        key += std::string("<") + p->metaObject()->className() +
               (p->objectName().isEmpty() ? "" : "/" + p->objectName().toStdString());
      const QRegion& r = static_cast<QPaintEvent*>(e)->region();
      long area = 0;
      for (const QRect& x : r) area += long(x.width()) * x.height();
      auto& [n, px] = paints_[key];
      ++n;
      px += area;
    }
    return false;
  }
  void Start() {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { wakeups_ += counting_; });
    counting_ = true;
    cpu_ms_ = CpuMs();
    before_ = startup::SampleThreads(getpid());
  }
  void Report(int seconds) {
    counting_ = false;
    const startup::ThreadDelta d = startup::Delta(getpid(), before_, startup::SampleThreads(getpid()));
    std::printf("wakeups %ld seconds %d cpu_ms %.2f main_switches %ld other_switches %ld threads_started %d\n",
                wakeups_, seconds, CpuMs() - cpu_ms_, d.main_switches, d.other_switches, d.threads_started);
    std::printf("%s", d.lines.c_str());
    for (const auto& [k, n] : timers_) std::printf("timer %s %ld\n", k.c_str(), n);
    for (const auto& [k, v] : paints_) std::printf("paint %s %ld pixels %ld\n", k.c_str(), v.first, v.second);
    std::fflush(stdout);
  }

 private:
  bool counting_ = false;
  long wakeups_ = 0;
  double cpu_ms_ = 0;
  std::map<long, startup::ThreadSample> before_;
  std::map<std::string, long> timers_;
  std::map<std::string, std::pair<long, long>> paints_;
};

// The scripted user: one step every 50 ms until it is where it should be.
class Script : public QObject {
 public:
  Script(bax::TBax4VeyForm& form, std::string role, std::string peer) : form_(form), role_(role), peer_(peer) {}

  // True once the client is where the count should run.
  bool Step() {
    bax::TCManager* m = bax::LobbyManager;
    if (!bax::LoggedIn || !m) return false;
    if (role_ == "lobby") return ++lobby_steps_ > 10;  // the lobby's last packets in
    bax::TBBS2Bax* ch = form_.GameChannel.get();
    if (!ch) return false;
    if (!ch->IsPlaying()) {
      const int peer = Peer(*m);
      if (role_ == "black") {
        if (m->OwnRoom == 0 && !made_room_) {
          made_room_ = true;
          form_.ChatBoxLine("/m wakeups");
        } else if (m->OwnRoom != 0 && peer >= 0 && m->Users[peer].Room == m->OwnRoom && !asked_) {
          asked_ = true;
          form_.UserViewAction(bax::TUserAction::Play, peer);
        }
      } else if (peer >= 0 && m->Users[peer].Room > 0 && m->OwnRoom == 0 && !entered_) {
        entered_ = true;
        form_.SlotViewAction(bax::TRoomAction::Join, m->Users[peer].Room);
      }
      return false;
    }
    // One move each: black at 4-4, white at 16-16, then black is to move.
    const int moves = ch->Board ? ch->Board->GetMoveCount() : 0;
    if (moves >= 2) return ch->IsMyTurn() || role_ == "white";
    if (ch->IsMyTurn() && ch->InputEnabled && moves == (role_ == "black" ? 0 : 1) && played_ <= moves) {
      ++played_;
      Click(role_ == "black" ? 4 : 16);
    }
    return false;
  }

 private:
  int Peer(const bax::TCManager& m) const {
    for (int i = 0; i < m.UserCount; ++i)
      if (m.Users[i].Room >= 0 && m.Users[i].UserId == peer_) return i;
    return -1;
  }
  void Click(int at) {
    bax::TGoPaintBox* box = form_.GoForm ? form_.GoForm->GoPaintBox : nullptr;
    if (!box) return;
    const int c = box->Cell(), p = (at - 1) * c + c / 2;
    box->MouseDown(Qt::LeftButton, Qt::NoModifier, p, p);
    box->MouseUp(Qt::LeftButton, Qt::NoModifier, p, p);
  }

  bax::TBax4VeyForm& form_;
  std::string role_, peer_;
  int lobby_steps_ = 0, played_ = 0;
  bool made_room_ = false, asked_ = false, entered_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // Only ever run by the benchmark, in the home it prepared.
  if (!std::getenv("BAX_STARTUP_HOME") || argc < 4) {
    std::fprintf(stderr, "startup_game: run by bench_wakeups only\n");
    return 2;
  }
  const std::string role = argv[1];
  const bool lobby = role == "lobby";
  if (!lobby && argc < 5) return 2;
  const std::string peer = lobby ? "" : argv[2];
  const int settle = std::atoi(argv[lobby ? 2 : 3]), count = std::max(1, std::atoi(argv[lobby ? 3 : 4]));
  platform::ScriptedUi ui;
  ui.default_result = platform::kMrOk;
  platform::SetCurrentUi(&ui);
  bax::TClientEdges edges;
  edges.Params = std::vector<std::string>{};
  edges.Run = [&](bax::TBax4VeyForm& form) {
    auto* counter = new Counter;
    qApp->installEventFilter(counter);
    auto* script = new Script(form, role, peer);
    bax::TBax4VeyForm* main = &form;
    auto* poll = new QTimer(script);
    // A client that never gets there still ends.
    auto* giveUp = new QTimer(script);
    giveUp->setSingleShot(true);
    QObject::connect(giveUp, &QTimer::timeout, [] {
      std::printf("never_ready\n");
      std::fflush(stdout);
      _exit(1);
    });
    giveUp->start(60000);
    QObject::connect(poll, &QTimer::timeout, script, [=] {
      if (!script->Step()) return;
      poll->stop();
      giveUp->stop();
      std::printf("ready\n");
      std::fflush(stdout);
      QTimer::singleShot(settle * 1000, counter, [=] {
        counter->Start();
        QTimer::singleShot(count * 1000, counter, [=] {
          counter->Report(count);
          if (main->GoForm) {
            bax::TBaxGoMainForm& go = *main->GoForm;
            std::printf("game_window visible %d clocks_visible %d clock_area %dx%d\n", go.isVisible() ? 1 : 0,
                        go.GameInfo && go.GameInfo->ClockArea()->isVisible() ? 1 : 0,
                        go.GameInfo ? go.GameInfo->ClockArea()->width() : 0,
                        go.GameInfo ? go.GameInfo->ClockArea()->height() : 0);
            std::fflush(stdout);
          }
          _exit(0);
        });
      });
    });
    poll->start(50);
    form.show();
    return qApp->exec();
  };
  return bax::RunClient(1, argv, edges);
}
