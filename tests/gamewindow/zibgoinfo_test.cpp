// The information panel: its rows, its height and how it paints (its clock
// faces are with the clocks).
#include "gamewindow/zibgoinfo.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/cp949.h"
#include "gamewindow/imagebox.h"
#include "foundation/baxglobal.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "tests/gamewindow/panel_fixture.h"
#include "tests/platform/paints.h"

namespace bax {
namespace {

using paneltest::K;
using paneltest::Panel;
using paneltest::Trim;

TEST_F(Panel, RowTexts) {
  struct Case {
    std::function<void(TZibGoInfo&)> set;
    int row;
    const char* text;  // UTF-8, blanks at the end aside
  } cases[] = {
      {[](TZibGoInfo& q) {
         q.SetNowSeq("57");
         q.SetNowPut("16 D");
         q.SetNowTurn(K("백"));
       },
       4, "57수 (16 D) 백차례"},
      {[](TZibGoInfo& q) { q.SetNowPut(""); }, 4, "0수   "},
      {[](TZibGoInfo& q) {
         q.SetNowPut("3 C");
         q.SetNowPut("3 C");  // the plain text again: wrapped once, row rebuilt
       },
       4, "0수 (3 C)"},
      {[](TZibGoInfo& q) {
         q.SetnBSDied("12");
         q.SetnWSDied("3");
       },
       5, "흑(3) / 백(12)"},
      {[](TZibGoInfo&) {}, 3, "호선(흑 5호반 공제)"},
      {[](TZibGoInfo&) {}, 4, "0수 (0, 0)"},
      {[](TZibGoInfo& q) { q.SetBPlayer(K("가나다(abc) 5K")); }, 1, "가나다(abc) 5K"},
  };
  for (const Case& k : cases) {
    p->ResetRows(5);
    k.set(*p);
    EXPECT_EQ(Trim(p->RowText(k.row)), Trim(K(k.text))) << k.text;
  }
  EXPECT_EQ(BSDiedCount, 0);  // the last ResetRows wrote " 0"
  p->SetnBSDied("12");
  EXPECT_EQ(BSDiedCount, 12);
  p->SetnWSDied(K("없음"));
  EXPECT_EQ(WSDiedCount, 0);
}

TEST_F(Panel, RowsBeyondTheCountAreKeptButNotShown) {
  p->ResetRows(5);
  EXPECT_EQ(p->Caption(6), "      ");
  p->SetPlayName("Title");
  EXPECT_EQ(p->PlayName(), "Title");
  EXPECT_EQ(p->RowText(8), "Title");  // not padded: never shown
  TGoInfo info;
  info.BPlayer = "B";
  info.WPlayer = "W";
  info.PResult = "R";
  info.PlayDate = "D";
  info.PlayName = "N";
  info.NowSeq = "0";
  info.RowCount = 8;
  p->SetGoInfo(info);
  EXPECT_EQ(p->RowCount(), 8);
  EXPECT_EQ(p->Caption(6), K("결  과"));
  EXPECT_EQ(p->Caption(8), K("명  칭"));
  EXPECT_EQ(p->Caption(9), "      ");
  EXPECT_EQ(Trim(p->RowText(6)), "R");
  EXPECT_EQ(Trim(p->RowText(8)), "N");
  EXPECT_EQ(p->RowText(8).size(), 31u);
  p->ResetRows(8);
  EXPECT_EQ(p->PlayName(), "");
}

TEST_F(Panel, ALongHangulRowIsCutWithoutSplittingACharacter) {
  // "x" and 15 syllables: 31 bytes. The 30-byte cut ends before the 15th syllable,
  // so the row looks exactly like the 29 bytes without it; a split lead byte
  // would draw a replacement glyph there.
  std::string shorter = "x";
  for (int i = 0; i < 14; ++i) shorter += K("가");
  const std::string name = shorter + K("가");
  ASSERT_EQ(name.size(), 31u);
  auto rowBand = [&] { return p->ValueImage().copy(0, p->RowY(1), p->ValueImage().width(), p->RowStep()); };
  p->SetBPlayer(shorter);
  const QImage expected = rowBand();
  p->SetBPlayer(name);
  EXPECT_EQ(p->RowText(1), name);  // the whole text is kept (and drawn on repaint)
  EXPECT_EQ(rowBand(), expected);
}

// Names and titles with syllables outside KS X 1001 and with Hanja: the panel's
// bold face has no crisp pictures of them and would smear them, so they are
// drawn in plain weight, beside bold KS text, exactly as plain text is drawn.
TEST_F(Panel, CharactersTheBoldFaceWouldSmearAreDrawnPlain) {
  struct Case {
    std::vector<std::pair<const char*, bool>> runs;  // UTF-8 text, bold
  } cases[] = {
      {{{"흑돌이", true}}},
      {{{"똠햏뷁", false}}},
      {{{"圍碁", false}}},
      {{{"흑", true}, {"똠", false}, {"(b1) ", true}, {"圍碁", false}, {" 5K", true}}},
  };
  for (const Case& k : cases) {
    std::string text;
    for (const auto& [t, bold] : k.runs) text += K(t);
    p->ResetRows(8);
    p->SetPlayName(text);
    (void)p->ValueImage();
    // What the row should look like: each run on its own in its weight.
    platform::TBitmap want(p->ValueImage().width(), p->ValueImage().height());
    platform::TCanvas& c = want.Canvas();
    c.Brush.Color = platform::kClBtnFace;
    c.FillRect({0, 0, want.Width(), want.Height()});
    c.Font.Name = K("굴림체");
    c.Font.Size = 9;
    c.Font.Color = 0x800000;
    int x = 8;
    for (const auto& [t, bold] : k.runs) {
      c.Font.Bold = bold;
      c.TextOut(x, p->RowY(8), K(t));
      x += c.TextWidth(K(t));
    }
    const int y0 = p->RowY(8), h = p->RowStep();
    EXPECT_EQ(p->ValueImage().copy(0, y0, x, h), want.Image().copy(0, y0, x, h)) << k.runs[0].first;
    // The same drawn by hand in bold would differ wherever a plain run is.
    bool plainRun = false;
    for (const auto& run : k.runs) plainRun = plainRun || !run.second;
    platform::TBitmap bold(want.Width(), want.Height());
    platform::TCanvas& b = bold.Canvas();
    b.Brush.Color = platform::kClBtnFace;
    b.FillRect({0, 0, bold.Width(), bold.Height()});
    b.Font = c.Font;
    b.Font.Bold = true;
    b.TextOut(8, y0, text);
    EXPECT_EQ(bold.Image().copy(0, y0, x, h) == want.Image().copy(0, y0, x, h), !plainRun) << k.runs[0].first;
  }
  QDir().mkpath(QDir(BAX_BIN_DIR).filePath("screenshots"));
  p->Snapshot().save(QDir(BAX_BIN_DIR).filePath("screenshots/panel_rare_syllables.png"));
}

TEST_F(Panel, HeightFollowsRowsAndClocks) {
  p->ResetRows(5);
  EXPECT_EQ(p->RowStep(), 18);
  EXPECT_EQ(p->height(), 111);
  EXPECT_EQ(p->RowY(1), 9);
  EXPECT_EQ(p->RowY(3), 54);
  p->SetClock(TStone::Black, 600, 30, 3);
  p->SetClock(TStone::White, 600, 30, 3);
  p->SetTmEnabled(true);
  EXPECT_EQ(p->FaceSize(), 34);
  EXPECT_EQ(p->height(), 163);
  EXPECT_EQ(p->RowY(1), 61);
  EXPECT_EQ(p->RowY(3), 106);
  EXPECT_EQ(p->ClockArea()->y(), 9);
  EXPECT_EQ(p->ClockArea()->width(), 214);
  EXPECT_EQ(p->ClockArea()->x(), (273 - 214) / 2);
  p->ResetRows(5);
  EXPECT_FALSE(p->TmEnabled());
  EXPECT_EQ(p->height(), 111);
}

// The rows set before the first show are drawn as the first column paints;
// that frame shows both columns whole, and neither is painted again for it
// (on a real display a second frame waits for the first to reach the server).
TEST_F(Panel, TheFirstFrameShowsBothColumnsAndPaintsEachOnce) {
  platform::PaintCount paints;
  p->ResetRows(5);
  p->SetBPlayer(K("흑돌님 (5단)"));
  p->SetWPlayer(K("백돌님 (3단)"));
  p->SetPResult(K("흑 불계승"));
  const QList<TImageBox*> boxes = p->findChildren<TImageBox*>();
  for (TImageBox* b : boxes) b->installEventFilter(&paints);
  p->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const auto* store = static_cast<const QImage*>(p->backingStore()->paintDevice());
  int columns = 0;
  for (TImageBox* b : boxes) {
    if (!b->isVisible()) continue;
    ++columns;
    EXPECT_EQ(paints.n[b], 1) << "the box at x " << b->x();
    // On the screen as drawn, and drawn: text on the background.
    const QImage shown = store->copy(b->geometry()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, b->Image().convertToFormat(QImage::Format_RGB32)) << "the box at x " << b->x();
    EXPECT_GT(shown.convertToFormat(QImage::Format_Indexed8).colorCount(), 1) << "the box at x " << b->x();
  }
  EXPECT_EQ(columns, 2);
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

// The panel draws its rows only once it is painted or read. One driven through
// row changes, long texts, colours, fonts and row counts without being looked
// at shows, painted or read at the end, what one read after every step does.
// The image of a box follows its size when next drawn on, read or painted: a
// box laid out several times shows the background at its last size.
TEST(PanelDrawing, AnImageBoxMakesItsImageAtTheSizeItIsUsedAt) {
  TImageBox box;
  box.Background = 0x123456;
  box.show();
  box.resize(40, 30);
  box.resize(90, 20);
  box.resize(70, 50);
  EXPECT_EQ(box.Image().size(), QSize(70, 50));
  EXPECT_EQ(QColor(box.Image().pixel(69, 49)), platform::ToQColor(0x123456));
  // Drawn on at one size, then painted at another: the new size in the background.
  box.Canvas().Brush.Color = platform::kClWhite;
  box.Canvas().FillRect({0, 0, 10, 10});
  box.resize(80, 60);
  const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(80, 60));
  EXPECT_EQ(QColor(shot.pixel(5, 5)), platform::ToQColor(0x123456));
  EXPECT_EQ(QColor(shot.pixel(79, 59)), platform::ToQColor(0x123456));
  box.Canvas().FillRect({0, 0, 10, 10});
  EXPECT_EQ(QColor(box.Image().pixel(5, 5)), QColor(Qt::white));
}

TEST(PanelDrawing, APanelLookedAtLateShowsWhatOneLookedAtAllAlongDoes) {
  InitBaxGlobal();
  platform::ScopedFakeClock clock{36'000'000};
  const std::vector<std::function<void(TZibGoInfo&)>> steps = {
      [](TZibGoInfo& q) { q.SetBPlayer(K("흑돌님 (5단)")); },
      [](TZibGoInfo& q) { q.SetPlayName(K("아주 긴 대국 명칭이 서른 바이트를 넘어갑니다 정말로")); },
      [](TZibGoInfo& q) { q.SetTextColors(0x0000FF, 0x008000); },  // no redraw of its own
      [](TZibGoInfo& q) { q.SetWPlayer("white"); },
      [](TZibGoInfo& q) { q.ResetRows(8); },
      [](TZibGoInfo& q) { q.SetPlayName(K("짧은 명칭")); },
      [](TZibGoInfo& q) {
        q.BeginUpdate();
        q.SetNowSeq("12");
        q.SetnBSDied(" 3");
        q.EndUpdate();
      },
      [](TZibGoInfo& q) { q.SetFonts(K("굴림체"), K("굴림체"), 11, false); },
      [](TZibGoInfo& q) { q.SetPResult(K("흑 불계승")); },
  };
  TZibGoInfo late, along;
  for (TZibGoInfo* q : {&late, &along}) {
    q->resize(273, 100);
    q->SetFonts(K("굴림체"), K("굴림체"), 9, true);
  }
  along.Snapshot();
  for (const auto& step : steps) {
    step(late);
    step(along);
    along.Snapshot();
  }
  EXPECT_EQ(late.ValueImage(), along.ValueImage());
  EXPECT_EQ(late.LabelImage(), along.LabelImage());
  EXPECT_EQ(late.Snapshot(), along.Snapshot());
  // And painted first (a grab of the hidden panel) rather than read.
  TZibGoInfo painted, read;
  for (TZibGoInfo* q : {&painted, &read}) {
    q->resize(273, 100);
    q->SetFonts(K("굴림체"), K("굴림체"), 9, true);
    for (const auto& step : steps) step(*q);
  }
  read.Snapshot();
  EXPECT_EQ(painted.grab().toImage(), read.grab().toImage());
}

TEST(PanelDrawing, AColumnRedrawnInsideAnUpdateEndsAsWithoutOne) {
  // As a record is opened: the rows reset (the whole column redrawn), then set
  // one by one, some twice. Batched, the column is drawn once at the end.
  InitBaxGlobal();
  platform::ScopedFakeClock clock{36'000'000};
  const auto open = [](TZibGoInfo& q) {
    TGoInfo info;
    info.RowCount = 8;
    info.BPlayer = K("흑돌이");
    info.WPlayer = K("백돌이");
    info.Method = K("호선(흑 5집 반 공제)");
    info.PResult = "W+R";
    info.PlayDate = "2026-12-15";
    info.PlayName = K("Vey Bax대국");
    q.SetGoInfo(info);
    q.SetNowSeq("0");
    q.SetNowPut("0, 0");
    q.SetNowTurn(K("흑"));
  };
  for (bool shownFirst : {false, true}) {
    SCOPED_TRACE(shownFirst);
    TZibGoInfo batched, plain;
    for (TZibGoInfo* q : {&batched, &plain}) {
      q->resize(273, 100);
      q->SetFonts(K("굴림체"), K("굴림체"), 9, true);
      q->SetBPlayer(K("먼저 두던 사람"));
      if (shownFirst) q->Snapshot();
    }
    batched.BeginUpdate();
    open(batched);
    batched.EndUpdate();
    open(plain);
    EXPECT_EQ(batched.ValueImage(), plain.ValueImage());
    EXPECT_EQ(batched.Snapshot(), plain.Snapshot());
  }
}

}  // namespace
}  // namespace bax
