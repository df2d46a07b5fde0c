// Commentaries in the game window: writing one with a variation, letters and a
// text, viewing, extending and deleting it, the send question of a live game, a
// received one, and the merge into the finished game's record file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <iostream>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <random>
#include <QRadioButton>

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/commentaryforms.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/helplist.h"
#include "gamewindow/kervform.h"
#include "gamewindow/markerglyphs.h"
#include "gamewindow/zibgoinfo.h"
#include "platform/printer.h"
#include "gamewindow/recordviewer.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "printtest_util.h"
#include "tests/platform/until.h"

namespace bax {
namespace {
using printtest::P;

// Slots of the writing layout (24, 2, 15/16, 9, 17, 18) and the viewing one
// (24, 2, 19, 20, 21, 22).
constexpr int kMarkSlot = 2, kPassSlot = 3, kCancelSlot = 4, kDoneSlot = 5;
constexpr int kExtendSlot = 3, kDeleteSlot = 4, kEndViewSlot = 5;

class Commentary : public ::testing::Test {
 protected:
  platform::ScopedFakeClock clock{40'000'000};
  platform::ScopedScriptedUi ui;
  QTemporaryDir dir;
  std::unique_ptr<TBaxGoMainForm> form;
  std::vector<std::pair<TSendKind, std::string>> sent;
  std::string path;

  void SetUp() override {
    InitBaxGlobal();
    GoMainFormInfo = FirstRunGoMainFormInfo();
    EnvSetInfo = FirstRunEnvSetInfo();
    CriticalInfo.baxpath = BAX_BIN_DIR;
    CriticalInfo.gibodir = platform::UnicodeToCp949(dir.path());
    *HelpListInstance = THelpList();
    PrintOptionInfo = FirstRunPrintOptionInfo();
    MyNick = "writer";
    form = std::make_unique<TBaxGoMainForm>();
    form->resize(653, 519);
    form->OnSendText = [this](QObject*, TSendKind kind, const std::string& text) { sent.emplace_back(kind, text); };
  }
  void TearDown() override {
    form.reset();
    PrintOptionInfo = FirstRunPrintOptionInfo();
  }

