// Creation, first show, closing and the main timer of the main window.
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/gifimage.h"
#include "foundation/notify.h"
#include "foundation/statusbar.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/controls/lobbyglyphs.h"
#include "waitroom/lobbytext.h"
#include "lobby/windows/memoform.h"
#include "lobby/windows/tabdockhost.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/dialogowner.h"
#include "platform/otherruns.h"
#include "platform/windowplace.h"
#include "platform/ui.h"

namespace bax {

static QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QFont TBax4VeyForm::FormFont(QFont base) {
  base.setFamilies(platform::FontFamiliesFor("\xB1\xBC\xB8\xB2\xC3\xBC"));  // "굴림체"
  base.setPixelSize(12);
  return base;
}

void TBax4VeyForm::FormCreate() {
  setWindowTitle(Q("Vey Bax 베타 1.8 c"));
  // The form's font, inherited by every control that sets none of its own.
  setFont(FormFont(font()));
  TConnectionStates& conn = session_->Conn();
  conn.RecreatingSocket = false;
  CreateGameSocket();
  CreateCheckSocket();
  conn.State = stIdle;
  conn.SendBlocked = conn.Reconnecting = conn.ConnDead = false;
  LoggedIn = conn.LeaveRequested = ExitRequested = false;
  UndockPending = false;
  ChatMemoTarget = -1;
  AskAdvServer = true;
  FirstShow = true;
  GameMode = TGameMode::NoGame;
  // A box that no window is active for belongs to this one (or to the host
  // holding it).
  platform::SetMainWindowHook([this]() -> QWidget* {
    if (DockHost) return DockHost;
    return this;
  });
  // The renderer reads the conversion table and the four fonts. Without them
  // the error box tells why; the window is still made, and the notices are
  // then made on their first use.
  try {
    if (!SharedBackDraw) SharedBackDraw = new TBackDraw(FontInfo);
    CreateNoticeDialogs();
  } catch (const EInOutError& e) {
    platform::CurrentUi().ShowError(platform::Cp949ToUnicode(e.what()));
  }

  auto* bar = addToolBar("Main");
  bar->setMovable(false);
  // The room, member, search and profile buttons sit under the user list
  // (placed by CreateLobbyWidgets); the others in the top bar.
  auto button = [&](const char* name, TGlyph glyph, const char* caption, void (TBax4VeyForm::*click)(),
                    bool inBar = true) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    SetGlyph(b, glyph, Q(caption));
    if (inBar) bar->addWidget(b);
    if (click) connect(b, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
    return b;
  };
  bar->setIconSize(QSize(32, 32));
  sbConn = button("sbConn", TGlyph::Conn, "접속", &TBax4VeyForm::ConnTBClick);
  sbRoom = button("sbRoom", TGlyph::MakeRoom, "방만들기", nullptr, false);
  sbMyRI = button("sbMyRI", TGlyph::AllUsers, "전체 대기자", nullptr, false);
  sbInfo = button("sbInfo", TGlyph::Info, "개인정보", nullptr, false);
  sbVGame = button("sbVGame", TGlyph::VGame, "바둑 보기", nullptr);
  sbVGibo = button("sbVGibo", TGlyph::VGibo, "기보 보기", nullptr);
  sbStudy = button("sbStudy", TGlyph::Study, "기보 복기", nullptr);
  sbFind = button("sbFind", TGlyph::Find, "찾기", nullptr, false);
  button("sbJoseki", TGlyph::Joseki, "정석", nullptr)->setEnabled(false);
  button("sbHelp", TGlyph::Help, "도움말", &TBax4VeyForm::HelpBtnClick);
  sbExit = button("sbExit", TGlyph::Exit, "종료", &TBax4VeyForm::sbExitClick);
  sbRoom->setEnabled(false);
  auto click = [this](QToolButton* b, std::function<void()> f) { connect(b, &QToolButton::clicked, this, [f] { f(); }); };
  click(sbRoom, [this] { TopBtnClick(TTopCommand::Room); });
  click(sbInfo, [this] { TopBtnClick(TTopCommand::Profile); });
  click(sbMyRI, [this] { CtrlAction(TCtrlCommand::RoomUsers); });
  click(sbVGibo, [this] { CtrlAction(TCtrlCommand::ViewRecord); });
  click(sbStudy, [this] { sbStudyClick(); });
  HookDialogButtons();

  auto* central = new QWidget(this);
  auto* box = new QVBoxLayout(central);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  MainSB = new TBaxStatusBar(central);
  MainSB->setObjectName("MainSB");
  MainSB->OnResize = [this] { MainSBResize(); };
  MainSB->OnMouseDown = [this](int panel, int x, int y) {
    if (panel == TBaxStatusBar::kFillerPanel) DockDrag(this, 0, MainSB->mapToGlobal(QPoint(x, y)));
    MainSBMouseDown(panel);
  };
  MainSB->OnMouseUp = [this](int panel, int x, int y) {
    if (DockDragging) DockDrag(this, 2, MainSB->mapToGlobal(QPoint(x, y)));
    MainSBMouseUp(panel);
  };
  MainSB->OnMouseMove = [this](int panel, int x, int y) {
    if (DockDragging) DockDrag(this, 1, MainSB->mapToGlobal(QPoint(x, y)));
    MainSBMouseMove(panel);
  };
  LobbyWidgetsPending = !Params.empty() && MainFormInfo.tabdock;
  box->addWidget(LobbyWidgetsPending ? new QWidget(central) : CreateLobbyWidgets(central), 1);
  CreateAdvPictures(bar, findChild<QWidget*>("BaxLogoPanel"));
  // Put under the user list with the lobby's widgets.
  if (LobbyWidgetsPending) BaxLogo->hide();
  box->addWidget(MainSB);
  setCentralWidget(central);

  MainTimer = platform::CurrentClock().CreateTimer();
  MainTimer->SetName("MainTimer");
  MainTimer->OnTimer = [this] { MainTimerTimer(); };
  MainTimer->SetInterval(250);
  MainTimer->SetEnabled(true);
  PacketTimer = platform::CurrentClock().CreateTimer();
  PacketTimer->SetName("PacketTimer");
  PacketTimer->SetEnabled(false);
}

void TBax4VeyForm::setVisible(bool visible) {
  if (visible && !PlaceRestored && !ShownOnce && isWindow()) {
    PlaceRestored = true;
    const TMainFormInfo& g = MainFormInfo;
    // The first run opens where the window was drawn; a run that finds
    // another one's window there opens beside it rather than over it.
    const QRect place = FirstRun ? QRect(166, 68, 680, 491) : QRect(g.fpleft, g.fptop, g.fpwidth, g.fpheight);
    platform::RestoreWindowPlace(*this, platform::ClearOfOtherRuns(place));
    platform::NoteWindowPlace(*this);
  }
  QMainWindow::setVisible(visible);
}

void TBax4VeyForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!ShownOnce) {
    ShownOnce = true;
    FormShow();
  } else {
    // Shown again: on the lobby's tab, or floated out of the host.
    MakeLobbyWidgets();
  }
}

