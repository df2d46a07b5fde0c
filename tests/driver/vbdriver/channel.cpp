// The game channel's share of the driver: its handler record and its state.
// (Kept apart from the game window's headers.)
#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

#include "engine/goboard.h"
#include "gamechannel/bbs2bax.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "tests/driver/vbdriver/driver.h"

namespace vbdriver {

namespace {
// Converts the client's CP949 byte strings into Unicode so they can go into the JSON answers.
QString U(const std::string& cp949) { return platform::Cp949ToUnicode(cp949); }
}  // namespace

void Driver::HookChannel() {
  // Without a game channel, none of the three callbacks is installed.
  if (!form_.GameChannel) return;
  // Record names and headers carry a date: a fixed day, at the fake clock's time.
  form_.GameChannel->DateText = [](const char* format) {
    // The day is fixed and the time of day comes from the fake clock's tick in milliseconds, so a
    // tick of 90000 gives 00:01:30 on that day.
    const QDateTime when(QDate(2026, 1, 15), QTime::fromMSecsSinceStartOfDay(int(platform::NowTick())));
    return when.toString(QString::fromLatin1(format)).toStdString();
  };
  // The total counts every handler that ran, while the list keeps only the latest 50 by dropping
  // the oldest when the 51st arrives.
  form_.GameChannel->HandlerTap = [this](const char* name) {
    ++handlers_total_;
    handlers_.push_back(name);
    if (handlers_.size() > 50) handlers_.erase(handlers_.begin());
  };
  form_.GameChannel->RefusedTap = [this](const std::string& what, int sender) {
    const bax::TCManager* m = bax::LobbyManager;
    // The sender is named by its user ID when the lobby manager knows it, otherwise by its number.
    const std::string who = m && m->IsUser(sender) ? m->Users[sender].UserId : std::to_string(sender);
    refused_.push_back(what + " <- " + who);
    if (refused_.size() > 50) refused_.erase(refused_.begin());
  };
}

QJsonObject Driver::ChannelState() const {
  const bax::TBBS2Bax& ch = *form_.GameChannel;
  QJsonObject g;
  g["client_id"] = U(ch.ClientId);
  g["playing"] = ch.IsPlaying();
  g["game_id"] = U(ch.NowInfo.GameId);
  g["black"] = U(ch.NowInfo.BlackId);
  g["white"] = U(ch.NowInfo.WhiteId);
  g["input"] = ch.InputEnabled;
  g["waiting"] = ch.Waiting;
  g["pending"] = U(ch.Pending);
  g["scoring"] = ch.ScoringPhase;
  // Without a board, the move, turn, capture, board and code fields are left out of the answer.
  if (ch.Board) {
    g["moves"] = ch.Board->GetMoveCount();
    g["to_move"] = ch.Board->GetTurn() == bax::TStone::White ? "W" : "B";
    g["captures"] = QJsonArray{ch.Board->BlackCaptures, ch.Board->WhiteCaptures};
    g["board"] = BoardRows(*ch.Board);
    std::string code;
    ch.Board->RecordCode(code);
    g["code"] = U(code);
  }
  // The host's table of simultaneous games.
  QJsonArray table;
  // Slots are numbered from 1, and the count is capped at kMaxSlots, so a SlotCount of 3 reports
  // entries 1 to 3 and never entry 0.
  for (int i = 1; i <= std::min(ch.SlotCount, bax::kMaxSlots); ++i) {
    const bax::TMultiPlay& m = ch.Slots[size_t(i)];
    table.append(QJsonObject{{"slot", i},
                             {"active", m.Active != 0},
                             {"game_id", U(m.Info.GameId)},
                             {"black", U(m.Info.BlackId)},
                             {"moves", m.BoardState.MoveCount}});
  }
  g["slots"] = table;
  g["current_slot"] = ch.CurrentSlot;
  QJsonArray ran;
  for (const std::string& h : handlers_) ran.append(QString::fromStdString(h));
  g["handlers"] = ran;
  g["handlers_total"] = handlers_total_;
  QJsonArray refused;
  // Refused entries go through CP949 conversion because they carry user IDs, while handler names
  // are taken as they are.
  for (const std::string& r : refused_) refused.append(U(r));
  g["refused"] = refused;
  return g;
}


}  // namespace vbdriver
