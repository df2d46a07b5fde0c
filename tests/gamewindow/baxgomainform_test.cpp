// The game window's frame: layouts and commands, the chat line and status bar,
// advertisement links, docking, closing and the board's placement.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "foundation/chatterm.h"
#include "foundation/editpanel.h"
#include "gamewindow/boardpictures.h"
#include "platform/windowplace.h"
#include "tests/platform/until.h"
#include "tests/gamewindow/gamewindow_fixture.h"

namespace bax {
namespace gwtest {
namespace {

// One suite a behaviour, all on the same window.
using WindowButtons = GameWindow;
using WindowChatLine = GameWindow;
using WindowFrame = GameWindow;
TEST_F(WindowButtons, LayoutsPutTheirCommandsOnTheSlots) {
  using C = TWindowCommand;
  using L = TButtonLayout;
  struct Case {
    TButtonLayout layout;
    std::vector<TWindowCommand> commands;  // by slot
    bool nav;
  } cases[] = {
      {L::Player,
       {C::Commentary, C::Analyse, C::AskUndo, C::ShowNumbers, C::BlockChat, C::Pass, C::Resign, C::AskSuspend,
        C::AskCount},
       false},
      {L::Watcher, {C::Commentary, C::Analyse, C::ShowNumbers, C::SaveRecord, C::EndWatching, C::LeaveRoom}, true},
      {L::WritingCommentary,
       {C::PrintRecord, C::Analyse, C::MarkLetters, C::Pass, C::CancelWriting, C::FinishWriting},
       true},
      {L::ViewingCommentary,
       {C::PrintRecord, C::Analyse, C::AutoPlay, C::ExtendCommentary, C::DeleteCommentary, C::EndView},
       true},
      {L::RecordView, {C::Commentary, C::Analyse, C::ShowNumbers, C::AutoPlay, C::PrintRecord, C::EndView}, true},
      {L::Review, {C::Commentary, C::Analyse, C::ShowNumbers, C::Independent, C::CheckMembers, C::EndReview}, true},
      {L::Study, {C::Commentary, C::Analyse, C::ShowNumbers, C::AutoPlay, C::WatchState, C::EndStudy}, true},
  };
  int refreshed = 0;
  form->RefreshBoardInput = [&] { ++refreshed; };
  for (const Case& k : cases) {
    form->SetLayout(k.layout);
    for (size_t s = 0; s < k.commands.size(); ++s) {
      EXPECT_EQ(form->SlotCommands[s].Command, k.commands[s]) << int(k.layout) << " slot " << s;
      EXPECT_FALSE(form->CommandButtons[s]->isHidden());
    }
    for (size_t s = k.commands.size(); s < 9; ++s) EXPECT_TRUE(form->CommandButtons[s]->isHidden());
    for (int i = 9; i < 15; ++i) EXPECT_EQ(!form->CommandButtons[i]->isHidden(), k.nav);
  }
  EXPECT_EQ(refreshed, 1);
  // Layout 1 runs down the columns; the others in two rows under the navigation row.
  form->SetLayout(TButtonLayout::Player);
  EXPECT_EQ(form->CommandButtons[4]->geometry(), QRect(93, 29, 85, 24));
  form->SetLayout(TButtonLayout::RecordView);
  EXPECT_EQ(form->CommandButtons[3]->geometry(), QRect(93, 57, 85, 24));
  const int navLeft[6] = {6, 49, 93, 136, 180, 223};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form->CommandButtons[9 + i]->x(), navLeft[i]);
  EXPECT_EQ(Caption(5), K("보기 마침"));
  // Slot 7 of the player layout with a simultaneous-games host.
  MultiHostId = "host";
  form->SetLayout(TButtonLayout::Player);
  EXPECT_EQ(form->SlotCommands[7].Command, TWindowCommand::ClearBoard);
  EXPECT_EQ(Caption(7), K("판 치우기"));
}

TEST_F(WindowButtons, PartnerCommandsToggleTheirSlot) {
  std::vector<TWindowCommand> live;
  form->OnLiveCommand = [&](QObject*, int, TWindowCommand c) { live.push_back(c); };
  form->SetLayout(TButtonLayout::Watcher);  // live mode, watcher
  form->CommandButtonClick(2);  // "수순 표시" goes to the game channel, the slot still toggles
  EXPECT_EQ(live, std::vector<TWindowCommand>{TWindowCommand::ShowNumbers});
  EXPECT_EQ(form->SlotCommands[2].Command, TWindowCommand::HideNumbers);
  form->CommandButtonClick(2);
  EXPECT_EQ(form->SlotCommands[2].Command, TWindowCommand::ShowNumbers);
  // A navigation button in the live mode only reaches the game channel.
  form->OnNavigate = [&](TBaxGoMainForm*, TNavigation code) { navigated.push_back(code); };
  form->CommandButtonClick(12);
  EXPECT_EQ(navigated, std::vector<TNavigation>{TNavigation::BackOne});
}

TEST_F(WindowChatLine, ChatLinesAndMacros) {
  std::vector<std::string> flood;
  form->FloodCheck = [&](const std::string& l) { flood.push_back(l); };
  struct Case {
    size_t bytes;
    bool sent;
  } cases[] = {{0, false}, {1, true}, {149, true}, {150, false}};
  for (const Case& k : cases) {
    sent.clear();
    NowTick += 250;
    form->ChatBoxLine(form->ChatBox, std::string(k.bytes, 'a'));
    EXPECT_EQ(sent.size(), k.sent ? 1u : 0u) << k.bytes;
  }
  // Two lines within one main-timer tick: only the first.
  sent.clear();
  NowTick += 250;
  form->ChatBoxLine(form->ChatBox, "one");
  form->ChatBoxLine(form->ChatBox, "two");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, "one");
  // Ctrl+C and Ctrl+V come as one-character lines: they are no chat.
  for (const char* l : {"\x03", "\x16", "a\tb"}) {
    sent.clear();
    NowTick += 250;
    form->ChatBoxLine(form->ChatBox, l);
    EXPECT_TRUE(sent.empty()) << int(l[0]);
  }
  sent.clear();
  NowTick += 250;
  QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  QCoreApplication::sendEvent(form->ChatBox->InputEdit, &ctrlC);
  EXPECT_TRUE(sent.empty());
  // Macros on panels 0 and 8; panel 9 is the filler.
  EnvSetInfo.macrotext[1] = "first macro";
  EnvSetInfo.macrotext[9] = "ninth macro";
  sent.clear();
  flood.clear();
  NowTick += 250;
  form->MainSBMouseDown(0);
  EXPECT_EQ(form->MainSB->Bevel(0), TStatusBevel::Raised);
  form->MainSBMouseUp(0);
  EXPECT_EQ(form->MainSB->Bevel(0), TStatusBevel::Lowered);
  NowTick += 250;
  form->MainSBMouseDown(8);
  NowTick += 250;
  form->MainSBMouseDown(9);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].second, "first macro");
  EXPECT_EQ(sent[1].second, "ninth macro");
  EXPECT_EQ(flood, (std::vector<std::string>{"bax macro text", "bax macro text"}));
  // The panel under the mouse: L + 3 <= x <= L + w - 1 with the current widths.
  form->MainSB->resize(600, 23);
  form->MainSBResize();
  struct Edge {
    int x, panel;
  } edges[] = {{2, -1}, {3, 0}, {20, 0}, {21, -1}, {23, -1}, {24, 1}, {8 * 21 + 3, 8}, {9 * 21 + 2, -1}};
  for (const Edge& e : edges) EXPECT_EQ(form->MainSB->PanelAt(e.x), e.panel) << e.x;
  EXPECT_EQ(form->MainSB->PanelWidth(9), 600 - 9 * 21 - 3 * 50 - 2 * 64);
  form->MainSBMouseMove(8);
  EXPECT_EQ(form->MainSB->Hint(), "ninth macro");
  form->MainSBMouseMove(12);
  EXPECT_EQ(form->MainSB->Hint(), "");
}

