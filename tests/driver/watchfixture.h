// Alice (Black) and Bobby in a game in a room of their own, Carol watching;
// shared by the tests that play a game through to its end.
#pragma once

#include <QDir>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/driver_client.h"
#include "tests/driver/peerfixture.h"

namespace drv {

inline QJsonObject Game(const QJsonObject& s) { return s.value("game").toObject(); }
inline QJsonObject Window(const QJsonObject& s) { return s.value("window").toObject(); }
inline QChar Stone(const QJsonValue& board, int x, int y) { return board.toArray().at(y - 1).toString().at(x - 1); }
inline QJsonObject Clocks(const QJsonObject& s) { return Window(s).value("clocks").toObject(); }
inline QJsonObject BlackClock(const QJsonObject& s) { return Clocks(s).value("black").toObject(); }

// Alice (Black) asks Bobby for a game in a room of her own and Bobby accepts;
// Carol is logged in and comes into the room only when `watcher` is set.
class DriverGameFixture : public ::testing::Test {
 protected:
  // `settings`: the fields Alice sets in the game-request dialog.
  void StartGame(const char* title, bool watcher, const QString& settings = "rbBlack=1") {
    a = set.Start("alice");
    b = set.Start("bobby");
    c = set.Start("carol");
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
    ASSERT_TRUE(set.Login(*b, "bobby", "Bobby"));
    ASSERT_TRUE(set.Login(*c, "carol", "Carol"));
    Do(*a, QString("type /m %1").arg(title));
    room = set.State(*a).value("room").toInt();
    ASSERT_GT(room, 0);
    Do(*b, QString("click room %1").arg(room));
    if (watcher) {
      Do(*c, QString("click room %1").arg(room));
      ASSERT_EQ(set.State(*c).value("room").toInt(), room);
    }

    // Alice asks Bobby, taking Black; Bobby accepts at the prompt.
    Do(*a, "answer with " + settings);
    Do(*b, "answer yes");
    Do(*a, "menu user bobby 0");
    for (DriverProcess* d : {a, b})
      ASSERT_TRUE(set.WaitFor(*d, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20))
          << d->name.toStdString();
    if (watcher) {
      ASSERT_TRUE(set.WaitFor(*c, [](const QJsonObject& s) { return Window(s).value("open").toBool(); }, 20))
          << Dump(set.State(*c));
    }
  }
  void Do(DriverProcess& d, const QString& line) {
    set.AdvanceAll(200);
    QJsonObject r = set.Send(d, line);
    ASSERT_FALSE(IsError(r)) << d.name.toStdString() << " " << line.toStdString() << ": " << Dump(r);
  }
  void Move(DriverProcess& d, int x, int y) {
    Do(d, QString("board %1 %2").arg(x).arg(y));
    set.AdvanceAll(1000, 200);
  }
  // Presses the game window's command button with this caption.
  void Press(DriverProcess& d, const char* caption) {
    for (const QJsonValue& v : Window(set.State(d)).value("commands").toArray()) {
      const QJsonObject cmd = v.toObject();
      if (cmd.value("caption").toString().remove(' ') != QString::fromUtf8(caption).remove(' ')) continue;
      Do(d, QString("command %1").arg(cmd.value("slot").toInt()));
      return;
    }
    ADD_FAILURE() << d.name.toStdString() << " has no button " << caption << ": " << Dump(Window(set.State(d)));
  }
  // The one record `keeper` keeps after `loser` resigns (the question answered
  // yes): its name and its whole path; both empty, with a failure, otherwise.
  struct KeptRecord {
    QString name, path;
  };
  KeptRecord ResignAndKeptRecord(DriverProcess& loser, DriverProcess& keeper) {
    Do(loser, "answer yes");
    Press(loser, "불계 선언");
    set.AdvanceAll(2000, 200);
    const QJsonObject f = set.Send(keeper, "files");
    const QJsonArray files = f.value("files").toArray();
    if (files.size() != 1) {
      ADD_FAILURE() << keeper.name.toStdString() << " keeps " << files.size() << " records: " << Dump(f);
      return {};
    }
    const QString name = files[0].toObject().value("name").toString();
    return {name, QDir(f.value("folder").toString()).filePath(name)};
  }
  // A short game Bobby resigns, whose record both players keep and Carol, who
  // watched, does not; then both players go back to the waiting room and Alice
  // opens a room of her own for its review (in `room`). The record.
  KeptRecord KeptGameAndReviewRoom() {
    Move(*a, 4, 4);
    Move(*b, 16, 16);
    Move(*a, 16, 4);
    const KeptRecord kept = ResignAndKeptRecord(*b, *a);
    if (kept.name.isEmpty()) return kept;
    EXPECT_EQ(Files(set.Send(*b, "files"), kept.name), 1);
    EXPECT_EQ(Files(set.Send(*c, "files"), kept.name), 0);
    Do(*b, "click room 0");
    Do(*a, "click room 0");
    Do(*a, "type /m review");
    room = set.State(*a).value("room").toInt();
    return kept;
  }
  static int Lines(const QJsonArray& lines, const QString& text) {
    int n = 0;
    for (const QJsonValue& l : lines) n += l.toString().contains(text);
    return n;
  }
  // How many files of this name a `files` answer lists.
  static int Files(const QJsonObject& files, const QString& name) {
    int n = 0;
    for (const QJsonValue& f : files.value("files").toArray()) n += f.toObject().value("name").toString() == name;
    return n;
  }

  DriverSet set;
  DriverProcess *a = nullptr, *b = nullptr, *c = nullptr;
  int room = 0;
};

class DriverWatch : public DriverGameFixture {
 protected:
  void SetUp() override { StartGame("watch us", true); }
};

// The watched game with a fourth member, Mallory, speaking the protocol with
// a client of its own.
class DriverWatchHostile : public DriverWatch {
 protected:
  void SetUp() override {
    DriverWatch::SetUp();
    if (HasFatalFailure()) return;
    mallory.Connect(set.server.Port());
    ASSERT_TRUE(testsrv::WaitUntil([&] { return mallory.LoggedIn(); }, 30000));
    set.idle_checks.push_back([this] { return mallory.Idle(); });
    mallory.JoinRoom(room);
    ASSERT_TRUE(set.Quiesce());
    set.AdvanceAll(1000, 200);
  }
  testsrv::GamePeer mallory{"mallory", "Mal"};
};

}  // namespace drv
