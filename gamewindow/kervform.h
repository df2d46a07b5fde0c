// The record printing dialog: printer margins and grid size in millimetres or
// printer pixels, and the print kind. Its page routines draw the figures of a
// print job on the printer it was made for.
#pragma once

#include <QDateTime>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "gamewindow/printfigure.h"
#include "platform/ui.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;

namespace platform {
class Printer;
}

namespace bax {

// One figure of a page: its grids (none for an empty slot) and, for a
// commentary, its text and move number.
struct TFigureSlot {
  std::string Text;
  int MoveNo = 0;
  std::unique_ptr<LDispGGrid> BoardGrid;
  std::unique_ptr<LDispGGrid> NotesGrid;
  void Clear() { *this = TFigureSlot(); }
};
using TFigureSlots = std::array<TFigureSlot, 4>;

// The print kinds by the settings' `method`.
enum : int { kPrintWhole = 1, kPrintRange = 2, kPrintCurrentHelp = 3, kPrintSplit = 4, kPrintAllHelp = 5 };

inline constexpr char kPrintJobTitle[] = "VeyBax Gibo";

class TKervForm : public platform::ModalForm {
  Q_OBJECT

 public:
  TKervForm(platform::Printer& Printer, QWidget* Owner = nullptr);
  ~TKervForm() override;

  void SetRecordInfo(int ACount, const std::string& AHeader);

  // Handlers.
  void FormShow();
  void cbUnitChange();
  void EditExit();
  void edSPosExit();
  void edEPosExit();
  void edDNumExit();
  void rbRangeClick();
  void rbSplitClick();
  void OkBtnClick();
  void CCBtnClick();
  void SetUnit(int NewUnit);
  void ValidateMargins();

  // Job control and pages.
  void BeginPrint();
  void NextPage();
  void EndPrint();
  // A whole record (From 1, To the move count) or a range, in a job of its own:
  // one page, and more when its notes do not fit above the bottom bar.
  void PrintScene(const LDispGGrid& BoardGrid, const LDispGGrid& NotesGrid, int From, int To);
  // One, two or four figures a page, or two commentaries. Each figure keeps to
  // its part of the page; notes that do not fit there go on over the next pages.
  void PrintSplitPage(int PerPage, int First, const TFigureSlots& Slots, int N);
  void PrintReferencePage(const TFigureSlots& Slots);

  // The integer in an edit, or `fallback` when it holds none.
  static int IntOf(const QLineEdit* e, int fallback = 0);

  QGroupBox* gbPrint;
  QLineEdit* edHeight;
  QLabel* Label3;
  QLineEdit* edWidth;
  QLabel* Label4;
  QLineEdit* edTMar;
  QLabel* Label1;
  QLineEdit* edLMar;
  QLabel* Label2;
  QLineEdit* edGrid;
  QLabel* Label6;
  QComboBox* cbUnit;
  QLabel* Label5;
  QCheckBox* cbColor;
  QGroupBox* gbState;
  QRadioButton* rbTotal;
  QRadioButton* rbRange;
  QLineEdit* edSPos;
  QLabel* Bevel1;
  QLineEdit* edEPos;
  QLabel* Range;
  QRadioButton* rbVHelp;
  QGroupBox* gbDevide;
  QRadioButton* rbSplit;
  QLineEdit* edDNum;
  QLabel* Label9;
  QRadioButton* rbAHelp;
  QLabel* Label7;
  QComboBox* cbNDiv;
  QLabel* Label8;
  QPushButton* OkBtn;
  QPushButton* CCBtn;

  int Count = 0;
  std::string Header;
  int PixelsPerInchX = 0, PixelsPerInchY = 0;
  int PageWidth = 0, PageHeight = 0;
  int ShownUnit = 1;  // 0 millimetres, 1 pixels
  // Moves per figure as the user chose them; the edit holds them as this record
  // can take them (no more than its moves).
  int ChosenSplit = 50;
  // The page frame's clock.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QPainter& DC();
  platform::Printer& printer_;
  QString clamped_split_;  // what the edit was set to for this record, if anything
};

}  // namespace bax
