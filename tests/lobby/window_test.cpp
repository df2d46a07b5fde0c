// The lobby window's buttons, counts, statistics, friends, macros and the
// room-change lines.
#include <QCoreApplication>
#include <QToolButton>

#include "foundation/statusbar.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

// Adds nothing to LobbyFixture; every test below works through the fixture's form and its helpers
// (LogIn, Feed, TerminalHas, the terminal and sent buffers) as they are.
class WindowTest : public LobbyFixture {};

// For each case the test sets the own room's state, the multi-host id and the game-window flag,
// then reads which buttons UpdateButtons enabled. For example, state 150 with no game window
// enables only sbVGame, and the same state with the window open enables none of the three.
TEST_F(WindowTest, ButtonsFollowTheRoom) {
  LogIn({U(2, "bob")}, {{R(4, 10, 3, 1), {U(3, "carol")}}});
  TCManager& m = *LobbyManager;
  struct Case {
    int state;
    bool host, window;
    bool gibo, study, game;
  };
  const std::vector<Case> cases = {
      {110, false, false, true, false, false}, {10, false, false, true, true, false},
      {120, false, false, false, false, true}, {150, false, false, false, false, true},
      {150, false, true, false, false, false}, {190, false, false, false, false, true},
      {190, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // State 110 is tried in room 0, the waiting room; every other state is tried in room 4, which
    // LogIn created.
    m.OwnRoom = c.state == 110 ? 0 : 4;
    m.Rooms[m.OwnRoom].State = c.state;
    MultiHostId = c.host ? "me" : "";
    GameWindowOpen = c.window;
    form->UpdateButtons();
    EXPECT_EQ(form->sbVGibo->isEnabled(), c.gibo);
    EXPECT_EQ(form->sbStudy->isEnabled(), c.study);
    EXPECT_EQ(form->sbVGame->isEnabled(), c.game);
    EXPECT_TRUE(form->sbMyRI->isEnabled());
  }
  // Both globals are put back so later tests start with no simultaneous-games host and no open
  // game window.
  GameWindowOpen = false;
  MultiHostId.clear();
}

// Of the two stored friends only "bob" is logged in, so panel 12 reads one of two; the two rooms
// hold three users.
TEST_F(WindowTest, CountsWriteTheirPanels) {
  FriendsInfo.nfriends = 2;
  FriendsInfo.friends[1].id = "bob";
  FriendsInfo.friends[2].id = "gone";
  LogIn({U(2, "bob")}, {{R(4, 10, 3, 1), {U(3, "carol")}}});
  EXPECT_EQ(form->StatusText(10), K("방 2 개(3 명)"));
  EXPECT_EQ(form->StatusText(12), K("친구(1/2)"));
  // Both panels are first marked "x", so a panel that differs afterwards was rewritten by
  // UpdateCounts(what). By the checks, values 1 and 2 rewrite panel 10, values 2 to 5 rewrite
  // panel 12, and only 4 prints the friend line; so 2 is the one value that rewrites both.
  for (int what = 1; what <= 5; ++what) {
    SCOPED_TRACE(what);
    form->SetStatusText(10, "x");
    form->SetStatusText(12, "x");
    terminal.clear();
    form->UpdateCounts(what);
    EXPECT_EQ(form->StatusText(10) != "x", what <= 2);
    EXPECT_EQ(form->StatusText(12) != "x", what >= 2);
    EXPECT_EQ(TerminalHas(K("친구정보 :: bobN")), what == 4);
  }
}

// By the rows below, a counts wins, b losses and c draws. Handicap "A" files the game under equal;
// "C" files it under below when playing white and above when playing black. A win against the
// friend "pal" raises sn, a loss raises ln, and a draw raises neither.
TEST_F(WindowTest, GameResultsCountByClassAndFriend) {
  LogIn();
  FriendsInfo.nfriends = 1;
  FriendsInfo.friends[1].id = "pal";
  struct Case {
    bool black;
    const char* handicap;
    const char* winner;
    const char* opponent;
    std::vector<int> after;  // totalt a b c, abovet a b c, equalt a b c, belowt a b c, friend sn ln
  };
  const std::vector<Case> cases = {
      {true, "A", "흑", "x", {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {false, "A", "백", "x", {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {false, "C", "흑", "x", {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0}},
      {true, "C", "흑", "pal", {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {true, "A", "백", "pal", {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {true, "A", "무", "pal", {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.handicap) + c.winner + c.opponent);
    LoginInfo = TLoginInfo{};
    // The friend's two counters are zeroed along with LoginInfo, so each row shows the effect of
    // its one game alone.
    FriendsInfo.friends[1].sn = FriendsInfo.friends[1].ln = 0;
    form->RecordGameResult(c.black, c.opponent, c.handicap, K(c.winner));
    const TLoginInfo& l = LoginInfo;
    std::vector<int> got = {l.totalt, l.totala, l.totalb, l.totalc, l.abovet, l.abovea, l.aboveb, l.abovec, l.equalt,
                            l.equala, l.equalb, l.equalc, l.belowt, l.belowa, l.belowb, l.belowc,
                            FriendsInfo.friends[1].sn, FriendsInfo.friends[1].ln};
    EXPECT_EQ(got, c.after);
  }
}

// With 49 friends, toggling bob adds him as the fiftieth. With 50 the list is full: bob is not
// added and the count stays at 50.
TEST_F(WindowTest, FriendToggleStopsAtFifty) {
  LogIn({U(2, "bob")});
  for (int n : {49, 50}) {
    SCOPED_TRACE(n);
    FriendsInfo = TFriendsInfo{};
    FriendsInfo.nfriends = n;
    for (int f = 1; f <= n; ++f) FriendsInfo.friends[f].id = "f" + std::to_string(f);
    form->ToggleFriend(2);
    EXPECT_EQ(FriendsInfo.nfriends, n == 49 ? 50 : 50);
    EXPECT_EQ(IsFriend("bob"), n == 49);
  }
  // Removing moves the later entries down.
  FriendsInfo = TFriendsInfo{};
  FriendsInfo.nfriends = 3;
  FriendsInfo.friends[1].id = "a";
  FriendsInfo.friends[2].id = "bob";
  FriendsInfo.friends[3].id = "c";
  // Removing bob from slot 2 moves "c" down into slot 2 and empties slot 3, so the count drops to
  // 2.
  form->ToggleFriend(2);
  EXPECT_EQ(FriendsInfo.nfriends, 2);
  EXPECT_EQ(FriendsInfo.friends[2].id, "c");
  EXPECT_EQ(FriendsInfo.friends[3].id, "");
}

// Here SetLastPartner("me", "bob") and, in the channel test, ("bob", "me") both store "bob", the
// name that is not the client's own.
TEST_F(WindowTest, LastPartnerAndItsLine) {
  LogIn({U(2, "bob")});
  form->SetLastPartner("me", "bob");
  EXPECT_EQ(FriendsInfo.lpartner, "bob");
  MultiHostId = "me";  // a simultaneous-games host keeps no partner
  form->SetLastPartner("carol", "me");
  EXPECT_EQ(FriendsInfo.lpartner, "bob");
  MultiHostId.clear();
  // A room list in which bob sits in room 0 prints the last-partner line with his place and sets
  // LastPartnerIndex to 2. After the partner becomes "away", an empty list prints the
  // not-connected line, with spaces where the nickname, id and level would be.
  Feed(testsrv::Simple(GS_ROOMS_BEGIN));
  Feed(testsrv::RoomInfo(GS_ROOM_ENTRY, R(0, 110, -1, 2)));
  testsrv::User me = U(1, "me");
  me.nick = "meNick";
  Feed(testsrv::RoomMembers(0, {me, U(2, "bob")}));
  Feed(testsrv::Simple(GS_ROOMS_END));
  EXPECT_TRUE(TerminalHas(K("최근대국 :: bobN    (bob)       3K 님 >> 대기실")));
  EXPECT_EQ(form->LastPartnerIndex, 2);
  FriendsInfo.lpartner = "away";
  terminal.clear();
  Feed(testsrv::Simple(GS_ROOMS_BEGIN));
  Feed(testsrv::Simple(GS_ROOMS_END));
  EXPECT_TRUE(TerminalHas(K("최근대국 :: away") + std::string(19, ' ') + K("님 >> 접속 안함")));
}

// Only three "gg" lines go out: the first Alt+2, the first status-bar press and the press after
// the second tick advance. The repeat in the same tick is dropped, the empty macro 5 is refused,
// and the 150-character macro 3 is taken without being sent.
TEST_F(WindowTest, MacrosGoOncePerTick) {
  LogIn();
  EnvSetInfo.macrotext[2] = "gg";
  EnvSetInfo.macrotext[3] = std::string(150, 'm');
  // Alt+2 held: key repeats within one tick send one line.
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_2, Qt::AltModifier));
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_2, Qt::AltModifier));
  EXPECT_FALSE(form->FormKeyDown(Qt::Key_2, Qt::NoModifier));
  EXPECT_FALSE(form->FormKeyDown(Qt::Key_5, Qt::AltModifier));  // an empty macro
  // Moving NowTick on starts a later tick, which lets one more macro line out.
  NowTick += 200;
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_3, Qt::AltModifier));  // too long: taken, not sent
  form->MainSBMouseDown(1);  // the status bar's macro 2, same tick as nothing else
  form->MainSBMouseDown(1);
  NowTick += 200;
  form->MainSBMouseDown(1);
  EXPECT_EQ(SentTexts(GS_CHAT), (std::vector<std::string>{"meNick [5K] : gg", "meNick [5K] : gg", "meNick [5K] : gg"}));
}

// Room 4 starts with carol, so entering makes two people and bob's arrival makes three.
TEST_F(WindowTest, EnteringAndLeavingARoom) {
  LogIn({U(2, "bob")}, {{R(4, 10, 3, 1), {U(3, "carol")}}});
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 4));
  EXPECT_TRUE(TerminalHas("### 4" + K("번 방에 들어 왔습니다!")));
  EXPECT_EQ(form->StatusText(11), "4" + K(" 번 방(2 명)"));
  EXPECT_EQ(form->sbRoom->text(), QString::fromUtf8("방나가기"));
  EXPECT_EQ(form->UserView->ShownRoom, 4);
  Feed(testsrv::Pair(GS_USER_MOVE, 2, 4));
  EXPECT_TRUE(TerminalHas(K("### bobN(bob)님 입실")));
  EXPECT_EQ(form->StatusText(11), "4" + K(" 번 방(3 명)"));
  // sbMyRI twice: all free users, then the room's members with their request lines.
  form->CtrlAction(TCtrlCommand::RoomUsers);
  EXPECT_EQ(form->UserView->ShownRoom, -1);
  terminal.clear();
  form->CtrlAction(TCtrlCommand::RoomUsers);
  EXPECT_EQ(form->UserView->ShownRoom, 4);
  // The member's description padded to 22 characters, then the hint.
  EXPECT_TRUE(TerminalHas(K(" ※ bobN(bob)  3K") + std::string(9, ' ') + K("<-- 마우스로 누르면 대국신청이 됩니다!")));
  Feed(testsrv::Pair(GS_USER_MOVE, 2, 0));
  EXPECT_TRUE(TerminalHas(K("### bobN(bob)님 퇴실")));
  ASSERT_TRUE(form->sbRoom->isEnabled());
  // Leaving sends GS_ROOM_JOIN for room 0, read as the 16-bit field at offset 6 of the packet.
  form->sbRoom->click();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(testsrv::View(sent.back()).Code(), GS_ROOM_JOIN);
  EXPECT_EQ(testsrv::View(sent.back()).U16(6), 0);
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 0));
  EXPECT_TRUE(TerminalHas(K("### 대기실 입니다!")));
  EXPECT_EQ(form->StatusText(11), K("대기실"));
  EXPECT_EQ(form->sbRoom->text(), QString::fromUtf8("방만들기"));
  // Its own leaving is no news to the client itself, whichever way it went.
  EXPECT_FALSE(TerminalHas(K("(me)님 퇴실")));
  // The client enters, leaves and enters room 4 again, then carol logs out while it is still
  // there: her exit is announced and the client's own exit is never announced.
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 4));
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 0));
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 4));
  Feed(testsrv::Simple(GS_USER_OUT, 3));  // carol, left in room 4, logs out
  EXPECT_TRUE(TerminalHas(K("### carolN(carol)님 퇴실")));
  EXPECT_FALSE(TerminalHas(K("(me)님 퇴실")));
}

