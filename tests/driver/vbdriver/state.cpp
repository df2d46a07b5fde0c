// What `state` reports: the connection, the waiting-room model, the dialogs
// shown and the status bar. Texts are UTF-8.
#include <QJsonArray>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/chatterm.h"
#include "foundation/terminal.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/zibgoinfo.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "lobby/windows/memoform.h"
#include "lobby/windows/tabdockhost.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "engine/goboard.h"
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
                            {"play", u.PlayState},
                            {"invite", u.InviteFlag}});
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

}  // namespace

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

namespace {

// A screen row's text (CP949 cells), blanks at the end taken off.
QString RowText(const bax::TTermRow& row) {
  std::string t;
  for (const bax::TTermCell& c : row) t += c.Char ? char(c.Char) : ' ';
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return U(t);
}

// The screen's rows up to the cursor, blank ones left out (at most the last `keep`).
template <class View>
QJsonArray ScreenLines(const View& v, int keep) {
  QJsonArray all;
  for (int r = 1; r <= std::min(v.Rows(), v.CsrYPos()); ++r) {
    QString t = RowText(v.ScreenRow(r));
    if (!t.isEmpty()) all.append(t);
  }
  while (all.size() > keep) all.removeFirst();
  return all;
}

QJsonObject Clock(const bax::TSideClock& c) {
  return QJsonObject{{"limit", c.Limit}, {"used", c.Used}, {"period", c.Period}, {"periods", c.Periods}, {"byoyomi", c.InByoYomi}};
}

QJsonObject Window(const bax::TBaxGoMainForm& w) {
  QJsonObject o;
  // In use (docked or floating), and whether it shows (a docked one only on its tab).
  o["open"] = bax::GameWindowOpen;
  o["visible"] = w.isVisible();
  o["mode"] = static_cast<int>(w.Mode);
  // What the board view shows; the window's own board holds a record on view.
  if (w.GoPaintBox) {
    QJsonArray rows;
    for (int y = 1; y <= bax::kBoardSize; ++y) {
      QString row;
      for (int x = 1; x <= bax::kBoardSize; ++x) {
        bax::TStone st = w.GoPaintBox->StoneAt(x, y);
        row += st == bax::TStone::Black ? 'B' : st == bax::TStone::White ? 'W' : '.';
      }
      rows.append(row);
    }
    o["board"] = rows;
    o["hover"] = w.GoPaintBox->HoverMode();  // the hand cursor of the player on the move
  }
  o["record_moves"] = w.Board.GetMoveCount();
  std::string code;
  w.Board.RecordCode(code);
  o["record_code"] = U(code);
  if (w.GameInfo) o["panel_move"] = w.GameInfo->CurrentMove();
  if (w.GameInfo) {
    const bax::TZibGoInfo& info = *w.GameInfo;
    QJsonArray rows;  // the value texts of the rows shown, blanks at the end taken off
    for (int r = 1; r <= info.RowCount(); ++r) rows.append(U(info.RowText(r)).trimmed());
    o["panel_rows"] = rows;
    // Pixels in each face's hand colour: a few for the hands, many for a byo-yomi wedge.
    const QImage& area = info.ClockImage();
    const int d = bax::TZibGoInfo::kFace, white_left = d + bax::TZibGoInfo::kTextWidth + 10;
    auto count = [&](int left, QRgb hand) {
      int n = 0;
      for (int y = 0; y < std::min(d, area.height()); ++y)
        for (int x = left; x < std::min(left + d, area.width()); ++x) n += (area.pixel(x, y) & 0xFFFFFF) == (hand & 0xFFFFFF);
      return n;
    };
    o["face_hands"] = QJsonObject{{"black", count(0, qRgb(255, 255, 0))}, {"white", count(white_left, qRgb(0, 0, 255))}};
  }
  if (w.GameInfo) {
    const bax::TGameClocks& c = const_cast<bax::TZibGoInfo*>(w.GameInfo)->Clocks();
    o["clocks"] = QJsonObject{{"black", Clock(c.Side(bax::TStone::Black))}, {"white", Clock(c.Side(bax::TStone::White))},
                              {"running", c.TimerRunning()},
                              {"side", c.NowStone() == bax::TStone::Black ? "black" : "white"}};
  }
  if (w.GoTerminal) o["chat"] = ScreenLines(*w.GoTerminal, 30);
  if (w.GoEdit) o["editor"] = w.GoEdit->toPlainText();
  // The commentary body shown last, as its bytes came.
  o["commentary_hex"] = QString::fromLatin1(QByteArray::fromStdString(w.LastCommentary).toHex());
  QJsonArray commands;
  for (int i = 0; i < bax::TBaxGoMainForm::kSlots; ++i) {
    QToolButton* b = w.CommandButtons[i];
    if (!b || !b->isVisibleTo(const_cast<bax::TBaxGoMainForm*>(&w))) continue;
    const int tag = i < bax::TBaxGoMainForm::kCommandSlots ? i : 10 + i - bax::TBaxGoMainForm::kCommandSlots;
    commands.append(QJsonObject{{"slot", tag}, {"caption", b->text()}, {"enabled", b->isEnabled()}});
  }
  o["commands"] = commands;
  return o;
}

// The dock host: whether the windows are docked, the tabs shown and the current one.
QJsonObject Dock(const bax::TBax4VeyForm& f) {
  QJsonObject o{{"docked", f.DockHost != nullptr}};
  if (!f.DockHost) return o;
  const QTabWidget* pages = f.DockHost->PageControl;
  QJsonArray tabs;
  for (int i = 0; i < pages->count(); ++i)
    if (pages->isTabVisible(i)) tabs.append(pages->tabText(i));
  o["tabs"] = tabs;
  o["current"] = pages->tabText(pages->currentIndex());
  o["current_window"] = f.DockHost->CurrentWindow() == &f ? "main" : f.DockHost->CurrentWindow() ? "game" : "";
  return o;
}

}  // namespace

