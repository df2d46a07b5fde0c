// What `state` reports: the connection, the waiting-room model, the dialogs
// shown and the status bar. Texts are UTF-8.
#include <QJsonArray>

#include "foundation/baxglobal.h"
#include "gamechannel/bbs2bax.h"
#include "lobby/bax4veyform.h"
#include "lobby/cmanager.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "tests/driver/vbdriver/driver.h"
#include "tests/driver/vbdriver/driverui.h"

namespace vbdriver {

namespace {

QString U(const std::string& cp949) { return platform::Cp949ToUnicode(cp949); }

QJsonArray Users(const bax::TCManager& m) {
  QJsonArray list;
  for (int i = 0; i < m.UserCount; ++i) {
    const bax::TUserNode& u = m.Users[i];
    if (u.Room < 0) continue;
    list.append(QJsonObject{{"index", i},
                            {"id", U(u.UserId)},
                            {"nick", U(u.NickName)},
                            {"level", U(u.LevelText).trimmed()},
                            {"room", u.Room},
                            {"play", u.PlayState}});
  }
  return list;
}

QJsonArray Rooms(const bax::TCManager& m) {
  QJsonArray list;
  for (int r = 0; r < m.RoomCount; ++r) {
    const bax::TSlotNode& s = m.Rooms[r];
    if (r != 0 && s.Members <= 0) continue;
    list.append(QJsonObject{{"index", r},
                            {"title", U(s.Title)},
                            {"state", s.State},
                            {"members", s.Members},
                            {"owner", s.Owner}});
  }
  return list;
}

// The board as 19 rows of 19 letters, top row first: "." empty, "B", "W".
QJsonArray BoardRows(const bax::TGoBoard& b) {
  QJsonArray rows;
  for (int y = 1; y <= bax::kBoardSize; ++y) {
    QString row;
    for (int x = 1; x <= bax::kBoardSize; ++x) {
      bax::TStone s = b.Stone(x, y);
      row += s == bax::TStone::Black ? 'B' : s == bax::TStone::White ? 'W' : '.';
    }
    rows.append(row);
  }
  return rows;
}

QJsonObject Game(const bax::TBBS2Bax& ch) {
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
  if (ch.Board) {
    g["moves"] = ch.Board->GetMoveCount();
    g["to_move"] = ch.Board->GetTurn() == bax::TStone::White ? "W" : "B";
    g["captures"] = QJsonArray{ch.Board->BlackCaptures, ch.Board->WhiteCaptures};
    g["board"] = BoardRows(*ch.Board);
  }
  return g;
}

}  // namespace

QJsonObject Driver::State() const {
  QJsonObject o{{"ok", true}};
  o["tick"] = double(platform::NowTick());
  o["conn_state"] = form_.ConnState;
  o["connected"] = bax::Connected;
  o["logged_in"] = bax::LoggedIn;
  o["my_id"] = U(bax::MyId);
  o["my_nick"] = U(bax::MyNick);
  o["game_mode"] = bax::GameMode;
  if (const bax::TCManager* m = bax::LobbyManager) {
    o["own_index"] = m->OwnIndex;
    o["room"] = m->OwnRoom;
    o["users"] = Users(*m);
    o["rooms"] = Rooms(*m);
  } else {
    o["own_index"] = -1;
    o["room"] = -1;
    o["users"] = QJsonArray();
    o["rooms"] = QJsonArray();
  }
  if (form_.GameChannel) {
    QJsonObject g = Game(*form_.GameChannel);
    QJsonArray ran;
    for (const std::string& h : handlers_) ran.append(QString::fromStdString(h));
    g["handlers"] = ran;
    g["handlers_total"] = handlers_total_;
    o["game"] = g;
  }
  QJsonArray dialogs;
  for (const DriverUi::Shown& s : ui_.shown)
    dialogs.append(QJsonObject{{"name", QString::fromStdString(s.name)}, {"title", s.title}, {"text", s.text}, {"result", s.result}});
  o["dialogs"] = dialogs;
  o["dialogs_total"] = ui_.shown_total;
  QJsonArray errors;
  for (const QString& e : ui_.errors) errors.append(e);
  o["errors"] = errors;
  QJsonArray panels;
  for (int i = 0; i < 15; ++i) panels.append(U(form_.StatusText(i)));
  o["status"] = panels;
  return o;
}

}  // namespace vbdriver
