// The typed line and what becomes of it: room chat, a memo or a slash command;
// the senders that put the chat prefix, the memo header and the notice prefix in
// front of a text; the flood rule; the user lookups; the terminal writers.
#include <algorithm>

#include "engine/codes.h"
#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "foundation/editpanel.h"
#include "foundation/notify.h"
#include "foundation/terminal.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "waitroom/gspacket.h"
#include "lobby/lists/lobbylists.h"
#include "waitroom/lobbytext.h"
#include "platform/clock.h"

namespace bax {

namespace {

// TerminalText cuts every text to this many bytes with CutCp949 before handing it on.
constexpr size_t kTerminalBuffer = 10243;

// Blanks appended up to n bytes; a longer text stays whole.
std::string Pad(std::string s, size_t n) {
  // Example: Pad("abc", 8) gives "abc" and five blanks, while Pad("abcdefghij", 8) stays ten
  // bytes; FindUsers uses it to line up its result columns.
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

// A decimal number of at most nine digits, else -1 (no overflow on long input).
int ParseNumber(std::string_view s) {
  // The empty check is needed because IsAllDigits accepts an empty text; nine digits top out at
  // 999999999, which fits an int. Example: "42" gives 42, "4a" and "1234567890" give -1.
  if (s.empty() || s.size() > 9 || !IsAllDigits(s)) return -1;
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

bool IsAllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- Senders ----

void TBax4VeyForm::SendChat(const std::string& text) {
  // With no model nothing is sent; the server gets the own nick and level before the text, e.g.
  // "kim [5k] : hello".
  TCManager* m = LobbyManager;
  if (!m) return;
  TGSText r;
  r.Code = GS_CHAT;
  r.Sender = m->OwnIndex;
  r.Text = m->OwnNick + " [" + m->OwnLevelText + "] : " + text;
  SendRecord(r);
}

// Kind 1 is a memo, sent with a header naming the local user and grade; any other kind becomes 0
// and its text goes unchanged.
void TBax4VeyForm::SendUserMessage(int kind, int index, const std::string& text) {
  TCManager* m = LobbyManager;
  // Only a user who is present has a connection number worth reading.
  if (!m || !m->IsUser(index) || m->Users[index].Room < 0) return;
  TGSUserMsg r;
  r.Target = uint16_t(index);
  r.TargetConnNo = m->Users[index].ConnNo;
  r.Sender = m->OwnIndex;
  r.Kind = kind == 1 ? 1 : 0;
  r.Text = kind == 1 ? Kr("   ### [메모] ") + DescribeSelf() + " [" + MyGradeText + "] " + text : text;
  SendRecord(r);
}

void TBax4VeyForm::SendUserMessageTo(int kind, const std::string& id, const std::string& text) {
  // An ID not found in the model sends nothing and tells the user nothing.
  int user = FindUser(id);
  if (user >= 0) SendUserMessage(kind, user, text);
}

void TBax4VeyForm::SendNotice(const std::string& text) {
  TCManager* m = LobbyManager;
  if (!m) return;
  TGSText r;
  r.Code = GS_NOTICE;
  r.Sender = m->OwnIndex;
  r.Text = Kr("   ### [알림] : ") + text;
  SendRecord(r);
}

// The watch request is a plain kind-0 message carrying the local user's description.
void TBax4VeyForm::RequestWatch(int index) { SendUserMessage(0, index, ">A<GRR>B<" + DescribeSelf()); }

// ---- Lookups ----

std::string TBax4VeyForm::DescribeSelf() const { return MyNick + "(" + MyId + ")"; }

// Only the member lists of rooms with members are searched, in room order, so the first match by
// room index wins and a user in no list is not found.
int TBax4VeyForm::FindUser(const std::string& id) const {
  const TCManager* m = LobbyManager;
  if (!m) return -1;
  for (int r = 0; r < m->RoomCount; ++r) {
    if (m->Rooms[r].Members <= 0) continue;
    for (int u : m->RoomMembers(r))
      if (m->Users[u].UserId == id) return u;
  }
  return -1;
}

std::string TBax4VeyForm::DescribeUser(const std::string& id) const {
  int u = FindUser(id);
  // An unknown ID comes back as it was, without nick or level.
  if (u < 0) return id;
  const TUserNode& n = LobbyManager->Users[u];
  return n.NickName + "(" + n.UserId + ") " + n.LevelText;
}

bool TBax4VeyForm::InMyRoom(const std::string& id) const {
  TCManager* m = LobbyManager;
  if (!m || !m->IsRoom(m->OwnRoom)) return false;
  for (int u : m->RoomMembers(m->OwnRoom))
    if (m->Users[u].UserId == id) return true;
  return false;
}

bool TBax4VeyForm::CheckUserInRoom(const std::string& id) {
  // While a multi-game host is set, only that host passes; any other ID writes a blank line and
  // fails without the absence notice.
  if (!MultiHostId.empty() && id != MultiHostId) {
    TerminalLine("", true);
    return false;
  }
  if (InMyRoom(id)) return true;
  TerminalLine("   ### " + id + Kr("님은 이방에 계시지 않습니다.") + "\r\n", false);
  return false;
}

// Rooms are walked in the room list's row order and a user matches when the ID or the nick starts
// with the text. The first hit is written with line breaks around it, later ones end in CRLF, and
// a final blank line closes a list that had hits.
void TBax4VeyForm::FindUsers(const std::string& text) {
  TCManager* m = LobbyManager;
  if (!m || !SlotView) return;
  bool first = true;
  for (int row = 0; row < SlotView->RowCount; ++row) {
    int r = SlotView->RowRooms[row];
    if (!m->IsRoom(r)) continue;
    for (int u : m->RoomMembers(r)) {
      const TUserNode& n = m->Users[u];
      if (n.UserId.rfind(text, 0) != 0 && n.NickName.rfind(text, 0) != 0) continue;
      // Room 0 gets a name of its own; any other room shows its number.
      std::string where = r == 0 ? Kr("대기실") : std::to_string(r) + Kr(" 번 방");
      std::string line = "   ### " + LobbyText::Format(Kr("찾기결과 :: %s%s %s 님 >> %s"),
                                                        {Pad(n.NickName, 8), Pad("(" + n.UserId + ")", 10), n.LevelText, where});
      TerminalLine(line, first);
      first = false;
    }
  }
  if (first)
    TerminalLine(Kr("   ### 접속자 중에서 일치되는 사람이 없습니다."), true);
  else
    TerminalLine(" ", false);
}

// ---- The typed line ----

void TBax4VeyForm::ChatBoxLine(const std::string& line) {
  // Ctrl+C, Ctrl+V ... come as one-character lines; no command is bound to them.
  if (HoldsControlBytes(line)) return;
  if (!LobbyComplete) {
    ShowNotify(Kr("정보를 받는 중에는 대화가 안됩니다."), 1500);
    return;
  }
  // Empty lines and lines of 150 bytes or more are dropped without a notice and are not counted by
  // the flood rule.
  if (line.empty() || line.size() >= 150) return;
  // A second line within the same tick value is dropped, so each tick sends at most one line.
  if (LastSendTick == NowTick) return;
  LastSendTick = NowTick;
  // While a memo target is set, every line goes to it as a memo, even one that starts with a
  // slash.
  if (ChatMemoTarget >= 0)
    SendUserMessage(1, ChatMemoTarget, line);
  else
    ProcessLine(line);
  FloodCheck(line);
}

void TBax4VeyForm::ProcessLine(const std::string& line) {
  if (!line.empty() && line[0] == '/')
    SlashCommand(line);
  else if (!line.empty())
    SendChat(line);
}

// The command word runs from after the slash to the first blank, upper case folded to lower, and
// the argument is everything after that blank. Example: "/J 12" gives word "j" and arg "12";
// "/j?1" has a bad character, so the word is cleared.
void TBax4VeyForm::SlashCommand(const std::string& line) {
  std::string word, arg;
  size_t i = 1;
  bool bad = false;
  for (; i < line.size() && line[i] != ' '; ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') {
      word += char(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      word += c;
    } else {
      bad = true;
      break;
    }
  }
  if (bad) word.clear();
  else if (i < line.size()) arg = line.substr(i + 1);
  // A lone "/" or a word with a bad character goes out as ordinary chat.
  if (line.empty() || line[0] != '/' || word.empty()) {
    SendChat(line);
    return;
  }
  TCManager* m = LobbyManager;
  bool playing = Playing();
  // "/12" asks for room 12 unless a game is in progress.
  if (IsAllDigits(word)) {
    if (!playing) RequestRoom(ParseNumber(word));
  } else if (word == "q" || word == "p") {
    if (m && m->OwnRoom > 0 && !playing) RequestRoom(0);
  } else if (word == "f") {
    if (!arg.empty()) FindUsers(arg);
  } else if (word == "j") {
    if (!playing && !arg.empty() && IsAllDigits(arg)) RequestRoom(ParseNumber(arg));
  } else if (word == "m") {
    // Rooms are made only from room 0, with the argument as title.
    if (!playing && m && m->OwnRoom == 0) CreateRoom(arg, 10);
  } else if (word == "v") {
    if (playing || ReviewLeader) return;
    Channel().CloseGame();
    SendChat(!MultiHostId.empty() ? ">S<GRR>B<" + DescribeSelf() : std::string(">A<GRR>B<"));
  } else if (word == "b") {
    if (GameMode == TGameMode::NoGame) SendChat(">B<" + DescribeSelf() + ">I<");
  } else if (word == "x") {
    ProcessLine(Kr("   ###  대국을 강제 중단하였습니다!"));
    Channel().PlayerLeft(MyId);
  } else if (word == "c") {
    Channel().ClearMultiGames();
  } else if (word == "toall") {
    if (!arg.empty()) SendNotice(arg);
  } else if (word == "vunkrez") {
    if (!arg.empty()) SendUserRequest(arg);
  } else if (word == "ts") {
    size_t slash = arg.find('/');
    // Needs a game in progress and digits on both sides of the slash. Example: "/ts 3/5" sends
    // each number as a two-letter code.
    if (!playing || slash == std::string::npos || slash == 0 || slash + 1 == arg.size()) return;
    int a = ParseNumber(arg.substr(0, slash)), b = ParseNumber(arg.substr(slash + 1));
    // Two letters hold 0 to 675; a larger value has no code.
    if (a <= 0 || b <= 0 || a > 675 || b > 675) return;
    SendChat(">M<" + IntToCode2(a) + IntToCode2(b) + ">T<");
  } else if (word == "to" || word == "memo") {
    // Example: "/to kim hi there" sends the memo "hi there" to the user with ID kim.
    size_t blank = arg.find(' ');
    if (blank != std::string::npos && blank + 1 < arg.size())
      SendUserMessageTo(1, arg.substr(0, blank), arg.substr(blank + 1));
    else
      TerminalText(Kr("   ### 메모 보내기는 '/to ID 내용' 또는 '/memo ID 내용' 입니다") + "\r\n");
  } else if (word == "t") {
    ChangeRoomTitle(arg);
  } else if (word == "zibzs") {
    SendChat(">M<" + MyNick + ">Z<");
  } else if (word == "zibzr") {
    SendChat(">M<" + MyNick + ">R<");
  } else if (word == "ver") {
    SendChat(">M<" + MyId + ">X<");
  }
}

// The ring keeps the last five lines. The rule fires when all five equal this line and the oldest
// is under 2000 ticks old, e.g. the same line sent five times within two seconds. The ring starts
// with empty lines, and an empty line never fires, so fewer than five sends cannot trip it.
void TBax4VeyForm::FloodCheck(const std::string& line) {
  RecentIndex = (RecentIndex + 1) % 5;
  RecentLines[RecentIndex] = {NowTick, line};
  if (line.empty()) return;
  for (const TCLine& e : RecentLines)
    if (e.Line != line) return;
  const TCLine& oldest = RecentLines[(RecentIndex + 1) % 5];
  if (platform::TickSpan(oldest.Time, NowTick) >= 2000) return;
  // Like the exit button, the rule does not end a game.
  if (Playing()) return;
  // The logout is sent here and the state is left at stLogout with its tick, so the connection
  // states carry out the rest.
  ExitRequested = true;
  if (LobbyManager) SendPacket(TGSHeader{GS_LOGOUT, 6, LobbyManager->OwnIndex}.Encode());
  session_->Conn().LogoutTick = NowTick;
  session_->Conn().State = stLogout;
}

// ---- The terminal ----

void TBax4VeyForm::TerminalText(const std::string& text) {
  // Made first so that the lobby terminal exists before anything is written to it.
  MakeLobbyWidgets();
  TerminalBuffer.assign(CutCp949(text, kTerminalBuffer));
  // The game channel is offered the text first; the lobby terminal writes it only when the channel
  // declines.
  if (!Channel().WriteTerminal(TerminalBuffer) && Terminal) {
    // This byte carries over between writes and is shared by every window.
    static uint8_t pending = 0;
    WriteTerminalText(*Terminal, TerminalBuffer, pending);
  }
}

void TBax4VeyForm::TerminalLine(const std::string& text, bool lineBreak) {
  // During a game with chat blocked, only texts the channel counts as the game speaker's reach the
  // terminal.
  if (GameWindowOpen && ChatBlocked && Playing() && !Channel().IsGameSpeaker(text)) return;
  TerminalText(lineBreak ? "\n" + text + "\n" : text + "\r\n");
}

}  // namespace bax
