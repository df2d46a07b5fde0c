// The printing dialog on a 600 dpi printer: units, limits and the exit checks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "foundation/baxstatus.h"
#include "gamewindow/kervform.h"
#include "platform/printer.h"
#include "platform/secretstore.h"
#include "platform/settings.h"

namespace bax {
namespace {

// PrintOptionInfo is reset to its first-run values before and after each test, because OK writes
// back into it. The printer writes a PDF at 600 dpi in the temporary folder.
class KervFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrintOptionInfo = FirstRunPrintOptionInfo();
    printer = std::make_unique<platform::Printer>(dir.filePath("p.pdf"), 600);
  }
  void TearDown() override { PrintOptionInfo = FirstRunPrintOptionInfo(); }
  // Builds the dialog on the shared printer with a move count (120 by default) and a record-info
  // string, then shows it.
  std::unique_ptr<TKervForm> Shown(int count = 120) {
    auto f = std::make_unique<TKervForm>(*printer);
    f->SetRecordInfo(count, "r.bax\\#b\\#w\\#AAAF\\#d\\#t\\#r\\#");
    f->show();
    return f;
  }
  QTemporaryDir dir;
  std::unique_ptr<platform::Printer> printer;
};

TEST_F(KervFormTest, MillimetresAtSixHundredDpiRoundTrip) {
  auto f = Shown();
  EXPECT_EQ(f->PixelsPerInchY, 600);
  EXPECT_EQ(f->cbUnit->currentIndex(), 0);
  // At 600 dpi the expected texts work out as pixels × 0.042 mm: 500 → 21.00, 400 → 16.80, 185 →
  // 7.77.
  EXPECT_EQ(f->edTMar->text(), "21.00");
  EXPECT_EQ(f->edLMar->text(), "16.80");
  EXPECT_EQ(f->edGrid->text(), "7.77");
  EXPECT_EQ(f->edWidth->text(), "210");  // A4
  EXPECT_EQ(f->edHeight->text(), "297");
  EXPECT_EQ(f->Range->text(), QStringLiteral("총 120 수"));
  // OK converts the millimetre texts back: 21.00 / 0.042 = 500 pixels.
  f->OkBtnClick();
  EXPECT_EQ(f->result(), platform::kMrOk);
  EXPECT_EQ(PrintOptionInfo.tmargin, 500);
  EXPECT_EQ(PrintOptionInfo.lmargin, 400);
  EXPECT_EQ(PrintOptionInfo.gogrid, 185);
  EXPECT_EQ(PrintOptionInfo.dspunit, 0);
  // Back to pixels and again to millimetres.
  f->cbUnit->setCurrentIndex(1);
  // cbUnitChange is called by hand after index 1 is selected. In pixels, the width shows the
  // printer's page width.
  f->cbUnitChange();
  EXPECT_EQ(f->edGrid->text(), "185");
  EXPECT_EQ(f->edWidth->text(), QString::number(printer->PageWidth()));
}

// In pixels, unreadable text falls back to 500/400/185. Top and left are raised to 200, and a grid
// of 50 is raised to 90. Margins of 600 and 450 are cut to 500 and 400. A grid of 12.5 is rejected
// and goes back to 185. In millimetres, 5 becomes 8.40 (200 px) and a grid of 1 becomes 3.78 (90
// px).
TEST_F(KervFormTest, MarginsAndGridKeepTheirBounds) {
  struct {
    int unit;
    const char *top, *left, *grid;
    const char *topOut, *leftOut, *gridOut;
  } cases[] = {
      {1, "abc", "x", "", "500", "400", "185"},
      {1, "150", "100", "50", "200", "200", "90"},
      {1, "600", "450", "200", "500", "400", "200"},
      {1, "300", "300", "12.5", "300", "300", "185"},
      {0, "x", "x", "x", "21.00", "16.80", "7.77"},
      {0, "5", "30", "1", "8.40", "16.80", "3.78"},
      {0, "10.5", "9", "8", "10.5", "9", "8"},
  };
  for (const auto& t : cases) {
    PrintOptionInfo.dspunit = t.unit;
    auto f = Shown();
    f->edTMar->setText(t.top);
    f->edLMar->setText(t.left);
    f->edGrid->setText(t.grid);
    f->EditExit();
    EXPECT_EQ(f->edTMar->text(), t.topOut) << t.top;
    EXPECT_EQ(f->edLMar->text(), t.leftOut) << t.left;
    EXPECT_EQ(f->edGrid->text(), t.gridOut) << t.grid;
  }
}

