// Commentaries: writing one (mode 1) with a variation, letters and a text,
// viewing one (mode 2), showing a recorded or received one, keeping a live game's
// commentaries until its record is written, and the record print command.
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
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

// The editor's paragraphs, as the body's text takes them: a pasted control
// character is no text and goes to nobody.
std::vector<std::string> EditorLines(const QTextEdit& edit) {
  std::vector<std::string> lines;
  for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
    lines.push_back(platform::UnicodeToCp949(WithoutControlCharacters(b.text(), true)));
  return lines;
}

}  // namespace

using C = TWindowCommand;
using M = TWindowMode;

void TBaxGoMainForm::CommentaryWriteCommand(int, TWindowCommand Command) {
  switch (Command) {
    case C::Pass: Board.MakePass(); break;
    case C::MarkLetters: {
      MarkerActive = true;
      ClosePalette();
      MarkerForm = new TMarkerForm(this);
      int x = 0, y = 0;
      ChatOrigin(x, y);
      MarkerForm->move(x, y);
      MarkerForm->show();
      break;
    }
    case C::EndLetters:
      MarkerActive = false;
      ClosePalette();
      GoEdit->setFocus();
      break;
    case C::CancelWriting:
      ClosePalette();
      MarkerActive = false;
      VariationStart = Board.BaseMove;
      LeaveSubMode();
      GoPaintBox->ClearLetterMarks();
      break;
    case C::FinishWriting: FinishCommentary(); break;
    default: break;
  }
}

