#include "gamewindow/printrecord.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "gamewindow/errortext.h"
#include "gamewindow/kervform.h"
#include "platform/codec.h"
#include "platform/printer.h"

namespace bax {
namespace {

// Ends the job on the way out of a failure, keeping the failure that ended it.
template <class F>
void InJob(TKervForm& form, F&& body) {
  form.BeginPrint();
  try {
    body();
  } catch (...) {
    try {
      form.EndPrint();
    } catch (...) {
    }
    throw;
  }
  form.EndPrint();
}

void NewGrids(TFigureSlot& s) {
  s.BoardGrid = std::make_unique<LDispGGrid>();
  s.NotesGrid = std::make_unique<LDispGGrid>();
}

// A commentary's letters "A".."Z" on the board grid; anything else is left out.
void LayMarks(const std::string& field, int count, LDispGGrid& grid) {
  if (count < 0 || field.size() != static_cast<size_t>(4) * count) return;
  for (size_t at = 0; at + 4 <= field.size(); at += 4) {
    const std::string_view g = std::string_view(field).substr(at, 4);
    const int col = LetterToInt(g.substr(0, 1)), row = LetterToInt(g.substr(1, 1));
    const int mark = Code2ToInt(g.substr(2, 2));
    if (col < 1 || col > 19 || row < 1 || row > 19 || mark < 600 || mark > 625) continue;
    grid.SetLetter(row - 1, col - 1, static_cast<char>('A' + mark - 600));
  }
}

}  // namespace

void PrintWholeOrRange(TKervForm& Form, const TPrintMoves& Moves, int Handicap) {
  int from = 1, to = Moves.Count;
  if (Form.rbRange->isChecked()) {
    from = TKervForm::IntOf(Form.edSPos, 1);
    to = TKervForm::IntOf(Form.edEPos, Moves.Count);
  }
  LDispGGrid board, notes;
  BuildFigure(28, from, to, 0, Handicap, Moves, board, notes);
  Form.PrintScene(board, notes, from, to);
}

void PrintSplit(TKervForm& Form, const TPrintMoves& Moves, int Handicap) {
  InJob(Form, [&] {
    static constexpr int kPerPage[3] = {1, 2, 4};
    const int index = Form.cbNDiv->currentIndex();
    const int n = index >= 0 && index <= 2 ? kPerPage[index] : 4;
    // Fewer than one move a figure would never reach the end.
    const int N = std::max(1, TKervForm::IntOf(Form.edDNum, 50));
    TFigureSlots figures;
    for (int p = 0; p * n * N + 1 <= Moves.Count; ++p) {
      for (TFigureSlot& s : figures) s.Clear();
      for (int j = 1; j <= n; ++j) {
        const int f = p * n * N + 1 + (j - 1) * N;
        if (f > Moves.Count) break;
        TFigureSlot& s = figures[j - 1];
        NewGrids(s);
        BuildFigure(n == 1 ? 28 : 25, f, f + N - 1, 0, Handicap, Moves, *s.BoardGrid, *s.NotesGrid);
      }
      if (!figures[0].BoardGrid) continue;
      if (p > 0) Form.NextPage();
      Form.PrintSplitPage(n, p * n * N + 1, figures, N);
    }
  });
}

std::vector<TCommentaryLine> CommentaryLines(const TGiboList* List) {
  std::vector<TCommentaryLine> out;
  if (!List) return out;
  for (const TGoNode* node = List->Head->Next; node != List->Head; node = node->Next)
    if (node->Kind == kCommentaryNode) out.push_back({node->Seq, node->Data});
  return out;
}

void PrintAllCommentaries(TKervForm& Form, const TPrintMoves& Moves, const std::vector<TCommentaryLine>& Lines,
                          int Handicap) {
  InJob(Form, [&] {
    TFigureSlots figures;
    int filled = 0, pages = 0;
    auto page = [&] {
      if (pages > 0) Form.NextPage();
      Form.PrintReferencePage(figures);
      for (TFigureSlot& s : figures) s.Clear();
      filled = 0;
      ++pages;
    };
    for (const TCommentaryLine& line : Lines) {
      const int v = line.Seq;
      std::string body = line.Data, prefix, moves;
      TakePrefix(2, body, prefix);
      const int k = Code2ToInt(prefix);
      SplitField(body, moves);
      // A commentary is about a move of the record, and its moves field holds k pairs.
      if (v < 1 || k < 0 || moves.size() != static_cast<size_t>(2) * k) continue;
      TPrintMoves copy = Moves;
      for (int p = 1; p <= k - 1; ++p) {
        const int entry = v + p - 1;
        if (entry > kMaxPrintMoves) break;
        copy.Moves[entry] = PrintMoveFromLetters(moves[2 * p], moves[2 * p + 1]);
      }
      // A variation that runs past the record's last line is printed whole.
      copy.Count = std::max(copy.Count, std::min(v + k - 2, kMaxPrintMoves));
      TFigureSlot& s = figures[filled++];
      NewGrids(s);
      BuildFigure(25, v, v + k - 2, 1 - v, Handicap, copy, *s.BoardGrid, *s.NotesGrid);
      if (body.size() >= 4) {
        std::string count, marks;
        TakePrefix(2, body, count);
        SplitField(body, marks);
        LayMarks(marks, Code2ToInt(count), *s.BoardGrid);
      }
      s.Text = MarksToLineBreaks(body);
      s.MoveNo = v;
      if (filled == 2) page();
    }
    if (filled > 0) page();
  });
}

namespace {

// One print command, from the lookup of the printer to the spooler's answer:
// the record as it was when the command came, and where to report.
struct TPrintCommand {
  TPrintMoves Moves;
  std::string Header;
  std::vector<TCommentaryLine> Lines;
  bool HasRecord = false;
  int Handicap = 0;
  QPointer<QWidget> Owner;
  std::function<void(const std::string&)> SetStatusText;

