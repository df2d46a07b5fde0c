// The host's table of simultaneous teaching games: a slot per game, status
// lines for the room, and "multiinfo.tmp" when the host leaves and returns.
#include <QFile>

#include <charconv>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {
namespace {

const char kMultiFile[] = "multiinfo.tmp";

}  // namespace

int TBBS2Bax::FreeMultiSlot() const {
  for (int i = 1; i <= kMaxSlots; ++i)
    if (!Slots[i].Active) return i;
  return 0;
}

void TBBS2Bax::TakeSlot() {
  // A player starting again replaces its old game.
  for (int i = 1; i <= SlotCount; ++i)
    if (Slots[i].Active && Slots[i].Info.BlackId == NowInfo.BlackId) Slots[i].Active = 0;
  int slot = FreeMultiSlot();
  if (slot == 0) return;
  TMultiPlay& s = Slots[slot];
  s = TMultiPlay{};
  s.Active = 1;
  Board->SaveState(s.BoardState);
  s.Info = NowInfo;
  s.Phase = 0;
  SlotCount = std::max(SlotCount, slot);
  CurrentSlot = slot;
}

std::string TBBS2Bax::MultiStatusLine() const {
  return Kr("   ### 흑: ") + SelfText() + " : " + Board->HandicapText() + Kr(" : 현재 ") +
         std::to_string(Board->GetMoveCount()) + Kr("수");
}

void TBBS2Bax::AnnounceMultiStatus() {
  if (!MultiHostId.empty() && IsBlackPlayer() && SendChat) SendChat(MultiStatusLine());
}

void TBBS2Bax::SendMultiStatus(int UserIndex) {
  if (!MultiHostId.empty() && IsBlackPlayer() && SendUserMessage) SendUserMessage(0, UserIndex, MultiStatusLine());
}

void TBBS2Bax::ClearMultiGames() {
  if (!LobbyManager || MultiHostId.empty() || MultiHostId != LobbyManager->OwnId) return;
  for (int i = 1; i <= SlotCount; ++i) Slots[i].Active = 0;
  CloseGame();
}

bool TBBS2Bax::WriteMultiInfo() {
  std::vector<int> active;
  for (int i = 1; i <= SlotCount; ++i)
    if (Slots[i].Active) active.push_back(i);
  if (active.empty()) return false;
  std::string text = std::to_string(active.size()) + "\r\n";
  const int current = CurrentSlot;
  for (int i : active) {
    Slots[i].Active = 0;
    NowInfo = Slots[i].Info;
    Board->LoadState(Slots[i].BoardState);
    text += NowInfo.GameId + "\\#" + RecordString() + "\r\n";
  }
  if (WriteRecordFile(kMultiFile, text)) return true;
  // Not written (the error box said so): the games stay on, with the one on
  // the board, so that leaving can be tried again.
  for (int i : active) Slots[i].Active = 1;
  const int shown = current >= 1 && current <= SlotCount && Slots[current].Active ? current : active.back();
  CurrentSlot = shown;
  NowInfo = Slots[shown].Info;
  Board->LoadState(Slots[shown].BoardState);
  GoForm->SetStones(*Board);
  UpdateInfoPanel();
  return false;
}

void TBBS2Bax::ReloadMultiGames() {
  std::string path = RecordPath(kMultiFile);
  if (path.empty() || !QFile::exists(platform::Cp949ToUnicode(path))) return;
  std::vector<std::string> lines;
  if (!ReadRecordFile(path, lines)) return;
  int count = 0;
  if (!lines.empty()) {
    const std::string& first = lines[0];
    auto r = std::from_chars(first.data(), first.data() + first.size(), count);
    if (r.ec != std::errc() || r.ptr != first.data() + first.size()) count = 0;
  }
  // At most the table's size, and no more games than lines.
  // (An empty file has no count line: nothing.)
  count = std::clamp(count, 0, std::max(0, std::min<int>(kMaxSlots, int(lines.size()) - 1)));
  for (int i = 1; i <= kMaxSlots; ++i) Slots[i] = TMultiPlay{};
  SlotCount = count;
  if (count > 0) OpenGameWindow(0);
  for (int i = 1; i <= count; ++i) {
    std::string rest = lines[size_t(i)], gid;
    SplitField(rest, gid);
    NowInfo = TNowInfo{};
    NowInfo.GameId = gid;
    LoadRecordString(rest);
    TMultiPlay& s = Slots[i];
    s.Active = 1;
    s.Phase = 0;
    Board->SaveState(s.BoardState);
    s.Info = NowInfo;
  }
  SetWaiting(true);
  MultiHostId = MyId;
  QFile::remove(platform::Cp949ToUnicode(path));
  GoForm->SetLayout(TButtonLayout::Player);
  ShowNotify(Kr("다면기 정보를 갱신 하였습니다"), 2000);
}

}  // namespace bax
