// Record transfer: a live game (or a review record) travels as at most three
// ">C<" ... ">D<" parts, collected in Transfer. A late watcher gets the game from
// Black; a resumed game opens on the opponent from the resumer's parts. Also the
// record view and the leader's side of a shared review's opening.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/codes.h"
#include "engine/cp949.h"
#include "engine/gibo.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamechannel/bbs2bax.h"
#include "gamechannel/recorddialog.h"
#include "gamechannel/senderrules.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "gamewindow/errortext.h"

#include <stdexcept>

namespace bax {
namespace {

constexpr size_t kPartSize = 900;
constexpr int kMaxParts = 3;

struct TPart {
  std::string Name;
  int I = 0, N = 0;
  std::string Chunk;
};

bool IsCapitals3(const std::string& s) {
  if (s.size() != 3) return false;
  for (char c : s)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// Name "\#" part letter, total letter "\#" chunk, between the markers. A part
// outside 1 .. total, a total outside 1 .. 3, a chunk over 900 letters or a name
// that is neither a game id nor "GSI" is no part.
bool ParsePart(const std::string& Text, TPart& P) {
  size_t a = Text.find(">C<");
  if (a == std::string::npos) return false;
  size_t b = Text.find(">D<", a + 3);
  if (b == std::string::npos) return false;
  std::string rest = Text.substr(a + 3, b - a - 3), counts;
  SplitField(rest, P.Name);
  SplitField(rest, counts);
  if (counts.size() != 2) return false;
  P.I = counts[0] - 65;
  P.N = counts[1] - 65;
  P.Chunk = rest;
  if (P.N < 1 || P.N > kMaxParts || P.I < 1 || P.I > P.N || P.Chunk.size() > kPartSize) return false;
  return P.Name == "GSI" || IsCapitals3(P.Name);
}

}  // namespace

std::vector<std::string> TBBS2Bax::TransferLines(const std::string& Name, const std::string& Text) {
  std::string t = Text.substr(0, kPartSize * kMaxParts);
  int n = t.size() <= kPartSize ? 1 : t.size() <= 2 * kPartSize ? 2 : 3;
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i)
    out.push_back(">C<" + Name + "\\#" + char(65 + i) + char(65 + n) + "\\#" + t.substr((i - 1) * kPartSize, kPartSize) +
                  ">D<");
  return out;
}

void TBBS2Bax::SendGameToUser(int UserIndex) {
  Ran("SendGameToUser");
  if (!IsBlackPlayer() || !SendUserMessage) return;
  for (const std::string& line : TransferLines(NowInfo.GameId, RecordString())) SendUserMessage(0, UserIndex, line);
}

uint32_t TBBS2Bax::ChunkFacts(int Sender, const std::string& Text) const {
  TPart p;
  if (!ParsePart(Text, p)) return 0;
  std::string sid = SenderId(Sender);
  const uint32_t base = BaseFacts(Sender, NowInfo, false);
  if (sid.empty() || (base & (sfMember | sfOther)) != (sfMember | sfOther)) return 0;
  // A part after the first continues its sender's own transfer only.
  if (p.I > 1) return Sender == Transfer.From ? uint32_t(sfNamedPlayer) : 0u;
  if (p.Name == "GSI") {
    // A review record only while this client asked for one, from the leader it
    // asked, whom the server reports as leading a review.
    if (ReviewRequestPending() && (base & sfReviewer) && Sender == ReviewFrom) return sfNamedPlayer;
    Refused(">C<GSI", Sender);
    return 0;
  }
  // A game names its sender as Black or White; one that names the local user
  // comes from the other player it names.
  std::string rest = p.Chunk, black, white;
  SplitField(rest, black);
  SplitField(rest, white);
  if (black.empty() || white.empty() || black == white || sid == MyId) return 0;
  if (sid != black && sid != white) return 0;
  // A game of the local user's own is a resumed one: only the game this client
  // keeps suspended with that player, so no one can start a game on it unasked.
  // Anyone else's game opens only as one the server reports running here
  // between the two players named, so no member can show a game of his own.
  // The other player may resume one this client holds no copy of (it
  // crashed before writing one) while the server reports him asking for a game.
  const bool mine = black == MyId || white == MyId;
  const bool ok = mine ? KeepsSuspended(black + white + ".tmp", p.Name) || AskedLately(Sender)
                       : ServerReportsGame(black, white);
  if (!ok) Refused(">C<" + p.Name, Sender);
  return ok ? uint32_t(sfNamedPlayer) : 0u;
}

bool TBBS2Bax::ServerReportsGame(const std::string& BlackId, const std::string& WhiteId) const {
  const TCManager* m = LobbyManager;
  if (!m || !m->IsRoom(m->OwnRoom) || m->OwnRoom == 0) return false;
  int b = -1, w = -1;
  for (int u : m->RoomMembers(m->OwnRoom)) {
    if (m->Users[u].UserId == BlackId) b = u;
    if (m->Users[u].UserId == WhiteId) w = u;
  }
  if (b < 0 || w < 0) return false;
  // Players of a game; a simultaneous-games host keeps its own state.
  auto inGame = [m](int u) { return m->Users[u].PlayState == 190 || m->Users[u].PlayState == 200; };
  if (!inGame(b) || !inGame(w)) return false;
  const TSlotNode& room = m->Rooms[m->OwnRoom];
  if (room.State == kRoomGame) return (room.Player1 == b && room.Player2 == w) || (room.Player1 == w && room.Player2 == b);
  return room.State == kRoomMulti;
}

bool TBBS2Bax::KeepsSuspended(const std::string& FileName, const std::string& GameId) const {
  std::string path = RecordPath(FileName);
  if (path.empty() || !QFile::exists(platform::Cp949ToUnicode(path))) return false;
  try {
    std::vector<std::string> lines = ReadRecordLines(platform::Cp949ToLocalPath(path));
    std::string rest = lines.empty() ? std::string() : lines[0], gid;
    SplitField(rest, gid);
    return !gid.empty() && gid == GameId;
  } catch (const TRecordFileError&) {
    return false;
  }
}

void TBBS2Bax::ReceiveChunk(int Sender, const std::string& Text) {
  Ran("ReceiveChunk");
  if (!LobbyManager || LobbyManager->OwnRoom == 0 || AwaitingGameAnswer || GameWindowOpen) return;
  TPart p;
  // What is not a part, or not its sender's to send, leaves the transfer as it is.
  if (!ParsePart(Text, p) || !(ChunkFacts(Sender, Text) & sfNamedPlayer)) return;
  if (p.I == 1) {
    Transfer = TGPInfo{p.Name, 1, p.N, p.Chunk};
    Transfer.From = Sender;
  } else if (p.Name == Transfer.Name && p.I == Transfer.Cur + 1 && p.N == Transfer.Total) {
    Transfer.Cur = p.I;
    Transfer.Data += p.Chunk;
  } else {
    Transfer = TGPInfo{};
    return;
  }
  if (Transfer.Cur != Transfer.Total || GameMode != 6) return;
  if (Transfer.Name == "GSI")
    ReviewRecordArrived();
  else
    GameRecordArrived();
}

void TBBS2Bax::GameRecordArrived() {
  Ran("GameRecordArrived");
  std::string name = Transfer.Name, data = Transfer.Data;
  Transfer = TGPInfo{};
  NowInfo = TNowInfo{};
  NowInfo.Filled = 1;
  Seq = 0;
  Pending.clear();
  LastAccepted.clear();
  OpenGameWindow(0);
  NowInfo.GameId = name;
  if (EndedGame.GameId == name) EndedGame = TEndedGame{};  // the game goes on: its end is past
  LoadRecordString(data);
  if (IsPlaying()) {
    // A resumed game: the opponent plays on without a question. A suspended
    // copy of it here goes once the resumer is heard in the game.
    if (KeepsSuspended(NowInfo.BlackId + NowInfo.WhiteId + ".tmp", NowInfo.GameId))
      KeepUntilResumed(NowInfo.BlackId + NowInfo.WhiteId + ".tmp");
    AskedAt.clear();
    RequestSender = NowInfo.BlackId == MyId ? NowInfo.WhiteId : NowInfo.BlackId;
    GoForm->SetLayout(TButtonLayout::Player);
    UpdateTurnState();
    OnTheMoveAtStart();
    if (SetLastPartner) SetLastPartner(NowInfo.BlackId, NowInfo.WhiteId);
  } else {
    GoForm->SetLayout(TButtonLayout::Watcher);
  }
}

bool TBBS2Bax::LoadWindowRecord(const std::string& PlayerText, bool ViewOnly) {
  try {
    GoForm->LoadRecordFile(PlayerText, ViewOnly);
    return true;
  } catch (const std::exception& e) {
    CloseGame();
    platform::CurrentUi().ShowError(ErrorText(e));
    return false;
  }
}

void TBBS2Bax::OpenRecordFile(const std::string& FileName) {
  if (FileName.empty()) return;
  OpenGameWindow(3);
  // An absolute path stays as it is; peers only ever see the bare name.
  RecordFileName = FileName;
  TBoardState empty;
  InitBoardState(empty);
  GoForm->EnterMode(TWindowMode::RecordView, empty);
  LoadWindowRecord(MyId, true);
}

void TBBS2Bax::ViewRecord() {
  if (GameWindowOpen) return;
  std::string chosen = ChooseRecordFile(Kr("기보 보기"));
  if (chosen.empty()) return;
  OpenRecordFile(chosen);
}

}  // namespace bax