// A stored friend logging in prints the friend line and moves panel 12 from 0/1 to 1/1; the logout
// moves it back.
TEST_F(WindowTest, FriendLogsIn) {
  FriendsInfo.nfriends = 1;
  FriendsInfo.friends[1].id = "pal";
  LogIn();
  Feed(testsrv::UserInfo(GS_USER_IN, U(5, "pal")));
  EXPECT_TRUE(TerminalHas(K("친구접속 :: palN    (pal)")));
  EXPECT_EQ(form->StatusText(12), K("친구(1/1)"));
  Feed(testsrv::Simple(GS_USER_OUT, 5));
  EXPECT_EQ(form->StatusText(12), K("친구(0/1)"));
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

TEST_F(WindowTest, ScreenshotsOfTheLobby) {
  LogIn({U(2, "bob"), U(3, "grey", 10, 20, 10)}, {{R(4, 150, 5, 2, 5, 6), {U(5, "b", 190), U(6, "w", 190)}}});
  // With the channel's terminal hook cleared, TerminalLine writes to the real terminal, so "hello"
  // is in the grabbed picture.
  channel->On.WriteTerminal = nullptr;  // the real terminal this time
  form->TerminalLine("hello", true);
  QImage lobby = form->grab().toImage();
  EXPECT_FALSE(lobby.isNull());
  lobby.save(QString::fromStdString(testing::TempDir() + "lobby_waiting.png"));
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 4));
  QImage room = form->grab().toImage();
  room.save(QString::fromStdString(testing::TempDir() + "lobby_room.png"));
  // The two grabs are taken before and after moving into room 4, so they differ in the user list.
  EXPECT_NE(lobby, room);  // the user list now shows the room's members
}

}  // namespace
}  // namespace bax

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>