TEST_F(KervFormTest, GridShrinksToThePageWidth) {
  PrintOptionInfo.dspunit = 1;
  auto f = Shown();
  f->PageWidth = 4800;
  // SetUnit(1) redisplays the dialog with the PageWidth assigned directly above. The grid is
  // capped at (width − 2 × left margin) div 19: 4000 div 19 = 210.
  f->SetUnit(1);
  f->edLMar->setText("400");
  f->edGrid->setText("300");
  f->EditExit();
  EXPECT_EQ(f->edGrid->text(), "210");  // (4800 - 800) div 19
  // In millimetres: 210 mm wide, 16.80 margins: (210 - 33.6) / 19.
  PrintOptionInfo.dspunit = 0;
  auto g = Shown();
  g->edGrid->setText("12");
  g->EditExit();
  // (210 − 33.6) / 19 = 9.284, shown to two places as 9.28.
  EXPECT_EQ(g->edGrid->text(), "9.28");
}

// The start is kept in 1..count, and unreadable text becomes 1. The end is kept in start..count,
// and unreadable text becomes count. For example, 30 then 20 gives an end of 30. A count of 0
// shows 0 in both.
TEST_F(KervFormTest, RangeAndSplitEditsOnExit) {
  struct {
    int count;
    const char *start, *end;
    const char *startOut, *endOut;
  } ranges[] = {
      {120, "x", "120", "1", "120"},   {120, "0", "50", "1", "50"},  {120, "130", "120", "120", "120"},
      {120, "10", "x", "10", "120"},   {120, "10", "0", "10", "10"}, {120, "10", "500", "10", "120"},
      {120, "30", "20", "30", "30"},   {0, "x", "x", "0", "0"},
  };
  for (const auto& t : ranges) {
    auto f = Shown(t.count);
    f->edSPos->setText(t.start);
    f->edSPosExit();
    f->edEPos->setText(t.end);
    f->edEPosExit();
    EXPECT_EQ(f->edSPos->text(), t.startOut) << t.start << "-" << t.end;
    EXPECT_EQ(f->edEPos->text(), t.endOut) << t.start << "-" << t.end;
  }
  // A split below 1 becomes 1, unreadable text becomes 50, and anything above the count becomes
  // the count.
  struct {
    const char *in, *out;
  } splits[] = {{"0", "1"}, {"-4", "1"}, {"x", "50"}, {"500", "120"}, {"30", "30"}};
  for (const auto& t : splits) {
    auto f = Shown(120);
    f->edDNum->setText(t.in);
    f->edDNumExit();
    EXPECT_EQ(f->edDNum->text(), t.out) << t.in;
  }
}

// Clicking a kind unchecks the others. Only rbRange enables the start edit; only rbSplit enables
// the split edit and cbNDiv.
TEST_F(KervFormTest, KindButtonsActAsOneGroup) {
  auto f = Shown();
  EXPECT_TRUE(f->rbTotal->isChecked());
  EXPECT_FALSE(f->edSPos->isEnabled());
  EXPECT_FALSE(f->edDNum->isEnabled());
  f->rbRange->click();
  EXPECT_TRUE(f->edSPos->isEnabled());
  EXPECT_FALSE(f->cbNDiv->isEnabled());
  f->rbSplit->click();
  EXPECT_FALSE(f->rbRange->isChecked());
  EXPECT_FALSE(f->edSPos->isEnabled());
  EXPECT_TRUE(f->edDNum->isEnabled());
  EXPECT_TRUE(f->cbNDiv->isEnabled());
  f->rbAHelp->click();
  EXPECT_FALSE(f->rbSplit->isChecked());
  EXPECT_FALSE(f->edDNum->isEnabled());
  f->rbTotal->click();
  EXPECT_FALSE(f->rbAHelp->isChecked());
  EXPECT_FALSE(f->cbNDiv->isEnabled());
}