TEST_F(WindowFrame, BoardPlacementFollowsThePanel) {
  form->GPBPanel->resize(500, 400);
  form->ShowPanelResize();
  EXPECT_EQ(form->GoPaintBox->szBoard(), 361);
  EXPECT_EQ(form->GoPaintBox->pos(), QPoint(60, 10));
}


// A folder without the default texture: the board is plain and the stones
// discs, unless the stored texture came first; then the sheets still serve.
TEST_F(WindowFrame, AStoredTextureNeedsNoDefaultOne) {
  QTemporaryDir install;
  for (const char* sheet : {"StoneMask.bmp", "BlackStone.bmp", "WhiteStone.bmp"})
    QFile::copy(QDir(BAX_BIN_DIR).filePath(sheet), QDir(install.path()).filePath(sheet));
  CriticalInfo.baxpath = platform::UnicodeToCp949(install.path());
  const QImage texture = LoadBoardTexture(BAX_BIN_DIR, 3).convertToFormat(QImage::Format_RGB32);
  for (bool stored : {false, true}) {
    TBaxGoMainForm f;
    if (stored) f.GoPaintBox->SetBoardImage(texture);
    f.GoPaintBox->Image();
    EXPECT_EQ(f.GoPaintBox->BoardImage() == texture, stored);
    EXPECT_EQ(f.GoPaintBox->BlackStone().isNull(), !stored);
  }
}

