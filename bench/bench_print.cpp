// Printed records to a 600 dpi PDF: a whole record of 300 moves on one page, and
// a page of four figures.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <random>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "engine/goboard.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamewindow/kervform.h"
#include "gamewindow/printrecord.h"
#include "platform/printer.h"

namespace {

// Times printing seeded random games to a 600 dpi PDF: one benchmark prints a 300-move record
// whole, the other prints a 200-move record split. Both set up one offscreen QApplication and
// first-run print options, and build the record and its print moves before the timed loop. Each
// iteration then opens a fresh printer and form, gives the form the move count and header, and
// prints.
void EnsureApp() {
  static int argc = 1;
  static char arg0[] = "bench";
  static char* argv[] = {arg0};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
}

// A seeded random game of legal moves.
std::unique_ptr<bax::TGiboList> Game(int n) {
  // The fixed seed makes every run print the same game.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> pick(1, 19);
  bax::TGoBoard board;
  auto list = std::make_unique<bax::TGiboList>();
  list->AddLine("OOAABlack\\#White\\#AAAG\\#2026-12-15\\#Title\\#Result\\#");
  for (int i = 1; i <= n; ++i) {
    int c = 0, r = 0;
    // Random points are tried until the board's move count reaches i, so a point that adds no move
    // is retried, up to 200 times.
    for (int tries = 0; tries < 200 && board.GetMoveCount() < i; ++tries) {
      c = pick(rng);
      r = pick(rng);
      board.MakeMove(c, r);
    }
    // If no legal point turned up, the move becomes a pass written with coordinates 0.
    if (board.GetMoveCount() < i) {
      c = r = 0;
      board.MakePass();
    }
    const std::string col = bax::IntToLetter(c), row = bax::IntToLetter(r);
    // Odd moves are black and even ones white, so move 3 is "B".
    list->AddLine("PM" + bax::IntToCode2(i) + (i % 2 ? "B" : "W") + col + row + row + col);
  }
  return list;
}

void BM_WholeRecordPage(benchmark::State& state) {
  EnsureApp();
  bax::PrintOptionInfo = bax::FirstRunPrintOptionInfo();
  auto list = Game(300);
  // Built outside the loop, so only layout and printing are timed.
  const bax::TPrintMoves moves = bax::GetPrintMoves(list.get());
  for (auto _ : state) {
    platform::Printer printer(QStringLiteral(BAX_BIN_DIR "/bench_whole300.pdf"), 600);
    bax::TKervForm form(printer);
    form.SetRecordInfo(moves.Count, bax::GetPrintHeader(list.get(), "bench.bax"));
    bax::PrintWholeOrRange(form, moves, 0);
  }
}
BENCHMARK(BM_WholeRecordPage)->Unit(benchmark::kMillisecond);

void BM_FourFigurePage(benchmark::State& state) {
  EnsureApp();
  bax::PrintOptionInfo = bax::FirstRunPrintOptionInfo();
  auto list = Game(200);
  const bax::TPrintMoves moves = bax::GetPrintMoves(list.get());
  for (auto _ : state) {
    platform::Printer printer(QStringLiteral(BAX_BIN_DIR "/bench_four.pdf"), 600);
    bax::TKervForm form(printer);
    form.SetRecordInfo(moves.Count, bax::GetPrintHeader(list.get(), "bench.bax"));
    // Set before PrintSplit, which then reads these choices from the form.
    form.cbNDiv->setCurrentIndex(2);
    form.edDNum->setText("50");
    bax::PrintSplit(form, moves, 0);
  }
}
BENCHMARK(BM_FourFigurePage)->Unit(benchmark::kMillisecond);

}  // namespace