QJsonObject Driver::State() const {
  QJsonObject o{{"ok", true}};
  o["tick"] = double(platform::NowTick());
  o["conn_state"] = form_.ConnState();
  o["connected"] = bax::Connected;
  o["logged_in"] = bax::LoggedIn;
  o["my_id"] = U(bax::MyId);
  o["my_nick"] = U(bax::MyNick);
  o["game_mode"] = int(bax::GameMode);
  if (const bax::TCManager* m = bax::LobbyManager) {
    o["own_index"] = m->OwnIndex;
    o["room"] = m->OwnRoom;
    o["users"] = Users(*m);
    o["rooms"] = Rooms(*m);
    // The user list's rows, top down: the user index of each.
    QJsonArray rows;
    if (const bax::TUserView* v = form_.UserView.get())
      for (int r = 0; r < v->RowCount && r < int(v->RowUsers.size()); ++r) rows.append(v->RowUsers[size_t(r)]);
    o["user_rows"] = rows;
  } else {
    o["own_index"] = -1;
    o["room"] = -1;
    o["users"] = QJsonArray();
    o["rooms"] = QJsonArray();
  }
  if (form_.GameChannel) o["game"] = ChannelState();
  if (const bax::TTerminal* t = form_.findChild<bax::TTerminal*>()) o["terminal"] = ScreenLines(*t, 30);
  if (const bax::TBaxGoMainForm* go = GameWindow()) o["window"] = Window(*go);
  QJsonArray memos;  // the open memo windows
  for (const bax::TMemoForm* f : form_.MemoForms)
    if (f && f->isVisible())
      memos.append(QJsonObject{{"user", f->UserIndex},
                               {"name", platform::Cp949ToUnicode(f->UserName)},
                               {"text", platform::Cp949ToUnicode(f->MemoText())}});
  o["memos"] = memos;
  o["dock"] = Dock(form_);
  QJsonArray friends;  // the stored friend list's IDs
  for (int i = 1; i <= std::clamp(bax::FriendsInfo.nfriends, 0, bax::kMaxFriends); ++i)
    friends.append(U(bax::FriendsInfo.friends[i].id));
  o["friends"] = friends;
  QJsonArray dialogs;
  for (const DriverUi::Shown& s : ui_.shown)
    dialogs.append(QJsonObject{{"name", QString::fromStdString(s.name)}, {"title", s.title}, {"text", s.text}, {"result", s.result},
                               {"keyboard", s.keyboard}});
  o["dialogs"] = dialogs;
  o["dialogs_total"] = ui_.shown_total;
  QJsonArray held;  // the dialogs held open now
  for (const std::string& h : ui_.held) held.append(QString::fromStdString(h));
  o["held"] = held;
  QJsonArray errors;
  for (const QString& e : ui_.errors) errors.append(e);
  o["errors"] = errors;
  QJsonArray panels;
  for (int i = 0; i < 15; ++i) panels.append(U(form_.StatusText(i)));
  o["status"] = panels;
  return o;
}

}  // namespace vbdriver