  // A record view of 40 moves on distinct points, with the given extra lines.
  void View(const std::vector<std::string>& extra = {}) {
    std::vector<P> moves;
    for (int i = 0; i < 40; ++i) moves.push_back({i % 19 + 1, i / 19 + 1 + (i % 2) * 8});
    auto list = printtest::RecordOf(moves);
    for (const std::string& l : extra) list->AddLine(l);
    path = dir.filePath("rec.bax").toStdString();
    list->WriteFile(path);
    OpenRecordView(*form, path);
    form->OnNavigate = [](TBaxGoMainForm* f, TNavigation code) {
      if (code == TNavigation::ViewEnded) CloseRecordView(*f);
    };
  }
  std::vector<const TGoNode*> CommentaryNodes() const {
    std::vector<const TGoNode*> out;
    const TGiboList& r = *form->RecordList;
    for (const TGoNode* n = r.Head->Next; n != r.Head; n = n->Next)
      if (n->Kind == kCommentaryNode) out.push_back(n);
    return out;
  }
  static std::string Body(const TGoNode* n) { return IntToCode2(n->Seq) + n->Data; }
  // Writing at the current move, clicking the given points (0, 0 passes).
  void Write(const std::vector<P>& clicks) {
    form->CommandButtonClick(0);  // "참고 해설"
    ASSERT_EQ(form->Mode, TWindowMode::WritingCommentary);
    for (const P& p : clicks) {
      if (p.c == 0)
        form->CommandButtonClick(kPassSlot);
      else
        form->GPMouseDown(Qt::LeftButton, {}, p.c, p.r);
    }
  }
};

TEST_F(Commentary, BodiesWrittenFromARecordView) {
  struct {
    std::vector<P> clicks;
    std::string head;
  } cases[] = {
      {{{10, 15}, {11, 15}}, "BEAD"},  // about move 30: move 29 and two new moves
      {{}, "BFAA"},                     // no move: one more than the move, no pairs
      {{{0, 0}}, "BFAB"},               // a pass: move 30's entry
  };
  for (const auto& t : cases) {
    View();
    form->ForwardMoves(30);
    Write(t.clicks);
    form->GoEdit->setPlainText(QStringLiteral("<< 해 설 >>  \n좋은 수"));
    form->CommandButtonClick(kDoneSlot);
    EXPECT_EQ(form->Mode, TWindowMode::RecordView);
    const auto nodes = CommentaryNodes();
    ASSERT_EQ(nodes.size(), 1u);
    const std::string body = Body(nodes[0]);
    EXPECT_EQ(body.substr(0, 4), t.head);
    EXPECT_NE(body.find("\\#AA\\#"), std::string::npos) << body;  // no letters
    EXPECT_TRUE(body.ends_with("\\#<< " + platform::Utf8ToCp949("해 설 >>  \\!좋은 수") + "\\!:: writer")) << body;
    EXPECT_EQ(form->Board.GetMoveCount(), 30);
    EXPECT_TRUE(sent.empty());
    form->RecordViewCommand(5, TWindowCommand::EndView);
  }
}

TEST_F(Commentary, ViewingReplaysTheVariationNumberedFromOne) {
  View({"VH" + IntToCode2(30) + "AD" + "JOJOKO" + "\\#AB" + "LL" + IntToCode2(604) + "\\#text\\!:: b"});
  form->ForwardMoves(30);
  form->StepForward();
  ASSERT_EQ(form->Mode, TWindowMode::ViewingCommentary);
  EXPECT_EQ(form->Board.GetMoveCount(), 31);
  EXPECT_EQ(form->GoPaintBox->MarkAt(9, 14), 1);   // move 30 taken back, J O played as 1
  EXPECT_EQ(form->GoPaintBox->MarkAt(10, 14), 2);
  EXPECT_EQ(form->GoPaintBox->MarkAt(11, 11), 604);  // "E"
  EXPECT_TRUE(form->GoEdit->isReadOnly());
  EXPECT_TRUE(form->GoEdit->toPlainText().startsWith("text\n:: b"));
  form->CommandButtonClick(kEndViewSlot);
  EXPECT_EQ(form->Mode, TWindowMode::RecordView);
  EXPECT_EQ(form->Board.GetMoveCount(), 30);
  EXPECT_EQ(form->GoPaintBox->MarkAt(11, 11), 0);
}

TEST_F(Commentary, MalformedBodiesShowNothing) {
  struct {
    std::string body;
    bool shown;
    int moves;  // on the board afterwards
  } cases[] = {
      {"AA" "AB" "AA\\#AA\\#x", false, 30},      // about move 0: no such move, and no endless take-back
      {"BE" "AD" "JOJOK\\#AA\\#x", false, 30},   // an odd moves field
      {"BE" "AB" "JO\\#AD" "ATXC" "UAXD\\#x", false, 30},  // marks that do not add up: nothing shown
      {"BE" "AB" "JO\\#AD" "AKXC" "UAXD" "KKAA\\#x", true, 29},  // marks off the board or no letter
      {"BE", false, 30},
  };
  for (const auto& t : cases) {
    View();
    form->ForwardMoves(30);
    TBoardState now;
    form->Board.SaveState(now);
    form->EnterMode(TWindowMode::ViewingCommentary, now);
    EXPECT_EQ(form->ShowCommentary(t.body), t.shown) << t.body;
    EXPECT_EQ(form->Board.GetMoveCount(), t.moves) << t.body;
    for (int y = 1; y <= 19; ++y)
      for (int x = 1; x <= 19; ++x) EXPECT_LT(form->GoPaintBox->MarkAt(x, y), 600) << t.body << " " << x << "," << y;
    // One that is not shown ends the view it was opened in.
    EXPECT_EQ(form->Mode, t.shown ? TWindowMode::ViewingCommentary : TWindowMode::RecordView) << t.body;
    if (form->Mode == TWindowMode::ViewingCommentary) form->CommandButtonClick(kEndViewSlot);
    form->RecordViewCommand(5, TWindowCommand::EndView);
  }
}

TEST_F(Commentary, AnyBodyFromAnotherClientIsSafe) {
  View();
  std::mt19937 rng(2024);
  int shown = 0;
  for (int round = 0; round < 300; ++round) {
    form->Navigate(TNavigation::First);
    form->ForwardMoves(static_cast<int>(rng() % 40));
    TBoardState now;
    form->Board.SaveState(now);
    form->EnterMode(TWindowMode::ViewingCommentary, now);
    const std::string body = printtest::RandomBody(rng);
    shown += form->ShowCommentary(body);
    EXPECT_LE(form->Board.GetMoveCount(), 80) << body;
    for (int y = 1; y <= 19; ++y)
      for (int x = 1; x <= 19; ++x) {
        const int mark = form->GoPaintBox->MarkAt(x, y);
        EXPECT_LE(mark, 625) << body;
      }
    if (form->Mode == TWindowMode::ViewingCommentary) form->CommandButtonClick(kEndViewSlot);
    ASSERT_EQ(form->Mode, TWindowMode::RecordView) << body;
  }
  EXPECT_GT(shown, 30);  // the well-formed ones went the whole way
}

TEST_F(Commentary, LettersFromThePalette) {
  View();
  form->ForwardMoves(30);
  Write({{10, 15}});
  form->CommandButtonClick(kMarkSlot);  // 15 "표시 하기"
  ASSERT_NE(MarkerForm, nullptr);
  EXPECT_TRUE(form->MarkerActive);
  EXPECT_TRUE(MarkerForm->isVisible());
  int x = 0, y = 0;
  form->ChatOrigin(x, y);
  EXPECT_EQ(MarkerForm->pos(), QPoint(x, y));
  EXPECT_EQ(form->CommandCaption(form->SlotCommands[kMarkSlot].Command), platform::Utf8ToCp949("표시 마침"));
  form->GPMouseDown(Qt::LeftButton, {}, 3, 3);
  form->GPMouseDown(Qt::LeftButton, {}, 4, 4);
  EXPECT_EQ(form->GoPaintBox->MarkAt(3, 3), 600);
  EXPECT_EQ(form->GoPaintBox->MarkAt(4, 4), 601);
  // On the variation's stone numbered 1 the number goes and no letter comes;
  // the palette still moves on.
  form->GPMouseDown(Qt::LeftButton, {}, 10, 15);
  EXPECT_EQ(form->GoPaintBox->MarkAt(10, 15), 0);
  EXPECT_EQ(MarkerLetter, 3);
  MarkerForm->StopBtnClick();  // fixed: the same letter again
  form->GPMouseDown(Qt::LeftButton, {}, 5, 5);
  form->GPMouseDown(Qt::LeftButton, {}, 6, 6);
  EXPECT_EQ(form->GoPaintBox->MarkAt(6, 6), 603);
  form->CommandButtonClick(kMarkSlot);  // 16 "표시 마침"
  EXPECT_EQ(MarkerForm, nullptr);
  EXPECT_FALSE(form->MarkerActive);
  form->CommandButtonClick(kDoneSlot);
  const auto nodes = CommentaryNodes();
  ASSERT_EQ(nodes.size(), 1u);
  const std::string body = Body(nodes[0]);
  EXPECT_NE(body.find("\\#AE"), std::string::npos) << body;  // four letters
  for (int yy = 1; yy <= 19; ++yy)
    for (int xx = 1; xx <= 19; ++xx) EXPECT_LT(form->GoPaintBox->MarkAt(xx, yy), 600);
}

TEST_F(Commentary, FoundAgainAfterTheFileIsReopened) {
  View();
  form->ForwardMoves(30);
  Write({{10, 15}, {11, 15}});
  form->CommandButtonClick(kMarkSlot);
  form->GPMouseDown(Qt::LeftButton, {}, 3, 3);
  form->CommandButtonClick(kMarkSlot);
  form->GoEdit->setPlainText(QStringLiteral("<< 해 설 >>  \n여기가 급소"));
  form->CommandButtonClick(kDoneSlot);
  form->RecordViewCommand(5, TWindowCommand::EndView);  // the view ends: the record goes back to its file
  EXPECT_EQ(form->Mode, TWindowMode::Live);

  OpenRecordView(*form, path);
  form->ForwardMoves(30);
  form->StepForward();
  ASSERT_EQ(form->Mode, TWindowMode::ViewingCommentary);
  EXPECT_EQ(form->Board.GetMoveCount(), 31);
  EXPECT_EQ(form->GoPaintBox->MarkAt(10, 15), 1);
  EXPECT_EQ(form->GoPaintBox->MarkAt(11, 15), 2);
  EXPECT_EQ(form->GoPaintBox->MarkAt(3, 3), 600);
  EXPECT_TRUE(form->GoEdit->toPlainText().contains(QStringLiteral("여기가 급소\n:: writer")));
}

TEST_F(Commentary, CancelledWritingLeavesNoTrace) {
  View();
  form->ForwardMoves(30);
  Write({{10, 15}});
  form->CommandButtonClick(kMarkSlot);
  form->GPMouseDown(Qt::LeftButton, {}, 3, 3);
  form->CommandButtonClick(kCancelSlot);
  EXPECT_EQ(form->Mode, TWindowMode::RecordView);
  EXPECT_EQ(MarkerForm, nullptr);
  EXPECT_EQ(form->GoPaintBox->MarkAt(3, 3), 0);
  EXPECT_TRUE(CommentaryNodes().empty());
  EXPECT_EQ(form->Board.GetMoveCount(), 30);
}

TEST_F(Commentary, ExtendingKeepsTheOriginal) {
  const std::string original = "VH" + IntToCode2(30) + "AC" + "JOJO" + "\\#AA\\#first\\!:: a";
  View({original});
  form->ForwardMoves(30);
  form->StepForward();
  ASSERT_EQ(form->Mode, TWindowMode::ViewingCommentary);
  form->CommandButtonClick(kExtendSlot);  // 20 "추가 작성"
  ASSERT_EQ(form->Mode, TWindowMode::WritingCommentary);
  EXPECT_TRUE(form->GoEdit->toPlainText().contains("first"));
  form->GPMouseDown(Qt::LeftButton, {}, 12, 12);
  form->CommandButtonClick(kDoneSlot);
  const auto nodes = CommentaryNodes();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ("VH" + Body(nodes[0]), original);
  EXPECT_EQ(Body(nodes[1]).substr(0, 4), "BEAD");
  EXPECT_NE(Body(nodes[1]).find("first"), std::string::npos);
}

TEST_F(Commentary, DeleteRemovesOnlyTheShownCommentary) {
  View({"VH" + IntToCode2(30) + "AC" + "JOJO" + "\\#AA\\#one\\!:: a"});
  form->ForwardMoves(30);
  form->StepForward();
  ASSERT_EQ(form->Mode, TWindowMode::ViewingCommentary);
  form->CommandButtonClick(kDeleteSlot);  // 21 "해설 삭제"
  EXPECT_EQ(form->Mode, TWindowMode::RecordView);
  EXPECT_TRUE(CommentaryNodes().empty());
  // The cursor stands on move 30 again, which is on the board, and 31 comes next.
  EXPECT_EQ(form->CursorNumber(), 30);
  EXPECT_EQ(form->RecordList->Current->Kind, kMoveNode);
  EXPECT_EQ(form->Board.GetMoveCount(), 30);
  form->StepForward();
  EXPECT_EQ(form->Board.GetMoveCount(), 31);
  // Written back when the view ends.
  form->RecordViewCommand(5, TWindowCommand::EndView);
  for (const std::string& l : ReadRecordLines(path)) EXPECT_NE(l.substr(0, 2), "VH");
}

TEST_F(Commentary, DeletingAReceivedCommentaryKeepsTheRecord) {
  View();
  form->ForwardMoves(30);
  const TGoNode* cursor = form->RecordList->Current;
  TBoardState now;
  form->Board.SaveState(now);
  form->EnterMode(TWindowMode::ViewingCommentary, now);
  CommentaryPending = true;
  ASSERT_TRUE(form->ShowCommentary("BE" "AC" "JOJO\\#AA\\#sent to us\\!:: b"));
  form->CommandButtonClick(kDeleteSlot);
  EXPECT_EQ(form->Mode, TWindowMode::RecordView);
  EXPECT_EQ(form->RecordList->Current, cursor);
  int moves = 0;
  for (const TGoNode* n = form->RecordList->Head->Next; n != form->RecordList->Head; n = n->Next) ++moves;
  EXPECT_EQ(moves, 40);
  EXPECT_EQ(form->Board.GetMoveCount(), 30);
}

// A printer that looks at the window while a page is drawn, and whose queue
// answers when the test says so.
struct TWatchingPrinter : platform::Printer {
  using platform::Printer::Printer;
  std::function<void()> onPage;
  std::function<void(const platform::PrintOutcome&)> answer;  // the queue's answer, waiting
  QPainter& Canvas() override {
    if (onPage) onPage();
    return platform::Printer::Canvas();
  }
  void Submit(std::function<void(const platform::PrintOutcome&)> done) override {
    EndDoc();
    answer = std::move(done);
  }
};

// The print command of the record view, on the same window.
using RecordPrintCommand = Commentary;

TEST_F(RecordPrintCommand, ThePrintCommandPrintsTheRecordOnView) {
  View({"VH" + IntToCode2(30) + "AC" + "JOJO" + "\\#AA\\#one\\!:: a"});
  const QString pdf = printtest::PdfPath("window_commentaries");
  TWatchingPrinter printer(pdf, 600);
  platform::SetCurrentPrinter(&printer);
  PrintOptionInfo = FirstRunPrintOptionInfo();
  ASSERT_EQ(form->MainSB->Text(0), "1");
  std::string during;
  printer.onPage = [&] { during = form->MainSB->Text(0); };
  ui->Push("KervForm", [](QDialog& d) {
    auto& f = static_cast<TKervForm&>(d);
    f.rbAHelp->click();
    f.OkBtnClick();
    return platform::kMrOk;
  });
  form->RecordViewCommand(4, TWindowCommand::PrintRecord);
  platform::SetCurrentPrinter(nullptr);
  const std::string printing = platform::Utf8ToCp949("기보 인쇄중...");
  EXPECT_EQ(during, printing);
  // Until the queue has the job the panel says so, wide enough to be read.
  ASSERT_TRUE(printer.answer);
  EXPECT_TRUE(Printing);
  EXPECT_EQ(form->MainSB->Text(0), printing);
  EXPECT_GE(form->MainSB->PanelWidth(0), form->MainSB->TextWidth(printing) + TBaxStatusBar::kTextFrame);
  form->resize(700, 519);  // and keeps it when the window is resized
  QCoreApplication::sendPostedEvents();
  EXPECT_GE(form->MainSB->PanelWidth(0), form->MainSB->TextWidth(printing) + TBaxStatusBar::kTextFrame);
  printer.answer({});
  EXPECT_FALSE(Printing);
  // The panel is the first chat-macro key again.
  EXPECT_EQ(form->MainSB->Text(0), "1");
  EXPECT_EQ(form->MainSB->PanelWidth(0), 21);
  EXPECT_EQ(printtest::PdfPages(pdf), 1);
  EXPECT_TRUE(printtest::Shows(printtest::PdfText(pdf, 1), QStringLiteral("[30 번째 수에 대한 참고도]")));
}

TEST_F(RecordPrintCommand, APrinterFailureEndsInTheErrorBox) {
  View();
  struct TFailing : platform::Printer {
    using platform::Printer::Printer;
    QPainter& Canvas() override { throw platform::PrinterError("paper jam"); }
  } printer(printtest::PdfPath("window_fails"), 600);
  platform::SetCurrentPrinter(&printer);
  ui->Push("KervForm", [](QDialog& d) {
    static_cast<TKervForm&>(d).OkBtnClick();
    return platform::kMrOk;
  });
  form->RecordViewCommand(4, TWindowCommand::PrintRecord);
  platform::SetCurrentPrinter(nullptr);
  ASSERT_EQ(ui->errors.size(), 1u);
  EXPECT_EQ(ui->errors[0], "paper jam");
  EXPECT_FALSE(Printing);
  EXPECT_EQ(form->MainSB->Text(0), "1");
  EXPECT_FALSE(printer.InDoc());
}

// A print service that takes the connection and never answers: the print
// command gives the window back at once, the window's loop goes on while the
// print waits (a timer probe), and after the bound the box says that the
// service does not answer, not that no printer is installed.
TEST_F(RecordPrintCommand, APrintServiceThatNeverAnswersIsToldAndTheWindowGoesOn) {
  View();
  QTcpServer service;  // takes connections, reads nothing, says nothing
  ASSERT_TRUE(service.listen(QHostAddress::LocalHost));
  const QByteArray server = qgetenv("CUPS_SERVER");
  qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(service.serverPort()));
  platform::SetPrintServiceBound(300);
  QElapsedTimer time;
  qint64 last = 0, longest = 0;
  int ticks = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    ++ticks;
    longest = std::max(longest, time.elapsed() - last);
    last = time.elapsed();
  });
  probe.start(10);
  time.start();
  form->RecordViewCommand(4, TWindowCommand::PrintRecord);
  const qint64 held = time.elapsed();
  EXPECT_TRUE(Printing);  // waiting on the service, off the window's thread
  EXPECT_TRUE(ui->errors.empty());
  const bool answered = platform::Until([] { return !Printing; }, 20000);
  const qint64 told = time.elapsed();
  platform::SetPrintServiceBound(0);
  if (server.isNull())
    qunsetenv("CUPS_SERVER");
  else
    qputenv("CUPS_SERVER", server);
  ASSERT_TRUE(answered);
  EXPECT_TRUE(service.hasPendingConnections() || service.isListening());
  EXPECT_EQ(ui->errors, std::vector<QString>{QStringLiteral("인쇄 서비스가 응답하지 않습니다. 잠시 후에 다시 시도하세요.")});
  EXPECT_TRUE(ui->shown.empty());  // no dialog without a printer
  EXPECT_EQ(form->MainSB->Text(0), "1");
  EXPECT_GE(ticks, 5);
  std::cout << "[ figures  ] print command held the window " << held << " ms; told after " << told
            << " ms; longest probe gap " << longest << " ms over " << ticks << " ticks\n";
}