TEST_F(WindowFrame, AdvertisementLinksOpenOnlyWebAddresses) {
  std::vector<QString> opened;
  platform::SetWebOpener([&](const QUrl& u) { opened.push_back(u.toString()); });
  AdvnHostInfo.nadfile = 5;
  struct Case {
    const char* address;
    bool opens;
  } cases[] = {{"http://www.example.com/a", true}, {"https://example.com", true}, {"file:///etc/passwd", false},
               {"/usr/bin/xterm", false},          {"", false},                   {"javascript:alert(1)", false}};
  for (const Case& k : cases) {
    opened.clear();
    AdvnHostInfo.aduaddr[5] = k.address;
    form->GoWWWClick(form->ADVImage);
    EXPECT_EQ(opened.size(), k.opens ? 1u : 0u) << k.address;
  }
  // A picture whose number has no address (the count is too small) opens nothing.
  AdvnHostInfo.aduaddr[5] = "http://www.example.com/";
  AdvnHostInfo.nadfile = 4;
  opened.clear();
  form->GoWWWClick(form->ADVImage);
  AdvnHostInfo.aduaddr[3] = "http://www.example.com/logo";
  form->GoWWWClick(form->VeyLogo);
  EXPECT_EQ(opened, std::vector<QString>{"http://www.example.com/logo"});
  platform::SetWebOpener(nullptr);
}

TEST_F(WindowFrame, ClosingDuringAGameDoesNothing) {
  GameWindowOpen = true;
  form->OnNavigate = [&](TBaxGoMainForm*, TNavigation code) { navigated.push_back(code); };
  form->show();
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(navigated.empty());
  // With nothing open the window closes and keeps its place in the settings.
  GameWindowOpen = false;
  form->move(30, 40);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(GoMainFormInfo.fpwidth, form->width());
}

// The window comes back where it was: the rectangle it stores is the one it is
// put at (the frame's corner, the inside's size), run after run; where the
// platform gives no position (Wayland) only the size is kept and the corner
// from the last run that had one stays.
TEST_F(WindowFrame, FiveRunsLeaveTheWindowWhereItWas) {
  struct Case {
    const char* platform;
    QRect stored;
    QPoint movedTo;  // where the user (or the compositor) had it at the end
    QRect expected;
  };
  const Case cases[] = {
      {"", QRect(30, 40, 700, 560), QPoint(30, 40), QRect(30, 40, 700, 560)},
      {"", QRect(0, 0, 653, 519), QPoint(0, 0), QRect(0, 0, 653, 519)},
      {"wayland", QRect(120, 45, 700, 560), QPoint(0, 0), QRect(120, 45, 700, 560)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    platform::SetWindowingNameForTest(QString::fromLatin1(c.platform));
    GoMainFormInfo.fpleft = c.stored.left();
    GoMainFormInfo.fptop = c.stored.top();
    GoMainFormInfo.fpwidth = c.stored.width();
    GoMainFormInfo.fpheight = c.stored.height();
    for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE(run);
      auto w = std::make_unique<TBaxGoMainForm>();
      w->show();
      EXPECT_EQ(w->size(), c.stored.size());
      if (!*c.platform) {
        EXPECT_EQ(w->frameGeometry().topLeft(), c.stored.topLeft());
      }
      w->move(c.movedTo);
      EXPECT_TRUE(w->close());
      EXPECT_EQ(QRect(GoMainFormInfo.fpleft, GoMainFormInfo.fptop, GoMainFormInfo.fpwidth, GoMainFormInfo.fpheight),
                c.expected);
    }
  }
  platform::SetWindowingNameForTest({});
}