TEST_F(KervFormTest, StoredChoicesAndTheirDefaults) {
  struct {
    int method, perpage, dspunit;
    // A pointer to member picks which radio button each case expects to be checked.
    QRadioButton* TKervForm::*checked;
    int perpageShown, unitShown;
  } cases[] = {
      {3, 1, 1, &TKervForm::rbVHelp, 1, 1},
      {4, 0, 0, &TKervForm::rbSplit, 0, 0},
      {9, 7, 5, &TKervForm::rbTotal, 2, 0},  // out of range: the defaults
      {0, -1, -1, &TKervForm::rbTotal, 2, 0},
  };
  // Stored values out of range show the defaults: rbTotal, per-page index 2 and unit index 0.
  for (const auto& t : cases) {
    PrintOptionInfo.method = t.method;
    PrintOptionInfo.perpage = t.perpage;
    PrintOptionInfo.dspunit = t.dspunit;
    auto f = Shown();
    EXPECT_TRUE(((*f).*(t.checked))->isChecked()) << t.method;
    EXPECT_EQ(f->cbNDiv->currentIndex(), t.perpageShown) << t.method;
    EXPECT_EQ(f->cbUnit->currentIndex(), t.unitShown) << t.method;
  }
  // With method 3, rbVHelp is shown disabled, yet OK still stores method 3.
  PrintOptionInfo.method = 3;
  auto f = Shown();
  EXPECT_FALSE(f->rbVHelp->isEnabled());
  f->OkBtnClick();
  EXPECT_EQ(PrintOptionInfo.method, 3);
}

// BaxStatus points at a status over a temporary settings file, so the section OK writes can be
// read back. It is cleared before the checks.
TEST_F(KervFormTest, OkChecksEditsNeverLeftAndWritesTheSection) {
  QTemporaryDir settings;
  platform::MemorySecretStore secrets;
  auto store = std::make_unique<platform::SettingsStore>(settings.filePath("s.conf"));
  platform::SettingsStore* raw = store.get();
  // raw keeps access to the store after its ownership moves into status.
  TBaxStatus status(std::move(store), &secrets);
  BaxStatus = &status;
  PrintOptionInfo.dspunit = 1;
  auto f = Shown();
  f->rbSplit->click();
  f->cbNDiv->setCurrentIndex(1);
  f->edDNum->setText("0");    // typed, then OK without leaving the edit
  f->edTMar->setText("150");
  // OK runs the exit checks itself: the unleft "0" becomes splitno 1, and a top margin of 150
  // becomes 200.
  f->OkBtnClick();
  BaxStatus = nullptr;
  EXPECT_EQ(PrintOptionInfo.splitno, 1);
  EXPECT_EQ(PrintOptionInfo.tmargin, 200);
  EXPECT_EQ(PrintOptionInfo.method, 4);
  EXPECT_EQ(PrintOptionInfo.perpage, 1);
  EXPECT_EQ(raw->ReadInteger(kPrintOptionInfo, "splitno", -1), 1);
  EXPECT_EQ(raw->ReadInteger(kPrintOptionInfo, "method", -1), 4);
}

TEST_F(KervFormTest, CancelKeepsTheSettings) {
  auto f = Shown();
  f->edTMar->setText("9.00");
  f->rbSplit->click();
  // Cancel returns kMrCancel and stores nothing, so PrintOptionInfo still equals its first-run
  // values.
  f->CCBtnClick();
  EXPECT_EQ(f->result(), platform::kMrCancel);
  EXPECT_EQ(PrintOptionInfo, FirstRunPrintOptionInfo());
}

}  // namespace
}  // namespace bax