TEST_F(Commentary, AMergeThatCannotReadTheFileEndsInTheErrorBox) {
  HelpListInstance->Add("ABCVHABAB\\#AA\\#x");
  RecordFileName = "missing.bax";
  form->MergePendingCommentary("ABC");
  EXPECT_EQ(ui->errors.size(), 1u);
  EXPECT_EQ(HelpListInstance->Count, 1);
}

class LiveCommentary : public Commentary {
 protected:
  void SetUp() override {
    Commentary::SetUp();
    GameKey = "ABC";
    TGoBoard b;
    for (int i = 1; i <= 10; ++i) b.MakeMove(i, i % 2 ? 4 : 16);
    b.SaveState(game);
    form->Board.LoadState(game);
    form->Mode = TWindowMode::Live;
  }
  void StartWriting() {
    form->EnterMode(TWindowMode::WritingCommentary, game);
    form->GPMouseDown(Qt::LeftButton, {}, 10, 10);
  }
  TBoardState game;
};

TEST_F(LiveCommentary, SentAndKeptAfterTheQuestion) {
  StartWriting();
  ui->Push("SConfirmForm", platform::kMrOk);
  form->CommandButtonClick(kDoneSlot);
  EXPECT_EQ(form->Mode, TWindowMode::Live);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, TSendKind::Commentary);
  EXPECT_EQ(sent[0].second.substr(0, 4), "AKAC");
  EXPECT_EQ(HelpListInstance->Count, 1);
  EXPECT_EQ(HelpListInstance->Lines[1], "VH" + sent[0].second);
  EXPECT_EQ(HelpListInstance->Key, "ABC");
}