#include "foundation/gifimage.h"
#include "tests/servers/adserver.h"

namespace bax {
namespace {

// Gives the widget's rectangle in the form's coordinates, so widgets with different parents can be
// compared.
QRect InForm(QWidget* form, QWidget* w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); }

// Each GIF is filled with its own colour. The centre-pixel checks tie B to BaxLogo, C to VeyLogo
// and D to AdvImage.
TEST_F(WindowTest, PicturesSitWhereTheFormPutsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Pic {
    const char* file;
    uint8_t r, g, b;
  };
  for (const Pic& p : {Pic{"ADVInfoB.GIF", 200, 30, 30}, Pic{"ADVInfoC.GIF", 30, 120, 200},
                       Pic{"ADVInfoD.GIF", 30, 160, 60}}) {
    QFile f(QDir(dir.path()).filePath(p.file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(testsrv::MakeAdvGif(180, 40, p.r, p.g, p.b)));
  }
  const std::string oldFolder = CriticalInfo.advhdir;
  // The picture folder is swapped only for the load and restored at once, so later tests see the
  // fixture's folder.
  CriticalInfo.advhdir = dir.path().toStdString();
  form->LoadAdvPictures(false);
  CriticalInfo.advhdir = oldFolder;
  // The form is resized and events are processed so the layout settles before any geometry is
  // read.
  form->resize(800, 491);
  QCoreApplication::processEvents();

  // One top bar holds the buttons and both top pictures.
  EXPECT_EQ(form->findChildren<QToolBar*>().size(), 1);
  ASSERT_TRUE(form->VeyLogo && form->BaxLogo && form->AdvImage);
  QWidget* bar = form->sbConn->parentWidget();
  EXPECT_EQ(form->VeyLogo->parentWidget(), bar);
  EXPECT_EQ(form->AdvImage->parentWidget(), bar);
  const QRect vey = InForm(form.get(), form->VeyLogo), adv = InForm(form.get(), form->AdvImage);
  EXPECT_LT(vey.right(), InForm(form.get(), form->sbConn).left());
  EXPECT_GT(adv.left(), InForm(form.get(), form->sbExit).right());
  EXPECT_GE(adv.width(), 180);
  // The right edge of the advertisement lies within 20 pixels of the form's edge.
  EXPECT_GE(adv.right(), form->width() - 20);  // it takes the rest of the top
  // The wide logo under the user list, below the list's four buttons.
  QWidget* logoPanel = form->findChild<QWidget*>("BaxLogoPanel");
  ASSERT_NE(logoPanel, nullptr);
  EXPECT_EQ(form->BaxLogo->parentWidget(), logoPanel);
  const QRect bax = InForm(form.get(), form->BaxLogo);
  EXPECT_GE(bax.top(), InForm(form.get(), form->sbInfo).bottom());
  EXPECT_GE(bax.top(), InForm(form.get(), form->UserLBox).bottom());
  EXPECT_TRUE(InForm(form.get(), form->CtrlPanel).contains(bax));

  // Each picture shows its own file where it stands.
  QImage shot = form->grab().toImage();
  shot.save(QString::fromStdString(testing::TempDir() + "lobby_pictures.png"));
  EXPECT_EQ(shot.pixelColor(vey.center()), QColor(30, 120, 200));
  EXPECT_EQ(shot.pixelColor(bax.center()), QColor(200, 30, 30));
  EXPECT_EQ(shot.pixelColor(adv.center()), QColor(30, 160, 60));
}

}  // namespace
}  // namespace bax