  void Status(const std::string& text) const {
    if (SetStatusText) SetStatusText(text);
  }
  // The command is over: panel 0 and the state as before it.
  void Finish() const {
    Status(std::string());
    Printing = false;
  }
  void Fail(const QString& text) const {
    Finish();
    platform::CurrentUi().ShowError(text);
  }
  void PrinterFound(const std::shared_ptr<platform::Printer>& printer, const std::string& error) const;
  void Print(TKervForm& form) const;
};

void TPrintCommand::PrinterFound(const std::shared_ptr<platform::Printer>& printer, const std::string& error) const {
  static const std::string kPrinting = platform::Utf8ToCp949("기보 인쇄중...");
  // No printer, or the service did not answer: the box says which before any dialog.
  if (!printer) return Fail(platform::Cp949ToUnicode(error));
  try {
    {
      TKervForm form(*printer, Owner);
      form.SetRecordInfo(Moves.Count, Header);
      if (platform::CurrentUi().Exec(form, "KervForm") != platform::kMrOk) return Finish();
      Status(kPrinting);
      Print(form);
    }
    // The panel says the print is on until the queue has the job.
    printer->Submit([command = *this, printer](const platform::PrintOutcome& outcome) {
      command.Finish();
      if (outcome.kind == platform::PrintOutcome::kFailed)
        platform::CurrentUi().ShowError(platform::Cp949ToUnicode(outcome.text));
      else if (outcome.kind == platform::PrintOutcome::kHeld)
        platform::CurrentUi().ShowMessage(platform::Cp949ToUnicode(outcome.text));
    });
  } catch (const std::exception& e) {
    return Fail(ErrorText(e));
  }
}

void TPrintCommand::Print(TKervForm& form) const {
  if (form.rbSplit->isChecked())
    PrintSplit(form, Moves, Handicap);
  else if (form.rbAHelp->isChecked()) {
    if (HasRecord) PrintAllCommentaries(form, Moves, Lines, Handicap);
  } else
    PrintWholeOrRange(form, Moves, Handicap);
}

}  // namespace

void PrintRecord(const TPrintSource& Source) {
  static const std::string kBusy = platform::Utf8ToCp949("인쇄중... 잠시후에 다시 시도하세요");
  if (Printing) {
    ShowNotify(kBusy, 2000);
    return;
  }
  auto command = std::make_shared<TPrintCommand>();
  command->Moves = GetPrintMoves(Source.List);
  command->Header = GetPrintHeader(Source.List, RecordFileName);
  command->Lines = CommentaryLines(Source.List);
  command->HasRecord = Source.List != nullptr;
  command->Handicap = Source.Handicap;
  command->Owner = Source.Owner;
  command->SetStatusText = Source.SetStatusText;
  // From the command on, until the job is handed on or the command ends.
  Printing = true;
  platform::FindPrinter([command](std::shared_ptr<platform::Printer> printer, const std::string& error) {
    command->PrinterFound(printer, error);
  });
}

}  // namespace bax
