// Control messages from the chat: the chat block, the version question and the
// players' time setting. The router has checked who sent them.
#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "lobby/cmanager.h"
#include "lobby/lobbytext.h"

namespace bax {
namespace {

bool Between(const std::string& t, const char* a, const char* b, std::string& out) {
  size_t i = t.find(a);
  if (i == std::string::npos) return false;
  size_t j = t.find(b, i + 3);
  if (j == std::string::npos) return false;
  out = t.substr(i + 3, j - i - 3);
  return true;
}

std::string Nick(const std::string& text) { return text.substr(0, text.find('(')); }
bool InRoom() { return LobbyManager && LobbyManager->OwnRoom > 0; }

}  // namespace

void TBBS2Bax::ChatBlockOn(int, const std::string& Text) {
  Ran("ChatBlockOn");
  if (!InRoom()) return;
  ChatBlocker.clear();
  BlockBlack.clear();
  BlockWhite.clear();
  ChatBlocked = false;
  Between(Text, ">M<", ">Z<", ChatBlocker);
  BlockBlack = Nick(NowInfo.BlackText);
  BlockWhite = Nick(NowInfo.WhiteText);
  if (!ChatBlocker.empty() && !BlockBlack.empty() && !BlockWhite.empty()) {
    ChatBlocked = true;
    ShowNotify(Kr("대화차단: ") + ChatBlocker, 2000);
  }
}

void TBBS2Bax::ChatBlockOff(int, const std::string& Text) {
  Ran("ChatBlockOff");
  if (!InRoom()) return;
  ChatBlocker.clear();
  Between(Text, ">M<", ">R<", ChatBlocker);
  if (ChatBlocker.empty()) return;
  BlockBlack.clear();
  BlockWhite.clear();
  ChatBlocked = false;
  ShowNotify(Kr("대화허용: ") + ChatBlocker, 2000);
  ChatBlocker.clear();
}

void TBBS2Bax::AnswerVersion(int Sender, const std::string&) {
  Ran("AnswerVersion");
  // The answer goes to the one who asked; the router checked that the id named is its own.
  if (SendUserMessage) SendUserMessage(0, Sender, ">M<" + MyNick + "(" + MyId + ")" + "VeyBax Beta 1.8 c >Y<");
}

void TBBS2Bax::ApplyTimeSetting(int, const std::string& Text) {
  Ran("ApplyTimeSetting");
  if (!IsPlaying()) return;
  std::string code;
  if (!Between(Text, ">M<", ">T<", code) || code.size() != 4) return;
  for (char c : code)
    if (c < 'A' || c > 'Z') return;
  int seconds = Code2ToInt(code.substr(0, 2)), periods = Code2ToInt(code.substr(2, 2));
  if (seconds < 1 || seconds > 675 || periods < 1 || periods > 675) return;
  GoForm->SetPeriodFromCode(code);
}

}  // namespace bax