void TBax4VeyForm::FormShow() {
  if (!FirstShow) return;
  // A game window made from here on gets the stored board as it is made.
  const bool gameWindowBefore = GoForm != nullptr;
  int level = LoginInfo.golevel;
  SearchLevelLow = std::max(0, level <= 26 ? level : level - 3);
  SearchLevelHigh = std::min(SearchLevelLow + 1, 35);
  for (const std::string& dir : {CriticalInfo.gibodir, CriticalInfo.advhdir})
    if (!dir.empty()) QDir().mkpath(platform::Cp949ToUnicode(dir));
  CreateGameChannel();
  LobbyComplete = true;
  SetUpTerminal();
  CreateMemoForms();
  // The window's place was put as it began to show (setVisible). With no user
  // stored, the profile is asked for over the window once it is up (this runs
  // before it is on the screen), and the connection waits for the answer.
  if (NoSavedUser)
    QTimer::singleShot(0, this, [this, connect = Params.empty()] {
      ProfileDialog();
      if (connect && ConnState() == stIdle) session_->Conn().State = stStart;
    });
  if (!Params.empty()) {
    FirstShow = false;
    if (LoadAdvImages) LoadAdvImages(true);
    std::string path;
    for (const std::string& p : Params) path += (path.empty() ? "" : " ") + p;
    // The record is opened by its absolute path; the process's folder stays.
    std::string abs = QDir(QDir::currentPath()).absoluteFilePath(QString::fromLocal8Bit(path.c_str())).toLocal8Bit().toStdString();
    if (OpenRecordFile) OpenRecordFile(abs);
  } else if (!NoSavedUser) {
    session_->Conn().State = stStart;
  }
  UpdateButtons();
  if (gameWindowBefore) ApplyStoredBoard();
  UpdateCounts(2);
  SetStatusText(13, Kr("일반 대화"));
  SetStatusText(11, Kr("대기실"));
  MakeLobbyWidgetsAfterFrame();
}

