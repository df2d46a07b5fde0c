#include "engine/codes.h"
#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "gamechannel/bbs2bax.h"
#include "waitroom/lobbytext.h"

namespace bax {

std::string TBBS2Bax::RecordString() {
  std::string code;
  Board->RecordCode(code);
  const std::string sep = "\\#";
  return NowInfo.BlackId + sep + NowInfo.WhiteId + sep + code + sep + GoForm->MainTimeCode() + sep +
         NowInfo.BlackText + sep + NowInfo.WhiteText + sep + GoForm->ClocksCode() + sep + NowInfo.KomiSide +
         NowInfo.Komi + sep;
}

void TBBS2Bax::SendGameRecord() {
  std::string text = RecordString().substr(0, 2700);
  int n = text.size() <= 900 ? 1 : text.size() <= 1800 ? 2 : 3;
  for (int i = 1; i <= n && SendChat; ++i)
    SendChat(">C<" + NowInfo.GameId + "\\#" + char(65 + i) + char(65 + n) + "\\#" + text.substr((i - 1) * 900, 900) +
             ">D<");
}

void TBBS2Bax::LoadRecordString(const std::string& Text) {
  std::string s = Text, f, code, times;
  SplitField(s, f);
  NowInfo.BlackId = std::string(CutCp949(f, 30));
  SplitField(s, f);
  NowInfo.WhiteId = std::string(CutCp949(f, 30));
  NowInfo.FileBase = NowInfo.BlackId + NowInfo.WhiteId;
  SplitField(s, code);
  if (code.empty()) return;
  NowInfo.Handicap = code.substr(0, 1);
  NowInfo.RuleText = HandicapName(LetterToInt(NowInfo.Handicap));
  FreshPanel();
  GoForm->SetPlayers(NowInfo.BlackId, NowInfo.WhiteId);
  GoForm->SetMethod(NowInfo.RuleText);
  GoForm->SetMoveNumber("0");
  if (code.size() < 4) return;
  int m = (code[1] - 65) * 100 + (code[2] - 65) * 10 + (code[3] - 65);
  // The moves come from the record code alone, and only when it holds them all.
  if (m < 0 || m > kMaxMoves || code.size() != size_t(4 + 2 * m)) return;
  ResetBoardForGame();
  Replaying = true;
  int x = 10, y = 10;
  for (int i = 1; i <= m; ++i) {
    x = code[2 * i + 2] - 65;
    y = code[2 * i + 3] - 65;
    if (x == 0)
      Board->MakePass();
    else
      Board->MakeMove(x, y);
  }
  Replaying = false;
  GoForm->SetStones(*Board);
  SplitField(s, times);
  if (times.size() >= 4) {
    GoForm->SetClock(1, Code2ToInt(times.substr(0, 2)) * 60, 30, 3);
    GoForm->SetClock(2, Code2ToInt(times.substr(2, 2)) * 60, 30, 3);
  }
  GoForm->SetPlayMode(true);
  GoForm->SetClockColors();
  SplitField(s, f);
  NowInfo.BlackText = std::string(CutCp949(f, 30));
  SplitField(s, f);
  NowInfo.WhiteText = std::string(CutCp949(f, 30));
  SplitField(s, f);
  GoForm->LoadClocks(f);
  SplitField(s, f);
  NowInfo.KomiSide = f.substr(0, 1);
  NowInfo.Komi = f.size() >= 3 ? f.substr(1, 2) : "AA";
  // The same text the players built from the request, so a late watcher and a
  // resumed game show what the players see.
  NowInfo.RuleText = BuildRuleText();
  UpdateInfoPanel();
  GoForm->SetLastPut(std::to_string(y) + " " + std::string(1, char(x + 64)));
  ShowSideToMove();
  if (m > 0) {
    bool blackNext = Board->IsTurn(TStone::Black);
    // After a pass there is no stone to mark.
    if (x > 0 && y > 0) GoForm->PutStone(x, y, LastMoveMark, blackNext ? TStone::White : TStone::Black);
  }
  // The timer first: a stopped clock ignores the side to move.
  GoForm->EnableTimer(true);
  GoForm->SetNowStone(Board->GetTurn());
}

}  // namespace bax