// Pasted or committed control characters are no text: the commentary sent
// and kept has none; a tab the user put in a line stays.
TEST_F(LiveCommentary, ControlCharactersAreNotSent) {
  StartWriting();
  form->GoEdit->moveCursor(QTextCursor::End);
  form->GoEdit->insertPlainText(QString::fromLatin1("a\x01" "b\tc\x1b\x7F") + QChar(0x85) + "d");
  ui->Push("SConfirmForm", platform::kMrOk);
  form->CommandButtonClick(kDoneSlot);
  ASSERT_EQ(sent.size(), 1u);
  const std::string& body = sent[0].second;
  EXPECT_NE(body.find("ab\tcd\\!"), std::string::npos) << body;
  for (unsigned char c : body) EXPECT_TRUE((c >= 0x20 && c != 0x7F) || c == '\t') << int(c);
  EXPECT_EQ(HelpListInstance->Lines[1], "VH" + body);
}

TEST_F(LiveCommentary, CancelDropsItButKeepsTheCheckBox) {
  StartWriting();
  ui->Push("SConfirmForm", [](QDialog& d) {
    d.findChild<QCheckBox*>()->setChecked(true);
    return platform::kMrCancel;
  });
  form->CommandButtonClick(kDoneSlot);
  EXPECT_EQ(form->Mode, TWindowMode::Live);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(HelpListInstance->Count, 0);
  EXPECT_FALSE(EnvSetInfo.sendvhelp);
  // Not asked again.
  StartWriting();
  form->CommandButtonClick(kDoneSlot);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(ui->shown.size(), 1u);
}