bool TBax4VeyForm::FormClose() {
  if (Playing()) return false;
  if (!ExitRequested) {
    ShowNotify(Kr("'종료' 버튼을 사용하세요!"), 1500);
    return false;
  }
  for (TMemoForm* memo : MemoForms)
    if (memo) {
      memo->hide();
      memo->close();
    }
  session_->Shut();
  MainFormInfo.tabdock = DockHost != nullptr;
  // The host took the window's place when they docked, and it is where the
  // user sees the window: its place is kept (the page inside it lies lower by
  // the tab bar, and the window would creep down with every docked run). The
  // size is the window's own, after it has floated out of the host.
  const QPoint at = DockHost ? DockHost->frameGeometry().topLeft() : frameGeometry().topLeft();
  CloseDockHost();
  platform::StoreWindowPlace(QRect(at, size()), MainFormInfo.fpleft, MainFormInfo.fptop, MainFormInfo.fpwidth,
                             MainFormInfo.fpheight);
  if (ChatPanel) MainFormInfo.lengtha = ChatPanel->height();
  // Kept as the record has it; the user list takes what the panel under it
  // leaves, so the stored height is not applied at the next start.
  if (UIPanel) MainFormInfo.lengthb = UIPanel->height();
  if (BaxStatus) {
    BaxStatus->ReadWriteSection(kMainFormInfo, kWriteSection, false);
    BaxStatus->ReadWriteSection(kGoMainFormInfo, kWriteSection, false);
  }
  delete SharedBackDraw;
  SharedBackDraw = nullptr;
  FreeNoticeDialogs();
  Closed = true;
  if (MainTimer) MainTimer->SetEnabled(false);
  return true;
}

void TBax4VeyForm::closeEvent(QCloseEvent* e) {
  if (FormClose())
    e->accept();
  else
    e->ignore();
}

void TBax4VeyForm::ClockTick() {
  if (ExitRequested) return;
  int second = static_cast<int>(NowTick / 1000);
  if (second == ClockSecond) return;
  ClockSecond = second;
  int h = second / 3600;
  if (h > 12) h -= 12;
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  std::string hm = two(h) + ":" + two(second / 60 % 60);
  SetStatusText(14, hm + ":" + two(second % 60));
}

void TBax4VeyForm::MainTimerTimer() {
  MainTimer->SetEnabled(false);
  NowTick = platform::NowTick();
  ConnectionTick();
  if (GameChannelTick) GameChannelTick();
  if (AwaitingGameAnswer && MultiHostId.empty() && platform::TickSpan(RequestTick, NowTick) > 30000) {
    AwaitingGameAnswer = false;
    ShowNotify(Kr("상대방이 응답하지 않습니다."), 2000);
  }
  ClockTick();
  if (Closed || !MainTimer) return;
  MainTimer->SetInterval(200);
  MainTimer->SetEnabled(true);
}

}  // namespace bax
