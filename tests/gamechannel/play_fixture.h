// Games in play that several suites start from.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "engine/gibo.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax::testing {

// "me" plays Black against "opp" and has played D4; White is to move.
struct Game : World {
  Game() {
    PlayAsBlack();
    ch->Board->MakeMove(4, 4);
    Sent();
  }
};

struct RecordGame : Game {
  QTemporaryDir dir;
  RecordGame() {
    CriticalInfo.gibodir = dir.path().toStdString();
    ch->DateText = [](const char* f) { return std::string(f) == "yyyyMMdd" ? "20261216" : "2026-12-16 01:02"; };
    ch->NowInfo.BlackText = "menick(me) 5K";
    ch->NowInfo.WhiteText = "oppnick(opp) 4K";
    ch->NowInfo.Handicap = "A";
    ch->NowInfo.KomiSide = "A";
    ch->NowInfo.Komi = "AG";
  }
  std::vector<std::string> Lines(const std::string& name) {
    return ReadRecordLines(QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString());
  }
};

// "me" (Black) and "opp" have played (4, 4) and (5, 5); Black is on the move.
struct OnTheMove : World {
  OnTheMove() {
    PlayAsBlack();
    ch->Board->MakeMove(4, 4);
    Sent();
    Arrive(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
  }
};

}  // namespace bax::testing