void TBaxGoMainForm::FinishCommentary() {
  bool keep = true;
  if (EnvSetInfo.sendvhelp && (PrevMode == M::Live || PrevMode == M::Study)) {
    keep = AskSendCommentary(this);
    // The question runs a nested loop: the game may have ended the writing.
    if (Mode != M::WritingCommentary) return;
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
  // Written while not logged in, it is signed with the profile's nickname.
  const std::string& signer = MyNick.empty() ? LoginInfo.nickname : MyNick;
  const std::string body = moves + "\\#" + marks + "\\#" + CommentaryText(EditorLines(*GoEdit), signer);
  switch (PrevMode) {
    case M::Live:
    case M::Study:
      HelpListInstance->Add(GameKey + "VH" + body);
      if (OnSendText) OnSendText(this, TSendKind::Commentary, body);
      break;
    case M::RecordView:
    case M::Review:
      if (RecordList) {
        RecordList->AddLine("VH" + body);
        RecordChanged = true;
      }
      if (PrevMode == M::Review && OnSendText) OnSendText(this, TSendKind::ReviewCommentary, RecordName + "\\#" + body);
      break;
    case M::WritingCommentary:
    case M::ViewingCommentary: break;
  }
  VariationStart = Board.BaseMove;
  LeaveSubMode();
}

void TBaxGoMainForm::StoreShownCommentary() {
  if (!CommentaryPending) return;
  if ((PrevMode == M::RecordView || PrevMode == M::Review) && RecordList) {
    RecordList->AddLine("VH" + LastCommentary);
    RecordChanged = true;
  } else {
    HelpListInstance->Add(GameKey + "VH" + LastCommentary);
  }
  CommentaryPending = false;
}

void TBaxGoMainForm::CommentaryViewCommand(int, TWindowCommand Command) {
  switch (Command) {
    case C::ExtendCommentary:
      ExtendCommentary = true;
      StoreShownCommentary();
      LeaveSubMode();
      break;
    case C::DeleteCommentary: {
      // Only a commentary of the record is deleted, the one shown; one received
      // in a review is not in the list.
      TGoNode* shown = nullptr;
      if (RecordList && !CommentaryPending && RecordList->Current->Kind == kCommentaryNode &&
          IntToCode2(RecordList->Current->Seq) + RecordList->Current->Data == LastCommentary)
        shown = RecordList->Current;
      LeaveSubMode();
      if (shown && (Mode == M::RecordView || Mode == M::Review) && RecordList) {
        TGoNode* before = shown->Prev;
        RecordList->Current = shown;
        RecordList->DeleteCurrent();
        RecordList->Current = before;
        RecordChanged = true;
      }
      break;
    }
    case C::EndView:
      StoreShownCommentary();
      LeaveSubMode();
      break;
    default: break;
  }
  // Extending reopened the commentary for writing with its letters in place:
  // they stay, to be saved with the extended one.
  if (Mode != M::ViewingCommentary && Mode != M::WritingCommentary) GoPaintBox->ClearLetterMarks();
}

void TBaxGoMainForm::PlaceLetterMark(int X, int Y) {
  GoPaintBox->DrawMark(X, Y, 600 + bax::MarkerLetter, true);
  if (MarkerForm) MarkerForm->Advance();
}

namespace {

// A commentary body taken apart: the variation's first move V, its k move pairs,
// the letter groups and the text.
struct TCommentaryParts {
  int V = 0, K = 0;
  std::string Moves, Marks, Text;
};

// Every part is checked before anything is shown: a commentary that cannot be
// shown leaves the board as it was.
bool ParseCommentary(const std::string& Body, TCommentaryParts& Out) {
  if (Body.size() <= 3) return false;
  std::string rest = Body, field;
  TakePrefix(2, rest, field);
  Out.V = Code2ToInt(field);
  TakePrefix(2, rest, field);
  Out.K = Code2ToInt(field);
  SplitField(rest, Out.Moves);
  // A commentary is about a move from 1 on, and its moves field holds k pairs.
  if (Out.V < 1 || Out.K < 0 || Out.Moves.size() != static_cast<size_t>(2) * Out.K) return false;
  if (rest.size() <= 3) return false;
  TakePrefix(2, rest, field);
  const int m = Code2ToInt(field);
  SplitField(rest, Out.Marks);
  if (m < 0 || Out.Marks.size() != static_cast<size_t>(4) * m) return false;
  Out.Text = rest;
  return true;
}

}  // namespace

bool TBaxGoMainForm::CommentaryShowable(const std::string& Body) {
  TCommentaryParts parts;
  return ParseCommentary(Body, parts);
}

void TBaxGoMainForm::AbandonCommentaryView() {
  CommentaryPending = false;
  ExtendCommentary = false;
  Mode = PrevMode;
  if (const TButtonLayout layout = LayoutOf(Mode); layout != TButtonLayout::None) SetLayout(layout);
  GoEdit->setReadOnly(false);
  ShowEditor(false);
  FocusChat();
}

bool TBaxGoMainForm::ShowCommentary(const std::string& Body) {
  LastCommentary = Body;
  TCommentaryParts parts;
  if (!ParseCommentary(Body, parts)) {
    // Opened to show this one (a peer's, or a record line): the view goes again.
    if (Mode == M::ViewingCommentary) AbandonCommentaryView();
    return false;
  }
  const int v = parts.V, k = parts.K;
  const std::string_view moves = parts.Moves, marks = parts.Marks;
  VariationStart = v;
  VariationEnd = v + k - 2;
  while (Board.GetMoveCount() >= v) {
    const int before = Board.GetMoveCount();
    Board.TakeBackMove();
    if (Board.GetMoveCount() == before) break;  // the empty board
  }
  if ((PrevMode == M::RecordView || PrevMode == M::Review) && RecordList) {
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
    const int c = LetterToInt(moves.substr(2 * p, 1));
    const int r = LetterToInt(moves.substr(2 * p + 1, 1));
    if (c == 0 && r == 0)
      Board.MakePass();
    else if (c > 0 && r > 0)
      Board.MakeMove(c, r);
  }
  for (size_t at = 0; at + 4 <= marks.size(); at += 4) {
    const std::string_view g = marks.substr(at, 4);
    const int c = LetterToInt(g.substr(0, 1)), r = LetterToInt(g.substr(1, 1));
    const int mark = Code2ToInt(g.substr(2, 2));
    // Marks come from other clients and files: letters only, on the board.
    if (TGoBoard::InBoard(c, r) && mark >= 600 && mark <= 625) GoPaintBox->DrawMark(c, r, mark, true);
  }
  QTextCursor cursor(GoEdit->document());
  cursor.movePosition(QTextCursor::End);
  if (!GoEdit->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(platform::Cp949ToUnicode(MarksToLineBreaks(parts.Text)).remove(QLatin1Char('\r')));
  if (Mode == M::ViewingCommentary) GoEdit->setReadOnly(true);
  if (EnvSetInfo.recvvhelp && PrevMode == M::Live) NoticeCommentaryShown(this);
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
  // Panel 0 is the first chat-macro key: it shows the print while it runs,
  // widened to the text, and its key again afterwards.
  source.SetStatusText = [window = QPointer<TBaxGoMainForm>(this), key = MainSB->Text(0)](const std::string& text) {
    if (!window) return;
    TBaxStatusBar& bar = *window->MainSB;
    if (text.empty()) {
      bar.SetText(0, key);
      bar.SetPanelWidth(0, 21);
    } else {
      bar.SetFittedText(0, text, TPanelFit::Text, TBaxStatusBar::kTextFrame);
    }
    bar.FitFiller();
  };
  try {
    bax::PrintRecord(source);
  } catch (const std::exception& e) {
    platform::CurrentUi().ShowError(ErrorText(e));
  }
}

}  // namespace bax