TEST_F(LiveCommentary, AModeChangeDuringTheQuestionEndsIt) {
  StartWriting();
  ui->Push("SConfirmForm", [this](QDialog&) {
    form->LeaveAllSubModes();  // the game channel, while the question is up
    return platform::kMrOk;
  });
  form->CommandButtonClick(kDoneSlot);
  EXPECT_EQ(form->Mode, TWindowMode::Live);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(HelpListInstance->Count, 0);
}

TEST_F(LiveCommentary, AReceivedOneIsShownWithTheNoticeAndStoredOnEnd) {
  TBoardState now;
  form->Board.SaveState(now);
  form->EnterMode(TWindowMode::ViewingCommentary, now);
  CommentaryPending = true;
  ui->Push("NConfirmForm", platform::kMrOk);
  ASSERT_TRUE(form->ShowCommentary("AK" "AB" "DP\\#AA\\#look\\!:: b"));
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(ui->shown[0].name, "NConfirmForm");
  form->CommandButtonClick(kEndViewSlot);
  EXPECT_EQ(form->Mode, TWindowMode::Live);
  EXPECT_EQ(HelpListInstance->Count, 1);
  EXPECT_EQ(HelpListInstance->Lines[1], "VHAKAB" "DP\\#AA\\#look\\!:: b");
  EXPECT_EQ(form->Board.GetMoveCount(), 10);
}