#include <QUrl>

#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/weblink.h"

namespace bax {
namespace {

// Help opens the stored address (only a web address); when that is no web
// address, or the desktop answers that nothing could open it, an OK notice
// tells the user where the page is.
TEST_F(WindowTest, HelpOpensTheStoredAddressAndOnlyWebAddresses) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  platform::MemorySecretStore secrets;
  auto store = std::make_unique<platform::SettingsStore>(dir.filePath("s.conf"));
  platform::SettingsStore* raw = store.get();
  TBaxStatus status(std::move(store), &secrets);
  std::vector<QString> opened;
  bool desktopOpens = true;
  // The opener records each address and answers at once with desktopOpens, standing in for the
  // desktop's reply.
  platform::SetWebOpener([&](const QUrl& u, platform::WebAnswer answer) {
    opened.push_back(u.toString());
    answer(desktopOpens);
  });
  struct Case {
    const char* stored;  // nullptr: no value stored
    const char* opens;   // nullptr: nothing opened
    bool desktopOpens;
  };
  // The cases run in order on one store that is written but never cleared, so the no-value case
  // has to come first. The file: and javascript: addresses open nothing and bring the notice
  // instead.
  const std::vector<Case> cases = {
      {nullptr, "https://127.0.0.1/help/veybaxhelp.html", true},
      {"http://help.example.org/veybaxhelp.html", "http://help.example.org/veybaxhelp.html", true},
      {"http://help.example.org/veybaxhelp.html", "http://help.example.org/veybaxhelp.html", false},
      {"file:///etc/passwd", nullptr, true},
      {"javascript:alert(1)", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    if (c.stored) raw->WriteString(kMainFormInfo, "helpaddr", c.stored);
    opened.clear();
    ui->shown.clear();
    desktopOpens = c.desktopOpens;
    // BaxStatus points at the store only while HelpBtnClick runs.
    BaxStatus = &status;
    form->HelpBtnClick();
    BaxStatus = nullptr;
    if (c.opens) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], QString::fromLatin1(c.opens));
    } else {
      EXPECT_TRUE(opened.empty());
    }
    // Told once the click's handler has returned, never inside it.
    EXPECT_TRUE(ui->shown.empty());
    QCoreApplication::processEvents();
    // A notice is expected when nothing opened or when the desktop refused, and it names the
    // address that was tried.
    const bool told = !c.opens || !c.desktopOpens;
    ASSERT_EQ(ui->shown.size(), told ? 1u : 0u);
    if (told) {
      EXPECT_EQ(ui->shown[0].name, "CNotifyForm");
      const QString address = QString::fromLatin1(c.stored ? c.stored : "https://127.0.0.1/help/veybaxhelp.html");
      EXPECT_EQ(ui->shown[0].text, QString::fromUtf8("도움말을 열 수 없습니다: ") + address);
    }
  }
  // Without a settings object the built-in address still opens.
  opened.clear();
  desktopOpens = true;
  form->HelpBtnClick();
  EXPECT_EQ(opened.size(), 1u);
  // The opener is cleared because its lambda captures locals that end with this test.
  platform::SetWebOpener(nullptr);
}

}  // namespace
}  // namespace bax
