// Where the main window meets the parts it hosts: the middle's split between
// the room list and the chat panel, and the game channel's calls back into the
// lobby.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QSplitter>

#include <QToolButton>

#include "foundation/chatterm.h"
#include "foundation/statusbar.h"
#include "gamechannel/bbs2bax.h"
#include "foundation/gifimage.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/boardpictures.h"
#include "gamewindow/gopaintbox.h"
#include "platform/color.h"
#include "tests/lobby/lobbyfixture.h"
#include "tests/servers/adserver.h"

namespace bax {
namespace {

class SeamsTest : public LobbyFixture {};

// The chat panel keeps its stored height whatever the window's size; the room
// list takes the rest, so a bigger window shows more rooms.
TEST_F(SeamsTest, TheRoomListTakesWhatTheChatPanelLeaves) {
  const int chat = MainFormInfo.lengtha;
  for (QSize size : {QSize(680, 491), QSize(800, 600), QSize(1024, 768)}) {
    SCOPED_TRACE(size.height());
    form->resize(size);
    QApplication::processEvents();
    EXPECT_EQ(form->ChatPanel->height(), chat);
    const QList<int> sizes = form->MainSplitter->sizes();
    EXPECT_EQ(sizes.value(0) + sizes.value(1) + form->MainSplitter->handleWidth(), form->MainSplitter->height());
    // The headers are one line of captions; below, at least ten rooms show.
    for (QHeaderView* h : {form->SIHeader, form->UIHeader}) EXPECT_LE(h->height(), 24);
    EXPECT_GE(form->RInfoPanel->height() - form->SIHeader->height(), 10 * 17);
  }
}

// A game window that opens shows the lobby's status panels (its place, counts
// and chat mode), and the lobby's buttons follow.
TEST_F(SeamsTest, AnOpeningGameWindowShowsTheLobbysPanels) {
  LogIn({U(2, "bob")}, {{R(4, 150, 2, 1), {U(3, "carol")}}});
  LobbyManager->OwnRoom = 4;  // watching the game there
  form->UpdateButtons();
  ASSERT_TRUE(form->sbVGame->isEnabled());
  TBBS2Bax& ch = *form->GameChannel;
  ASSERT_TRUE(form->GameWindow());
  ch.OpenGameWindow(TGameMode::LiveGame);
  for (int panel = 10; panel <= 13; ++panel) {
    SCOPED_TRACE(panel);
    EXPECT_FALSE(form->StatusText(panel).empty());
    EXPECT_EQ(form->GameWindow()->MainSB->Text(panel), form->StatusText(panel));
  }
  EXPECT_FALSE(form->sbVGame->isEnabled());
  ch.CloseGame();
  EXPECT_TRUE(form->sbVGame->isEnabled());
}

// What the game channel tells the lobby reaches it: the last partner, the
// game's result in the statistics, the watch button.
TEST_F(SeamsTest, TheChannelsReportsReachTheLobby) {
  LogIn({U(2, "bob")});
  TBBS2Bax& ch = *form->GameChannel;
  ASSERT_TRUE(ch.SetLastPartner && ch.RecordGameResult && ch.SetWatchEnabled);
  ch.SetLastPartner("bob", "me");
  EXPECT_EQ(FriendsInfo.lpartner, "bob");
  ch.RecordGameResult(false, "bob", 'A', K("백"));
  EXPECT_EQ(LoginInfo.totalt, 1);
  EXPECT_EQ(LoginInfo.totala, 1);
  EXPECT_EQ(LoginInfo.equalt, 1);
  form->sbVGame->setEnabled(false);
  ch.SetWatchEnabled(true);
  EXPECT_TRUE(WatchEnabled);
  EXPECT_TRUE(form->sbVGame->isEnabled());
}

// A scheme chosen in an earlier run is the stored one: a game window made in
// this run (a game, a record view) shows it as the lobby does.
TEST_F(SeamsTest, AGameWindowMadeAfterARestartTakesTheStoredColours) {
  EnvSetInfo.basecolor = 13;
  LogIn();
  EXPECT_FALSE(form->GoForm);
  TBaxGoMainForm* go = form->GameWindow();
  ASSERT_TRUE(go);
  EXPECT_EQ(go->GoPaintBox->Color(), Palette[13]);
  EXPECT_EQ(go->GoTerminal->EmulBGC, 13);
  EXPECT_EQ(go->GPBPanel->palette().color(QPalette::Window), platform::ToQColor(Palette[13]));
  EXPECT_EQ(form->SlotLBox->Color, Palette[13]);
}

// The lobby window carries the product's caption (the game window's differs,
// which tells the two apart on the task bar and in the dock host's tabs).
TEST_F(SeamsTest, TheLobbyWindowCarriesItsCaption) {
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Vey Bax 베타 1.8 c"));
  ASSERT_TRUE(form->GameWindow());
  EXPECT_NE(form->GameWindow()->windowTitle(), form->windowTitle());
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

// The game window is not made with the main window; made later, it gets what
// it would have got from the start: the stored board, the chosen colours, the
// advertisement pictures and the channel's hooks.
TEST_F(SeamsTest, AGameWindowMadeLaterTakesWhatTheLobbyGotMeanwhile) {
  EXPECT_FALSE(form->GoForm);
  CriticalInfo.baxpath = BAX_BIN_DIR;
  EnvSetInfo.baseboard = 3;
  form->RecolorWindows(5);
  QTemporaryDir dir;
  for (const char* name : {"ADVInfoB.GIF", "ADVInfoC.GIF", "ADVInfoD.GIF", "ADVInfoE.GIF"}) {
    QFile f(QDir(dir.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(testsrv::MakeAdvGif(180, 40, 30, 120, 200)));
  }
  const std::string oldFolder = CriticalInfo.advhdir;
  CriticalInfo.advhdir = dir.path().toStdString();
  form->LoadAdvPictures(false);
  CriticalInfo.advhdir = oldFolder;
  EXPECT_FALSE(form->GoForm);

  TBaxGoMainForm* go = form->GameWindow();
  ASSERT_TRUE(go);
  EXPECT_EQ(form->GameWindow(), go);
  EXPECT_EQ(go->GoPaintBox->BoardImage(), LoadBoardTexture(CriticalInfo.baxpath, 3));
  EXPECT_EQ(go->GoPaintBox->Color(), Palette[5]);
  EXPECT_FALSE(go->VeyLogo->Empty());
  EXPECT_FALSE(go->ADVImage->Empty());
  ASSERT_TRUE(go->IsPlaying && go->RefreshBoardInput);
  EXPECT_EQ(go->IsPlaying(), form->GameChannel->IsPlaying());
}

}  // namespace
}  // namespace bax