// Viewing a received commentary and studying the game step the window's own
// board, whose side to move changes on the way: the clocks go on with the
// game's side (Black here), during the view and after it.
TEST_F(LiveCommentary, ViewingOrStudyingLeavesTheGamesClockRunning) {
  TZibGoInfo& info = *form->GameInfo;
  info.SetClock(TStone::Black, 600, 30, 3);
  info.SetClock(TStone::White, 600, 30, 3);
  info.SetInfoMode(TInfoMode::Play);
  info.SetTmEnabled(true);
  info.EnableTimer(true);
  info.SetNowStone(TStone::Black);
  EnvSetInfo.recvvhelp = false;
  form->EnterMode(TWindowMode::ViewingCommentary, game);
  CommentaryPending = true;
  ASSERT_TRUE(form->ShowCommentary("AJ" "AC" "EDKK\\#AA\\#look"));
  EXPECT_EQ(form->Board.GetTurn(), TStone::White);  // the variation's last move was Black's
  clock->Advance(20'000);
  form->CommandButtonClick(kEndViewSlot);
  ASSERT_EQ(form->Mode, TWindowMode::Live);
  clock->Advance(5'000);
  EXPECT_EQ(info.NowStone(), TStone::Black);
  EXPECT_EQ(info.Clocks().Side(TStone::Black).Used, 25);
  EXPECT_EQ(info.Clocks().Side(TStone::White).Used, 0);

  form->EnterMode(TWindowMode::Study, game);
  form->Navigate(TNavigation::BackOne);
  form->Navigate(TNavigation::BackOne);
  form->Navigate(TNavigation::ForwardOne);
  EXPECT_EQ(form->Board.GetTurn(), TStone::White);
  clock->Advance(5'000);
  EXPECT_EQ(info.NowStone(), TStone::Black);
  EXPECT_EQ(info.Clocks().Side(TStone::Black).Used, 30);
  EXPECT_EQ(info.Clocks().Side(TStone::White).Used, 0);
  info.SetTmEnabled(false);
}

TEST_F(LiveCommentary, MergedIntoTheFinishedGamesRecord) {
  StartWriting();
  ui->Push("SConfirmForm", platform::kMrOk);
  form->CommandButtonClick(kDoneSlot);
  ASSERT_EQ(HelpListInstance->Count, 1);
  std::vector<P> moves;
  for (int i = 1; i <= 10; ++i) moves.push_back({i, i % 2 ? 4 : 16});
  RecordFileName = "finished.bax";
  const std::string file = QDir(dir.path()).filePath("finished.bax").toStdString();
  printtest::RecordOf(moves)->WriteFile(file);
  form->MergePendingCommentary("ABD");  // another game: nothing
  EXPECT_EQ(ReadRecordLines(file).size(), 11u);
  form->MergePendingCommentary("ABC");
  const auto lines = ReadRecordLines(file);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[10].substr(0, 4), "PMAK");
  EXPECT_EQ(lines[11], "VH" + sent[0].second);
  EXPECT_EQ(HelpListInstance->Count, 0);
}

// Typed at once after "참고 해설", without a click into the editor, the text
// follows the heading's line; the print (which drops that line) shows it whole.
TEST_F(Commentary, TypedTextFollowsTheHeadingAndPrintsWhole) {
  View();
  form->ForwardMoves(30);
  Write({{10, 15}});
  const QString typed = QString::fromUtf8("첫 수가 좋았다, 다음은 급소");
  QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
  QCoreApplication::sendEvent(form->GoEdit, &key);
  form->CommandButtonClick(kDoneSlot);
  const auto nodes = CommentaryNodes();
  ASSERT_EQ(nodes.size(), 1u);
  const std::string body = Body(nodes[0]);
  EXPECT_TRUE(body.ends_with("\\#" + platform::Utf8ToCp949("<< 해 설 >>  \\!첫 수가 좋았다, 다음은 급소\\!:: writer")))
      << body;
  const QString pdf = printtest::PdfPath("window_typed_commentary");
  TWatchingPrinter printer(pdf, 600);
  platform::SetCurrentPrinter(&printer);
  ui->Push("KervForm", [](QDialog& d) {
    auto& f = static_cast<TKervForm&>(d);
    f.rbAHelp->click();
    f.OkBtnClick();
    return platform::kMrOk;
  });
  form->RecordViewCommand(4, TWindowCommand::PrintRecord);
  platform::SetCurrentPrinter(nullptr);
  const QString text = printtest::PdfText(pdf, 1);
  EXPECT_TRUE(printtest::Shows(text, typed)) << text.toStdString();
  EXPECT_TRUE(printtest::Shows(text, QStringLiteral(":: writer"))) << text.toStdString();
}

// Written while not logged in, a commentary is signed with the profile's
// nickname; after a login, with the login's.
TEST_F(Commentary, SignedWithTheStoredNicknameWhenNotLoggedIn) {
  struct Case {
    std::string login, profile, signer;
  } cases[] = {{"", "stored", "stored"}, {"writer", "stored", "writer"}};
  for (const Case& k : cases) {
    MyNick = k.login;
    LoginInfo.nickname = k.profile;
    View();
    form->ForwardMoves(30);
    Write({});
    form->CommandButtonClick(kDoneSlot);
    const auto nodes = CommentaryNodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(Body(nodes[0]).ends_with("\\!:: " + k.signer)) << Body(nodes[0]);
    form->RecordViewCommand(5, TWindowCommand::EndView);
  }
  LoginInfo.nickname.clear();
}

// "추가 작성" reopens the commentary with its letters as the user saw them, and
// the extended commentary keeps them.
TEST_F(Commentary, ExtendingKeepsTheLetters) {
  View({"VH" + IntToCode2(30) + "AC" + "JOJO" + "\\#AC" + "LL" + IntToCode2(604) + "CC" + IntToCode2(600) +
        "\\#first\\!:: a"});
  form->ForwardMoves(30);
  form->StepForward();
  ASSERT_EQ(form->Mode, TWindowMode::ViewingCommentary);
  const QImage viewed = form->GoPaintBox->Image();
  form->CommandButtonClick(kExtendSlot);  // 20 "추가 작성"
  ASSERT_EQ(form->Mode, TWindowMode::WritingCommentary);
  EXPECT_EQ(form->GoPaintBox->MarkAt(11, 11), 604);
  EXPECT_EQ(form->GoPaintBox->MarkAt(2, 2), 600);
  EXPECT_EQ(form->GoPaintBox->Image(), viewed);
  form->GPMouseDown(Qt::LeftButton, {}, 12, 12);
  form->CommandButtonClick(kDoneSlot);
  const auto nodes = CommentaryNodes();
  ASSERT_EQ(nodes.size(), 2u);
  const std::string extended = Body(nodes[1]);
  EXPECT_NE(extended.find("\\#AC" "CC" + IntToCode2(600) + "LL" + IntToCode2(604) + "\\#"), std::string::npos)
      << extended;
  EXPECT_EQ(form->Mode, TWindowMode::RecordView);
  EXPECT_EQ(form->GoPaintBox->MarkAt(11, 11), 0);
  // Viewed again, the extended one shows the letters too.
  form->Navigate(TNavigation::First);  // onto move 1
  form->ForwardMoves(29);
  form->GPMouseDown(Qt::LeftButton, {}, 1, 1);
  form->GPMouseDown(Qt::LeftButton, {}, 1, 1);
  ASSERT_EQ(form->Mode, TWindowMode::ViewingCommentary);
  ASSERT_EQ(IntToCode2(form->RecordList->Current->Seq) + form->RecordList->Current->Data, extended);
  EXPECT_EQ(form->GoPaintBox->MarkAt(11, 11), 604);
}

// What the board shows as the record is clicked through to its end and back.
struct TSeen {
  TWindowMode mode;
  int moves, cursor;
  TPointGrid points;
  std::string row4, row5;
  bool operator==(const TSeen&) const = default;
  friend void PrintTo(const TSeen& s, std::ostream* os) {
    *os << "{mode " << int(s.mode) << ", " << s.moves << " moves, cursor " << s.cursor << "}";
  }
};

// A commentary numbered 0, or below, or one that cannot be shown in any other
// way, is passed over: every click shows what the same record without that line
// shows, the cursor included. One numbered past the last move is shown, and the
// board is back as it was after it.
TEST_F(Commentary, UnshowableCommentariesLeaveBoardAndCursorAlone) {
  // Clicks show the cursor too; the navigation by moves may rest on any last
  // node, as it does on a commentary that ends a record.
  auto walk = [&](bool everyClick) {
    std::vector<TSeen> out;
    auto look = [&](bool cursor = true) {
      if (!everyClick && form->Mode != TWindowMode::RecordView) return;
      TSeen s{form->Mode, form->Board.GetMoveCount(), everyClick && cursor ? form->CursorNumber() : 0, {},
              form->GameInfo->RowText(4), form->GameInfo->RowText(5)};
      form->GoPaintBox->GetStones(s.points);
      if (everyClick || out.empty() || !(out.back() == s)) out.push_back(s);
    };
    look();
    for (int i = 0; i < 45; ++i) {
      form->GPMouseDown(Qt::LeftButton, {}, 10, 10);
      look();
    }
    for (int i = 0; i < 45; ++i) {
      form->GPMouseDown(Qt::RightButton, {}, 10, 10);
      look();
    }
    form->Navigate(TNavigation::Last);
    look(false);
    form->Navigate(TNavigation::First);
    look(false);
    return out;
  };
  View();
  const std::vector<TSeen> plain = walk(true);
  form->RecordViewCommand(5, TWindowCommand::EndView);
  View();
  const std::vector<TSeen> plainMoves = walk(false);
  form->RecordViewCommand(5, TWindowCommand::EndView);
  struct Case {
    const char* name;
    std::string line;
    bool shown;
  } cases[] = {
      {"zero", "VH" "AA" "AB" "JO" "\\#AA\\#zero\\!:: b", false},
      {"negative", "VH" "@Z" "AB" "JO" "\\#AA\\#below\\!:: b", false},
      {"odd moves", "VH" + IntToCode2(20) + "AB" "JOK" "\\#AA\\#odd\\!:: b", false},
      {"no marks field", "VH" + IntToCode2(20) + "AA" "\\#AB", false},
      {"one past", "VH" + IntToCode2(41) + "AC" "KDKO" "\\#AB" "LL" + IntToCode2(604) + "\\#past\\!:: b", true},
  };
  for (const Case& k : cases) {
    View({k.line});
    int viewed = 0;
    std::vector<TSeen> seen;
    if (k.shown) {
      seen = walk(false);
      EXPECT_EQ(seen, plainMoves) << k.name;
    } else {
      seen = walk(true);
      EXPECT_EQ(seen, plain) << k.name;


    }
    for (const TSeen& s : seen) viewed += s.mode == TWindowMode::ViewingCommentary;
    EXPECT_EQ(viewed, 0) << k.name;
    // From a peer, opened in a view first: a body that cannot be shown ends
    // that view at once and leaves the board and the cursor.
    form->Navigate(TNavigation::First);
    form->ForwardMoves(12);
    const TGoNode* cursor = form->RecordList->Current;
    TBoardState before, now;
    form->Board.SaveState(before);
    form->EnterMode(TWindowMode::ViewingCommentary, before);
    CommentaryPending = true;
    EXPECT_EQ(form->ShowCommentary(k.line.substr(2)), k.shown) << k.name;
    if (form->Mode == TWindowMode::ViewingCommentary) form->CommandButtonClick(kEndViewSlot);
    EXPECT_EQ(form->Mode, TWindowMode::RecordView) << k.name;
    EXPECT_EQ(form->ButtonLayout, TButtonLayout::RecordView) << k.name;
    EXPECT_FALSE(form->GoEdit->isVisibleTo(form.get())) << k.name;
    EXPECT_EQ(form->RecordList->Current, cursor) << k.name;
    form->Board.SaveState(now);
    EXPECT_EQ(now.MoveCount, before.MoveCount) << k.name;
    EXPECT_EQ(now.Points, before.Points) << k.name;
    EXPECT_EQ(now.SideToMove, before.SideToMove) << k.name;
    form->RecordViewCommand(5, TWindowCommand::EndView);
  }
}

// The palette's direction buttons show glyphs of our own, not the style's arrows.
TEST_F(Commentary, ThePaletteShowsItsOwnGlyphs) {
  TMarkerForm palette;
  for (QToolButton* b : {palette.ForeBtn, palette.BackBtn}) {
    EXPECT_EQ(b->arrowType(), Qt::NoArrow);
    EXPECT_FALSE(b->icon().isNull());
  }
  const QImage up = MarkerGlyphPicture(TMarkerGlyph::Ascending, 16).toImage();
  const QImage down = MarkerGlyphPicture(TMarkerGlyph::Descending, 16).toImage();
  EXPECT_NE(up, down);
  for (const QImage& img : {up, down}) {
    int navy = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        navy += c.alpha() > 200 && c.blue() > 100 && c.red() < 60 && c.green() < 60;
      }
    EXPECT_GT(navy, 8);
  }
  palette.grab().save(QDir(BAX_BIN_DIR).filePath("screenshots/letter_palette.png"));
}

}  // namespace
}  // namespace bax