// Docked as a tab, the window is hidden and shown with every tab switch and
// when it moves into or out of the host; only a window hidden itself (a game
// over) starts afresh with an empty chat view.
TEST_F(WindowFrame, TheGameChatSurvivesTabSwitchesAndDocking) {
  form->setAttribute(Qt::WA_DontShowOnScreen);
  form->show();
  const int home = form->GoTerminal->CsrYPos();
  form->GoTerminal->WriteText(K("관자 [18K] : 좋은 대국 되세요"), true);
  const int lines = form->GoTerminal->CsrYPos();
  ASSERT_NE(lines, home);

  QTabWidget host;
  host.setAttribute(Qt::WA_DontShowOnScreen);
  host.resize(900, 700);  // room for the window: no row scrolls away
  QWidget* lobby = new QWidget;
  host.addTab(lobby, "lobby");
  QWidget* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  const Qt::WindowFlags flags = form->windowFlags();
  form->setParent(page, Qt::Widget);
  box->addWidget(form.get());
  host.addTab(page, "game");
  form->show();
  host.show();
  host.setCurrentIndex(1);
  EXPECT_EQ(form->GoTerminal->CsrYPos(), lines) << "docked";
  host.setCurrentIndex(0);
  EXPECT_FALSE(form->isVisible());
  host.setCurrentIndex(1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->GoTerminal->CsrYPos(), lines) << "tab switched back";

  form->setParent(nullptr, flags);
  form->show();
  EXPECT_EQ(form->GoTerminal->CsrYPos(), lines) << "undocked";

  form->hide();
  form->show();
  EXPECT_EQ(form->GoTerminal->CsrYPos(), home) << "a new use";
}

}  // namespace
}  // namespace gwtest
}  // namespace bax

