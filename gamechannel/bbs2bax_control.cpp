// Plain control messages in chat and user-message text: a watcher's move
// catch-up, the chat block and its release, the version question and the time
// setting. The router has checked each sender against the sender table; the
// handlers check again what only the channel knows.
#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "gamechannel/senderrules.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"
#include "platform/clock.h"

namespace bax {
namespace {

// The text between the first `open` and the first `close` after it.
bool Between(const std::string& s, const char* open, const char* close, std::string& out) {
  size_t a = s.find(open);
  if (a == std::string::npos) return false;
  a += 3;
  size_t b = s.find(close, a);
  if (b == std::string::npos) return false;
  out = s.substr(a, b - a);
  return true;
}

bool IsCode2(const std::string& s, size_t at) {
  return s.size() >= at + 2 && s[at] >= 'A' && s[at] <= 'Z' && s[at + 1] >= 'A' && s[at + 1] <= 'Z';
}

// A present member of the own room (a room above 0).
bool FromOwnRoom(const TCManager* m, int Sender) {
  return m && m->OwnRoom > 0 && m->IsUser(Sender) && m->Users[Sender].Room == m->OwnRoom;
}

}  // namespace

uint32_t TBBS2Bax::ControlFacts(int Sender, std::string_view Marker, const std::string& Text) const {
  if (Marker == ">C<>D<") return ChunkFacts(Sender, Text);
  // A catch-up answers the watcher's own question, asked of this game's Black.
  if (Marker == ">M<>B<" && MovesAsked >= 0 && MovesAsked == Board->GetMoveCount() && GameMode == TGameMode::LiveGame && !IsPlaying())
    return sfAsked;
  return 0;
}

void TBBS2Bax::AnswerMovesRequest(int Sender, const std::string& Text) {
  Ran("AnswerMovesRequest");
  if (!IsBlackPlayer() || !SendUserMessage) return;
  std::string body;
  if (!Between(Text, ">M<", ">D<", body) || !IsCode2(body, 0)) return;
  std::string rest = body.substr(2), id;
  SplitField(rest, id);
  // The answer goes to the asker only, named by its own id.
  if (id.empty() || id != SenderId(Sender)) return;
  std::string moves;
  Board->MovesFromCode(Code2ToInt(body.substr(0, 2)), moves);
  if (!moves.empty()) SendUserMessage(0, Sender, ">M<" + moves + "\\#>B<");
}

void TBBS2Bax::ApplyMoves(int Sender, const std::string& Text) {
  Ran("ApplyMoves");
  // Only a watcher's own question, answered by the game's Black, while the
  // board still holds the count it asked from.
  if (!GameWindowOpen || GameMode != TGameMode::LiveGame || IsPlaying() || MovesAsked < 0) return;
  if (SenderId(Sender).empty() || SenderId(Sender) != NowInfo.BlackId) return;
  if (Board->GetMoveCount() != MovesAsked) return;
  std::string body;
  if (!Between(Text, ">M<", ">B<", body) || !IsCode2(body, 0)) return;
  int n = Code2ToInt(body.substr(0, 2));
  std::string pairs = body.substr(2), end;
  size_t sep = pairs.find("\\#");
  if (sep != std::string::npos) pairs.resize(sep);
  if (n <= 0 || pairs.size() != size_t(2 * n)) return;
  for (char c : pairs)
    if (c < 'A' || c > 'A' + 19) return;
  MovesAsked = -1;
  for (int i = 0; i < n; ++i) {
    int x = pairs[2 * i] - 'A', y = pairs[2 * i + 1] - 'A';
    if (x == 0) {
      Board->MakePass();
      ShowNotify(Kr("수순 넘김 하였습니다."), 1000);
    } else {
      Board->MakeMove(x, y);
    }
  }
}

void TBBS2Bax::ChatBlockOn(int Sender, const std::string& Text) {
  Ran("ChatBlockOn");
  if (!FromOwnRoom(Lobby(), Sender)) return;
  std::string nick;
  // The block is its sender's own.
  if (!Between(Text, ">M<", ">Z<", nick) || nick != Lobby()->Users[Sender].NickName) return;
  ChatBlocker.clear();
  BlockBlack.clear();
  BlockWhite.clear();
  ChatBlocked = false;
  ChatBlocker = nick;
  BlockBlack = NowInfo.BlackText.substr(0, NowInfo.BlackText.find('('));
  BlockWhite = NowInfo.WhiteText.substr(0, NowInfo.WhiteText.find('('));
  if (!ChatBlocker.empty() && !BlockBlack.empty() && !BlockWhite.empty()) {
    ChatBlocked = true;
    ShowNotify(Kr("대화차단: ") + ChatBlocker, 2000);
  }
}

void TBBS2Bax::ChatBlockOff(int Sender, const std::string& Text) {
  Ran("ChatBlockOff");
  if (!FromOwnRoom(Lobby(), Sender)) return;
  std::string nick;
  if (!Between(Text, ">M<", ">R<", nick) || nick.empty() || nick != Lobby()->Users[Sender].NickName) return;
  BlockBlack.clear();
  BlockWhite.clear();
  ChatBlocked = false;
  ShowNotify(Kr("대화허용: ") + nick, 2000);
  ChatBlocker.clear();
}

void TBBS2Bax::AnswerVersion(int Sender, const std::string& Text) {
  Ran("AnswerVersion");
  std::string id;
  if (!Between(Text, ">M<", ">X<", id) || id.empty() || id != SenderId(Sender) || !SendUserMessage) return;
  std::string self = SelfText();
  SendUserMessage(0, Sender, ">M<" + self + "VeyBax Beta 1.8 c >Y<");
}

void TBBS2Bax::ApplyTimeSetting(int Sender, const std::string& Text) {
  Ran("ApplyTimeSetting");
  if (!IsPlaying()) return;
  std::string sid = SenderId(Sender);
  // A player of this game: the opponent, or the own line coming back.
  if (sid.empty() || (sid != NowInfo.BlackId && sid != NowInfo.WhiteId)) return;
  std::string code;
  if (!Between(Text, ">M<", ">T<", code) || code.size() != 4 || !IsCode2(code, 0) || !IsCode2(code, 2)) return;
  int seconds = Code2ToInt(code.substr(0, 2)), periods = Code2ToInt(code.substr(2, 2));
  if (seconds < 1 || periods < 1) return;
  GoForm->SetPeriodFromCode(code);
}

}  // namespace bax
