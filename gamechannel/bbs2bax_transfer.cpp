// Record strings in parts (">C<" ... ">D<") and the watcher's move catch-up.
#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "gamechannel/senderrules.h"
#include "lobby/cmanager.h"
#include "lobby/lobbytext.h"

namespace bax {
namespace {

struct TPart {
  std::string name;
  int i = 0, n = 0;
  std::string chunk;
};

// One transfer part; false when the text holds none.
bool ParsePart(const std::string& text, TPart& p) {
  size_t c = text.find(">C<");
  if (c == std::string::npos) return false;
  size_t d = text.find(">D<", c + 3);
  if (d == std::string::npos) return false;
  std::string rest = text.substr(c + 3, d - c - 3), counts;
  SplitField(rest, p.name);
  SplitField(rest, counts);
  if (counts.size() < 2) return false;
  p.i = counts[0] - 65;
  p.n = counts[1] - 65;
  p.chunk = rest;
  return p.i >= 1 && p.n >= 1 && p.n <= 3 && p.i <= p.n;
}

// The two ids a record string starts with.
void NamedPlayers(const std::string& record, std::string& black, std::string& white) {
  std::string rest = record;
  SplitField(rest, black);
  SplitField(rest, white);
}

}  // namespace

void TBBS2Bax::SendGameToUser(int UserIndex) {
  if (!SendUserMessage) return;
  std::string text = RecordString().substr(0, 2700);
  int n = text.size() <= 900 ? 1 : text.size() <= 1800 ? 2 : 3;
  for (int i = 1; i <= n; ++i)
    SendUserMessage(0, UserIndex,
                    ">C<" + NowInfo.GameId + "\\#" + char(65 + i) + char(65 + n) + "\\#" +
                        text.substr((i - 1) * 900, 900) + ">D<");
}

bool TBBS2Bax::ChunkFromPlayer(int Sender, const std::string& Text) const {
  TPart p;
  if (!ParsePart(Text, p)) return false;
  std::string sid = SenderId(Sender);
  if (sid.empty()) return false;
  if (p.i > 1) return Transfer.Cur != 100 && Transfer.From == Sender && p.name == Transfer.Name;
  if (p.name == "GSI") {
    // A review record only from a member the server reports as leading a review.
    const TUserNode& u = LobbyManager->Users[Sender];
    const TSlotNode* own = LobbyManager->IsRoom(LobbyManager->OwnRoom) ? &LobbyManager->Rooms[LobbyManager->OwnRoom] : nullptr;
    return u.PlayState == 180 || (own && own->State == kRoomReview && own->Player1 == Sender);
  }
  std::string black, white;
  NamedPlayers(p.chunk, black, white);
  if (sid != black && sid != white) return false;
  // A record naming the local user opens only from the other player named.
  if ((black == MyId || white == MyId) && sid == MyId) return false;
  return true;
}

void TBBS2Bax::ReceiveChunk(int Sender, const std::string& Text) {
  Ran("ReceiveChunk");
  if (!LobbyManager || LobbyManager->OwnRoom == 0 || AwaitingGameAnswer || GameWindowOpen) return;
  TPart p;
  if (!ParsePart(Text, p) || !ChunkFromPlayer(Sender, Text)) return;
  bool gameId = p.name.size() == 3 && p.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
  if (!gameId) return;  // "GSI" is three capitals too
  if (p.i == 1) {
    Transfer = TGPInfo{p.name, 1, p.n, p.chunk};
    Transfer.From = Sender;
  } else if (p.name == Transfer.Name && p.i == Transfer.Cur + 1) {
    Transfer.Cur = p.i;
    Transfer.Data += p.chunk;
  } else {
    Transfer.Name.clear();
    Transfer.Cur = 100;
    return;
  }
  if (Transfer.Cur == Transfer.Total && GameMode == 6) {
    if (Transfer.Name == "GSI")
      ReviewRecordArrived();
    else
      GameRecordArrived();
  }
}

void TBBS2Bax::GameRecordArrived() {
  Ran("GameRecordArrived");
  OpenGameWindow(0);
  NowInfo.GameId = Transfer.Name;
  LoadRecordString(Transfer.Data);
  if (IsPlaying()) {
    GoForm->SetLayout(1);
    UpdateTurnState();
    if (IsMyTurn()) GoForm->SetHoverMode(true);
    if (SetLastPartner) SetLastPartner(NowInfo.BlackId, NowInfo.WhiteId);
  } else {
    GoForm->SetLayout(2);
  }
  Transfer.Name.clear();
  Transfer.Cur = 100;
}

void TBBS2Bax::AnswerMovesRequest(int Sender, const std::string& Text) {
  Ran("AnswerMovesRequest");
  if (!IsBlackPlayer() || !SendUserMessage) return;
  size_t m = Text.find(">M<");
  if (m == std::string::npos || Text.size() < m + 5) return;
  int k = Code2ToInt(Text.substr(m + 3, 2));
  std::string moves;
  Board->MovesFromCode(k, moves);
  if (moves.empty()) return;
  // Only to the one who asked, whatever id the text names.
  SendUserMessage(0, Sender, ">M<" + moves + "\\#>B<");
}

void TBBS2Bax::ApplyMoves(int, const std::string& Text) {
  Ran("ApplyMoves");
  size_t m = Text.find(">M<");
  if (m == std::string::npos || Text.size() < m + 5 || IsPlaying()) return;
  // Only the answer to this client's own request, for the count it asked from.
  if (MovesAsked < 0 || MovesAsked != Board->GetMoveCount()) return;
  MovesAsked = -1;
  int n = Code2ToInt(Text.substr(m + 3, 2));
  std::string pairs = Text.substr(m + 5);
  if (n <= 0 || pairs.size() < size_t(2 * n)) return;
  for (int i = 0; i < n && GameWindowOpen; ++i) {
    int x = LetterToInt(pairs.substr(2 * i, 1)), y = LetterToInt(pairs.substr(2 * i + 1, 1));
    if (x < 0 || x > 19 || y < 0 || y > 19) return;
    if (x == 0) {
      Board->MakePass();
      ShowNotify(Kr("수순 넘김 하였습니다."), 1000);
    } else {
      Board->MakeMove(x, y);
    }
  }
}

}  // namespace bax