namespace bax {
namespace gwtest {
namespace {

// The window as a player sees a game: clocks running, a few moves, the player layout.
TEST_F(WindowFrame, ScreenshotOfALiveGame) {
  form->show();
  form->SetLayout(TButtonLayout::Player);
  TZibGoInfo& info = *form->GameInfo;
  info.ResetRows(5);
  info.SetBPlayer(K("흑돌이(b1) 5K"));
  info.SetWPlayer(K("백돌이(w1) 3K"));
  info.SetClock(TStone::Black, 60, 30, 3);
  info.SetClock(TStone::White, 600, 30, 3);
  info.SetInfoMode(TInfoMode::Play);
  info.SetTmEnabled(true);
  info.EnableTimer(true);
  for (auto [x, y] : {std::pair{4, 4}, {16, 16}, {16, 4}, {4, 16}, {10, 10}, {3, 10}}) form->Board.MakeMove(x, y);
  info.SetNowStone(TStone::Black);  // as the game channel does after its moves
  clock->Advance(70'000);
  EXPECT_TRUE(info.Clocks().Side(TStone::Black).InByoYomi);
  EXPECT_EQ(info.NowSeq(), "6");
  QDir().mkpath(QDir(BAX_BIN_DIR).filePath("screenshots"));
  EXPECT_TRUE(form->grab().save(QDir(BAX_BIN_DIR).filePath("screenshots/gamewindow_live.png")));
  info.SetTmEnabled(false);
}

}  // namespace
}  // namespace gwtest
}  // namespace bax

namespace bax {
namespace gwtest {
namespace {

// The shown children of a widget lie inside it and none covers another.
void ExpectApart(QWidget* parent, QWidget* top, const char* state) {
  std::vector<QWidget*> shown;
  for (QWidget* k : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    // A splitter's handles reach into their neighbours to be easier to grab.
    if (!k->isWindow() && k->isVisibleTo(top) && !qobject_cast<QSplitterHandle*>(k)) shown.push_back(k);
  auto name = [](QWidget* w) { return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString(); };
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(parent->rect().contains(shown[i]->geometry()))
        << state << ": " << name(shown[i]) << " leaves " << name(parent) << " "
        << testing::PrintToString(shown[i]->geometry()) << testing::PrintToString(parent->rect());
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << state << ": " << name(shown[i]) << " over " << name(shown[j]) << " in " << name(parent) << " "
          << testing::PrintToString(shown[i]->geometry()) << testing::PrintToString(shown[j]->geometry());
  }
}

// At its smallest the window still shows every part whole: the buttons below the
// panel's last row, the board with its labels apart. Checked in a game with the
// clocks, in a record view (eight rows) and while a commentary is written.
TEST_F(WindowFrame, AtTheSmallestSizeNothingOverlaps) {
  const std::function<void()> states[] = {
      [&] {
        form->SetLayout(TButtonLayout::Player);
        form->GameInfo->ResetRows(5);
        form->GameInfo->SetClock(TStone::Black, 600, 30, 3);
        form->GameInfo->SetClock(TStone::White, 600, 30, 3);
        form->GameInfo->SetInfoMode(TInfoMode::Play);
        form->GameInfo->SetTmEnabled(true);
      },
      [&] { View("three.bax"); },
      [&] {
        View("three.bax");
        form->Navigate(TNavigation::ForwardOne);
        form->CommandButtonClick(0);  // "참고 해설"
        ASSERT_EQ(form->Mode, TWindowMode::WritingCommentary);
      },
  };
  const char* names[] = {"live game", "record view", "writing"};
  for (int s = 0; s < 3; ++s) {
    form = std::make_unique<TBaxGoMainForm>();
    form->show();
    states[s]();
    // The least size is put once the first frame is out.
    ASSERT_TRUE(platform::Until([&] { return !form->minimumSize().isNull(); })) << names[s];
    form->resize(1, 1);
    QCoreApplication::sendPostedEvents();  // the splitter lays its parts out
    const QSize least = form->minimumSize();
    EXPECT_EQ(form->size(), least) << names[s];
    EXPECT_LE(least.width(), 653);  // the designed size stays within reach
    EXPECT_LE(least.height(), 519);
    for (QWidget* w : {static_cast<QWidget*>(form.get()), form->BasePanel, form->ShowPanel, form->GPBPanel,
                       form->InfoPanel, form->TopPanel, form->BtnPanel, form->ChatPanel,
                       static_cast<QWidget*>(form->CPSplitter)})
      ExpectApart(w, form.get(), names[s]);
    // The panel's rows below its clocks and within it.
    const TZibGoInfo& info = *form->GameInfo;
    if (info.FaceSize() > 0) {
      EXPECT_GE(info.RowY(1), info.ClockArea()->geometry().bottom()) << names[s];
    }
    EXPECT_LE(info.RowY(info.RowCount()) + info.RowStep(), info.height()) << names[s];
    // The board's labels apart.
    EXPECT_GE(form->GoPaintBox->Cell(), TGoPaintBox::MinLabelCell()) << names[s];
    QDir().mkpath(QDir(BAX_BIN_DIR).filePath("screenshots"));
    form->grab().save(QDir(BAX_BIN_DIR).filePath(QString("screenshots/gamewindow_smallest_%1.png").arg(s)));
    // Bigger again, the window follows.
    form->resize(700, 560);
    EXPECT_EQ(form->size(), QSize(700, 560));
    form->LeaveAllSubModes();
    form.reset();
  }
  form = std::make_unique<TBaxGoMainForm>();
}

}  // namespace
}  // namespace gwtest
}  // namespace bax
