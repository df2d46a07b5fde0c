// Commentaries: writing one (mode 1) with a variation, letters and a text,
// viewing one (mode 2), showing a recorded or received one, keeping a live game's
// commentaries until its record is written, and the record print command.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/commentaryforms.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/helplist.h"
#include "gamewindow/printrecord.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "gamewindow/errortext.h"

namespace bax {
namespace {

void ClosePalette() {
  delete MarkerForm;
  MarkerForm = nullptr;
}

// The editor's paragraphs, as the body's text takes them.
std::vector<std::string> EditorLines(const QTextEdit& edit) {
  std::vector<std::string> lines;
  for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
    lines.push_back(platform::UnicodeToCp949(b.text()));
  return lines;
}

}  // namespace

void TBaxGoMainForm::CommentaryWriteCommand(int, int Command) {
  switch (Command) {
    case 9: Board.MakePass(); break;
    case 15: {
      MarkerActive = true;
      ClosePalette();
      MarkerForm = new TMarkerForm(this);
      int x = 0, y = 0;
      ChatOrigin(x, y);
      MarkerForm->move(x, y);
      MarkerForm->show();
      break;
    }
    case 16:
      MarkerActive = false;
      ClosePalette();
      GoEdit->setFocus();
      break;
    case 17:
      ClosePalette();
      MarkerActive = false;
      VariationStart = Board.BaseMove;
      LeaveSubMode();
      GoPaintBox->ClearLetterMarks();
      break;
    case 18: FinishCommentary(); break;
    default: break;
  }
}

void TBaxGoMainForm::FinishCommentary() {
  bool keep = true;
  if (EnvSetInfo.sendvhelp && (PrevMode == 0 || PrevMode == 8)) {
    keep = AskSendCommentary(this);
    // The question runs a nested loop: the game may have ended the writing.
    if (Mode != 1) return;
  }
  ClosePalette();
  MarkerActive = false;
  if (!keep) {
    VariationStart = Board.BaseMove;
    LeaveSubMode();
    GoPaintBox->ClearLetterMarks();
    return;
  }
  std::string moves, marks;
  Board.RecentMovesCode(moves);
  GoPaintBox->TakeLetterMarks(marks);
  const std::string body = moves + "\\#" + marks + "\\#" + CommentaryText(EditorLines(*GoEdit), MyNick);
  switch (PrevMode) {
    case 0:
    case 8:
      HelpListInstance->Add(GameKey + "VH" + body);
      if (OnSendText) OnSendText(this, 1, body);
      break;
    case 3:
    case 5:
      if (RecordList) {
        RecordList->AddLine("VH" + body);
        RecordChanged = true;
      }
      if (PrevMode == 5 && OnSendText) OnSendText(this, 2, RecordName + "\\#" + body);
      break;
    default: break;
  }
  VariationStart = Board.BaseMove;
  LeaveSubMode();
}

void TBaxGoMainForm::StoreShownCommentary() {
  if (!CommentaryPending) return;
  if ((PrevMode == 3 || PrevMode == 5) && RecordList) {
    RecordList->AddLine("VH" + LastCommentary);
    RecordChanged = true;
  } else {
    HelpListInstance->Add(GameKey + "VH" + LastCommentary);
  }
  CommentaryPending = false;
}

void TBaxGoMainForm::CommentaryViewCommand(int, int Command) {
  switch (Command) {
    case 20:
      ExtendCommentary = true;
      StoreShownCommentary();
      LeaveSubMode();
      break;
    case 21: {
      // Only a commentary of the record is deleted, the one shown; one received
      // in a review is not in the list.
      TGoNode* shown = nullptr;
      if (RecordList && !CommentaryPending && RecordList->Current->Kind == kCommentaryNode &&
          IntToCode2(RecordList->Current->Seq) + RecordList->Current->Data == LastCommentary)
        shown = RecordList->Current;
      LeaveSubMode();
      if (shown && (Mode == 3 || Mode == 5) && RecordList) {
        TGoNode* before = shown->Prev;
        RecordList->Current = shown;
        RecordList->DeleteCurrent();
        RecordList->Current = before;
        RecordChanged = true;
      }
      break;
    }
    case 22:
      StoreShownCommentary();
      LeaveSubMode();
      break;
    default: break;
  }
  if (Mode != 2) GoPaintBox->ClearLetterMarks();
}

void TBaxGoMainForm::PlaceLetterMark(int X, int Y) {
  GoPaintBox->DrawMark(X, Y, 600 + bax::MarkerLetter, true);
  if (MarkerForm) MarkerForm->Advance();
}

bool TBaxGoMainForm::ShowCommentary(const std::string& Body) {
  LastCommentary = Body;
  if (Body.size() <= 3) return false;
  std::string rest = Body, field, moves;
  TakePrefix(2, rest, field);
  const int v = Code2ToInt(field);
  TakePrefix(2, rest, field);
  const int k = Code2ToInt(field);
  SplitField(rest, moves);
  // A commentary is about a move from 1 on, and its moves field holds k pairs.
  if (v < 1 || k < 0 || moves.size() != static_cast<size_t>(2) * k) return false;
  VariationStart = v;
  VariationEnd = v + k - 2;
  while (Board.GetMoveCount() >= v) {
    const int before = Board.GetMoveCount();
    Board.TakeBackMove();
    if (Board.GetMoveCount() == before) break;  // the empty board
  }
  if ((PrevMode == 3 || PrevMode == 5) && RecordList) {
    for (int i = Board.GetMoveCount() + 1; i <= v - 1; ++i) {
      if (!RecordList->FindMove(i)) continue;
      if (RecordList->Col == 0 && RecordList->Row == 0)
        Board.MakePass();
      else
        Board.MakeMove(RecordList->Col, RecordList->Row);
    }
  }
  TNumbering n;
  n.StartNumber = 0;
  n.BaseMove = v;
  n.ShowNumbers = 1;
  Board.SetNumbering(n);
  for (int p = 1; p < k; ++p) {
    const int c = LetterToInt(std::string_view(moves).substr(2 * p, 1));
    const int r = LetterToInt(std::string_view(moves).substr(2 * p + 1, 1));
    if (c == 0 && r == 0)
      Board.MakePass();
    else if (c > 0 && r > 0)
      Board.MakeMove(c, r);
  }
  if (rest.size() <= 3) return false;
  std::string marks;
  TakePrefix(2, rest, field);
  const int m = Code2ToInt(field);
  SplitField(rest, marks);
  if (m < 0 || marks.size() != static_cast<size_t>(4) * m) return false;
  for (size_t at = 0; at + 4 <= marks.size(); at += 4) {
    const std::string_view g = std::string_view(marks).substr(at, 4);
    const int c = LetterToInt(g.substr(0, 1)), r = LetterToInt(g.substr(1, 1));
    const int mark = Code2ToInt(g.substr(2, 2));
    // Marks come from other clients and files: letters only, on the board.
    if (TGoBoard::InBoard(c, r) && mark >= 600 && mark <= 625) GoPaintBox->DrawMark(c, r, mark, true);
  }
  QTextCursor cursor(GoEdit->document());
  cursor.movePosition(QTextCursor::End);
  if (!GoEdit->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(platform::Cp949ToUnicode(MarksToLineBreaks(rest)).remove(QLatin1Char('\r')));
  if (Mode == 2) GoEdit->setReadOnly(true);
  if (EnvSetInfo.recvvhelp && PrevMode == 0) NoticeCommentaryShown(this);
  return true;
}

// A failure ends in the error box here, as the window's other file writes do:
// nothing is thrown back into the caller's packet or button handler.
void TBaxGoMainForm::MergePendingCommentary(const std::string& Key) {
  try {
    MergeHelpList(*HelpListInstance, Key, RecordPath());
  } catch (const std::exception& e) {
    platform::CurrentUi().ShowError(ErrorText(e));
  }
}

void TBaxGoMainForm::PrintRecord(int Handicap, TGiboList* Record) {
  TPrintSource source;
  source.Handicap = Handicap;
  source.List = Record;
  source.Owner = this;
  source.SetStatusText = [this](const std::string& text) { MainSB->SetText(0, text); };
  try {
    bax::PrintRecord(source);
  } catch (const std::exception& e) {
    platform::CurrentUi().ShowError(ErrorText(e));
  }
}

}  // namespace bax
