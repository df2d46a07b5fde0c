// The game window's record: loading a record file, its steps and the
// navigation, the one-line text for review participants, the shared-review
// position, the window board's events and the territory display.
#include <QDir>
#include <QFileInfo>

#include "engine/codes.h"
#include "engine/estimator.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/gwtext.h"
#include "gamewindow/zibgoinfo.h"
#include "platform/codec.h"

namespace bax {

namespace {

std::string PointText(int X, int Y) { return std::to_string(Y) + " " + std::string(1, static_cast<char>(X + 64)); }

// A header field names the player: "nick(id)" alone or followed by a blank and the level.
bool NamesPlayer(const std::string& field, const std::string& player) {
  if (player.empty()) return false;
  return field == player || (field.size() > player.size() && field.compare(0, player.size(), player) == 0 &&
                             field[player.size()] == ' ');
}

}  // namespace

std::string TBaxGoMainForm::RecordPath() {
  const QString name = platform::Cp949ToUnicode(RecordFileName);
  if (QDir::isAbsolutePath(name)) return platform::Cp949ToLocalPath(RecordFileName);
  return QDir(platform::Cp949ToUnicode(CriticalInfo.gibodir)).filePath(name).toLocal8Bit().toStdString();
}

int TBaxGoMainForm::CursorNumber() const {
  if (!RecordList || RecordList->Current == RecordList->Head) return 0;
  return RecordList->Current->Seq;
}

void TBaxGoMainForm::PlayRecordMove(int Col, int Row) {
  if (Col == 0 && Row == 0)
    Board.MakePass();
  else if (Col > 0 && Row > 0)
    Board.MakeMove(Col, Row);
}

void TBaxGoMainForm::PlayRecordNode(const TGoNode* Node, int Col, int Row) {
  const int before = Board.GetMoveCount();
  PlayRecordMove(Col, Row);
  if (Board.GetMoveCount() > before)
    played_.insert(Node);
  else
    played_.erase(Node);
}

void TBaxGoMainForm::LeaveMoveNode(const TGoNode* Node) {
  if (!Node || Node->Kind != kMoveNode || played_.erase(Node) == 0) return;
  Board.TakeBackMove();
}

// Takes moves back until the board shows Count moves. A record move the board
// refused was never played, so nothing is taken back for it.
void TBaxGoMainForm::TakeBackTo(int Count) {
  while (Board.GetMoveCount() > Count) {
    const int before = Board.GetMoveCount();
    Board.TakeBackMove();
    if (Board.GetMoveCount() == before) return;
  }
}

void TBaxGoMainForm::LoadRecordFile(const std::string& PlayerText, bool ViewOnly) {
  RecordList = std::make_unique<TGiboList>();
  played_.clear();
  RecordChanged = false;
  if (!ViewOnly) {
    // Peers see the name: only the bare file name goes out.
    RecordName = platform::UnicodeToCp949(QFileInfo(platform::Cp949ToUnicode(RecordFileName)).fileName());
    LastSentSeq = 0;
    Synchronous = true;
  }
  RecordList->ReadFile(RecordPath(), kLoaderDropsUpTo);
  RecordList->Current = RecordList->Head;
  std::string data = RecordList->Head->Data;
  std::string fields[6];
  for (std::string& f : fields) SplitField(data, f);
  if (!ViewOnly) {
    if (ReviewLeader && SendReviewStart) SendReviewStart();
    MayLeadReview = ReviewLeader || NamesPlayer(fields[0], PlayerText) || NamesPlayer(fields[1], PlayerText);
  }
  const TRecordMethod method = ParseMethodCode(NormalizeMethodCode(fields[2]));
  TGoInfo info;
  info.RowCount = 8;
  info.BPlayer = fields[0];
  info.WPlayer = fields[1];
  info.Method = MethodText(method);
  info.nBSDied = "0";
  info.nWSDied = "0";
  info.PResult = fields[5];
  info.PlayDate = fields[3];
  info.PlayName = fields[4];
  // Each of the panel's rows is drawn once, as it ends up: the record's fields
  // reset and set them several times over.
  GameInfo->BeginUpdate();
  struct Batch {
    TZibGoInfo* info;
    ~Batch() { info->EndUpdate(); }
  } batch{GameInfo};
  GameInfo->SetGoInfo(info);
  TBoardState empty;
  InitBoardState(empty);
  Board.LoadState(empty);
  TNumbering cleared;
  InitNumbering(cleared);
  Board.SetNumbering(cleared);
  Board.SetHandicap(method.Handicap, false);
  GoPaintBox->SetStones(Board.Points);
  SetLayout(ViewOnly ? TButtonLayout::RecordView : TButtonLayout::Review);
  GameInfo->SetNowSeq("0");
  GameInfo->SetNowPut(PointText(0, 0));
  GameInfo->SetNowTurn(GwText(Board.GetTurn() == TStone::White ? "백" : "흑"));
}

void TBaxGoMainForm::RecordToServerText(std::string& Text) const {
  Text.clear();
  if (!RecordList) return;
  std::string moves;
  int count = 0;
  for (const TGoNode* n = RecordList->Head->Next; n != RecordList->Head; n = n->Next) {
    if (n->Kind != kMoveNode) continue;
    moves += n->Data.substr(0, 3);
    ++count;
  }
  // The count is of the moves that follow, whatever the last node's number.
  Text = RecordList->Head->Data + "\\!" + IntToCode2(count) + moves;
}

void TBaxGoMainForm::ReviewSync() {
  if (Mode != TWindowMode::Review || !Synchronous || !MayLeadReview || !RecordList) return;
  const int n = CursorNumber();
  if (n == LastSentSeq) return;
  LastSentSeq = n;
  if (OnSendText) OnSendText(this, TSendKind::ReviewPosition, IntToCode2(n));
}

void TBaxGoMainForm::ReviewGoTo(int N) {
  if (Mode != TWindowMode::Review || !Synchronous || !RecordList || N == CursorNumber()) return;
  TGiboList& r = *RecordList;
  while (CursorNumber() < N && r.Current->Next != r.Head) {
    r.Current = r.Current->Next;
    if (r.Current->Kind == kMoveNode && r.Current->Data.size() >= 3)
      PlayRecordNode(r.Current, r.Current->Data[1] - 'A', r.Current->Data[2] - 'A');
  }
  while (r.Current != r.Head->Next && r.Current != r.Head &&
         (CursorNumber() > N || (r.Current->Kind == kCommentaryNode && CursorNumber() == N))) {
    LeaveMoveNode(r.Current);
    r.Current = r.Current->Prev;
  }
}

namespace {

// A node the record steps stop on: a move, or a commentary that can be shown.
// Any other node (a commentary numbered 0, a second header ...) is passed over,
// so the steps go as in the same record without it.
bool StepStop(const TGoNode* n) {
  if (n->Kind == kMoveNode) return true;
  return TBaxGoMainForm::CommentaryShowable(IntToCode2(n->Seq) + n->Data);
}

}  // namespace

void TBaxGoMainForm::StepForward() {
  if (!RecordList) return;
  TGiboList& r = *RecordList;
  // Where the step ends; without a stop ahead, nothing moves.
  const TGoNode* target = r.Current;
  do {
    if (target->Next == r.Head) return;
    target = target->Next;
  } while (!StepStop(target));
  r.Current = target->Prev;
  if (!r.StepForward()) return;
  if (r.StepKind == kMoveNode) {
    PlayRecordNode(r.Current, r.Col, r.Row);
  } else {
    TBoardState now;
    Board.SaveState(now);
    EnterMode(TWindowMode::ViewingCommentary, now);
    ShowCommentary(r.StepText);
  }
}

void TBaxGoMainForm::StepBack() {
  if (!RecordList) return;
  TGiboList& r = *RecordList;
  const TGoNode* target = r.Current;
  do {
    if (target == r.Head || target->Prev == r.Head) return;
    target = target->Prev;
  } while (!StepStop(target));
  // The move the cursor leaves goes, also onto a commentary: one numbered n
  // shows the position of n moves.
  LeaveMoveNode(r.Current);
  r.Current = const_cast<TGoNode*>(target);
  if (target->Kind != kMoveNode) {
    TBoardState now;
    Board.SaveState(now);
    EnterMode(TWindowMode::ViewingCommentary, now);
    ShowCommentary(IntToCode2(target->Seq) + target->Data);
  }
}

void TBaxGoMainForm::ForwardMoves(int N) {
  for (int i = 0; i < N && RecordList && RecordList->NextMove(); ++i)
    PlayRecordNode(RecordList->Current, RecordList->Col, RecordList->Row);
}

void TBaxGoMainForm::BackMoves(int N) {
  // Only the move the cursor leaves is taken back: from a commentary numbered n
  // the cursor lands on move n, which stays on the board.
  for (int i = 0; i < N && RecordList; ++i) {
    TGoNode* left = RecordList->Current;
    if (!RecordList->PrevMove()) {
      RecordList->Current = left;  // no earlier move: the cursor stays
      return;
    }
    LeaveMoveNode(left);
  }
}

void TBaxGoMainForm::Navigate(TNavigation Code) {
  GameInfo->BeginUpdate();
  NavigateSteps(Code);
  GameInfo->EndUpdate();
  // Back at the game's own position: the study ends as its button ends it.
  if (Mode == TWindowMode::Study && Board.GetMoveCount() >= Board.GetRedoLimit())
    StudyCommand(5, TWindowCommand::WatchState);
  ReviewSync();
}

void TBaxGoMainForm::NavigateSteps(TNavigation Code) {
  using N = TNavigation;
  const int n = StepCount;
  if ((Mode == TWindowMode::RecordView || Mode == TWindowMode::Review) && RecordList) {
    TGiboList& r = *RecordList;
    // Every loop ends once a step no longer moves the cursor.
    auto moved = [&](auto step) {
      const TGoNode* before = r.Current;
      step();
      return r.Current != before;
    };
    switch (Code) {
      case N::First:
        // A commentary numbered below 1 may end the record: the steps go on
        // from it as from any commentary.
        while ((CursorNumber() > 1 || r.Current->Kind == kCommentaryNode) && moved([&] { BackMoves(n); })) {
        }
        break;
      case N::BackSteps: BackMoves(n); break;
      case N::BackOne: StepBack(); break;
      case N::ForwardOne: StepForward(); break;
      case N::ForwardSteps: ForwardMoves(n); break;
      case N::Last:
        while (r.Current->Next != r.Head && moved([&] { ForwardMoves(n); })) {
        }
        break;
      default: break;
    }
  } else {
    auto takeBack = [&] {
      const int before = Board.GetMoveCount();
      Board.TakeBackMove();
      return Board.GetMoveCount() != before;
    };
    switch (Code) {
      case N::First:
        while (Board.GetMoveCount() > 0 && takeBack()) {
        }
        break;
      case N::BackSteps:
        for (int i = 0; i < n; ++i) takeBack();
        break;
      case N::BackOne: takeBack(); break;
      case N::ForwardOne: Board.RedoMove(); break;
      case N::ForwardSteps:
        for (int i = 0; i < n; ++i) Board.RedoMove();
        break;
      case N::Last:
        while (Board.RedoMove()) {
        }
        break;
      default: break;
    }
  }
}

void TBaxGoMainForm::BoardPointChanged(TGoBoard*, int X, int Y, int Mark, TStone Stone) {
  GoPaintBox->PutStone(Stone, X, Y, Mark);
}

void TBaxGoMainForm::BoardMoved(TGoBoard*, TMoveInfo& Info, bool) {
  GameInfo->SetNowSeq(std::to_string(Info.MoveCount));
  GameInfo->SetNowPut(PointText(Info.X, Info.Y));
  GameInfo->SetNowTurn(GwText(Info.SideToMove == TStone::Black ? "흑" : "백"));
  GameInfo->SetnBSDied(std::to_string(Info.WhiteCaptures));
  GameInfo->SetnWSDied(std::to_string(Info.BlackCaptures));
  // The clocks are the live game's: only its own moves switch them, never a
  // record, commentary or study stepped on this board.
}

void TBaxGoMainForm::AnalyseTerritory() {
  TPointGrid stones;
  GoPaintBox->GetStones(stones);
  TCharBoard board;
  for (int row = 1; row <= kBoardSize; ++row)
    for (int col = 1; col <= kBoardSize; ++col) {
      const TStone s = stones[row - 1][col - 1];
      board(row, col) = s == TStone::Black ? 'B' : s == TStone::White ? 'W' : '-';
    }
  ResetEstimator();
  EstimateTerritory(board, Board.GetTurn() == TStone::Black ? 'B' : 'W');
  TMarkGrid map{};
  for (int row = 1; row <= kBoardSize; ++row)
    for (int col = 1; col <= kBoardSize; ++col) {
      int v = TerritoryMap(row, col);
      const char s = board(row, col);
      if ((s == 'B' && v > 0) || (s == 'W' && v < 0)) v = 0;  // living stones are not counted
      map[row - 1][col - 1] = v;
    }
  int bs = 0, bh = 0, ws = 0, wh = 0;
  GoPaintBox->ShowCount(bs, bh, ws, wh, map);
  char text[160];
  std::snprintf(text, sizeof text, GwText("흑(%d:%d)   백(%d:%d)").c_str(), WSDiedCount + bs, bh, BSDiedCount + ws, wh);
  // Inside this window, at the chat view's corner: beside the counted board,
  // never over it.
  if (!CNotifyForm) CreateNoticeDialogs();
  CNotifyForm->ShowInside(this, ChatCorner());
  ShowCNotify(text, platform::Keyboard::Take);
  GoPaintBox->HideCount();
}

}  // namespace bax
