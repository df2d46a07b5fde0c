// The window's side of the connection: the connect button, the login and
// relogin, the socket events, the loss as the user sees it, logout and exit.
// The states and their limits are TConnectionStates (waitroom/connstates.h).
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QToolButton>

#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/controls/lobbyglyphs.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"
#include "lobby/dialogs/logindialog.h"
#include "platform/codec.h"
#include "platform/unasked.h"

namespace bax {

namespace {
// The tool buttons exist once the form is created; a form used without its
// widgets (the dispatcher's tests) skips them.
void Enable(QToolButton* b, bool on) {
  if (b) b->setEnabled(on);
}
}  // namespace

void TBax4VeyForm::ConnTBClick() {
  TConnectionStates& conn = session_->Conn();
  if (!GameSocket()) return;
  if (GameSocket()->IsOpen()) {
    if (Playing()) return;
    conn.LeaveRequested = true;
    LogoutAsked = true;
    Enable(sbConn, false);
    if (LobbyManager) SendPacket(TGSHeader{GS_LOGOUT, 6, LobbyManager->OwnIndex}.Encode());
    conn.SendBlocked = conn.Reconnecting = false;
    conn.LogoutSent(NowTick);
    return;
  }
  if (conn.State == stClosed) return;
  conn.SendBlocked = conn.Reconnecting = false;
  Enable(sbConn, false);
  Enable(sbRoom, false);
  if (AskAdvServer && ConnectAdvServer)
    ConnectAdvServer();
  else {
    if (conn.State == stAdvConnect) conn.State = stIdle;
    LoginAndConnect();
  }
}

static void MoveFileInto(const QString& file, const QString& folder) {
  QString target = QDir(folder).filePath(QFileInfo(file).fileName());
  if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath()) return;
  QFile::remove(target);
  if (QFile::copy(file, target)) QFile::remove(file);
}

// The folder's files (hidden ones aside) whose names end in `suffix`, any case,
// in name order. Compared by hand: a name filter would build a regular
// expression, and with it the pattern engine, for two suffixes.
static QStringList FilesEndingIn(const QDir& dir, const QString& suffix) {
  QStringList picked;
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
    if (name.endsWith(suffix, Qt::CaseInsensitive)) picked << name;
  return picked;
}

void TBax4VeyForm::LoginAndConnect() {
  if (FirstShow) {
    FirstShow = false;
    // Files left in the install folder by an update: the first record goes to the
    // record folder, every picture to the advertisement cache.
    QDir install(platform::Cp949ToUnicode(CriticalInfo.baxpath));
    QString gibo = platform::Cp949ToUnicode(CriticalInfo.gibodir);
    QString advh = platform::Cp949ToUnicode(CriticalInfo.advhdir);
    if (install.exists() && !CriticalInfo.baxpath.empty()) {
      QStringList records = FilesEndingIn(install, QStringLiteral(".bax"));
      if (!records.isEmpty() && !gibo.isEmpty()) MoveFileInto(install.filePath(records.first()), gibo);
      if (!advh.isEmpty())
        for (const QString& gif : FilesEndingIn(install, QStringLiteral(".gif"))) MoveFileInto(install.filePath(gif), advh);
    }
    if (LoadAdvImages) LoadAdvImages(false);
  }
  // The dialog waits for the user: never inside the main timer's tick or a
  // socket's handler (the clock, the keep-alive and the sockets go on).
  QPointer<TBax4VeyForm> self(this);
  platform::AfterHandler([self] {
    if (!self || self->Closed) return;
    if (RunLoginDialog(self)) {
      if (self) self->session_->ConnectGameHost();
    } else if (self) {
      Enable(self->sbConn, true);
    }
  });
}

void TBax4VeyForm::AdjustIdentity() {
  std::string& id = LoginInfo.userid;
  if (id.size() < 4) id += "AAAA";
  if (id.size() > 8) id = std::string(CutCp949(id, 8));  // the record's 8-byte ID field
  std::string& nick = LoginInfo.nickname;
  if (nick.empty()) nick.push_back('A');
  if (nick.size() > TGSUserInfo::kLoginNickBytes) nick = std::string(CutCp949(nick, TGSUserInfo::kLoginNickBytes));
}

TGSUserInfo TBax4VeyForm::LoginRecord(uint16_t code) {
  TGSUserInfo r;
  r.Code = code;
  r.InviteFlag = LoginInfo.inviteon ? kInviteAccepted : kInviteRefused;
  r.RecordFlag = LoginInfo.profile ? kRecordOpen : kRecordClosed;
  r.Level = static_cast<uint8_t>(LoginInfo.golevel);
  r.UserIndex = 0;
  r.ConnNo = 0;
  if (code != GS_LOGIN && LobbyManager) {
    r.UserIndex = LobbyManager->OwnIndex;
    r.ConnNo = LobbyManager->OwnConnNo;
  }
  r.UserId = LoginInfo.userid;
  r.NickName = LoginInfo.nickname;
  return r;
}

void TBax4VeyForm::StartBaxProcess() {
  ShowNotify(Kr("대국실 정보를 받고 있습니다"), 1000);
  if (!AdvnHostInfo.notemsg2.empty()) {
    TerminalLine("   ### " + AdvnHostInfo.notemsg2, true);
    TerminalLine(" ", false);
  }
  session_->ResetGameAssembly();
  Enable(sbConn, true);
  SetGlyph(sbConn, TGlyph::Disc, QString::fromUtf8("접속끊기"));
  UpdateButtons();
  AdjustIdentity();
  SendRecord(LoginRecord(GS_LOGIN));
  MyId = LoginInfo.userid;
  MyNick = LoginInfo.nickname;
  MyGradeText = GradeText(false, LoginInfo.golevel);
  SetStatusText(13, Kr("일반 대화"));
  SetStatusText(11, Kr("대기실"));
}

void TBax4VeyForm::ReTryBaxProcess() {
  session_->ResetGameAssembly();
  session_->Conn().Reconnecting = false;  // so that the relogin can be sent
  AdjustIdentity();
  SendRecord(LoginRecord(GS_RELOGIN));
  MyId = LoginInfo.userid;
  MyNick = LoginInfo.nickname;
  MyGradeText = GradeText(false, LoginInfo.golevel);
}

void TBax4VeyForm::HookConnection() {
  TConnectionStates& conn = session_->Conn();
  conn.LoggedIn = [] { return LoggedIn; };
  conn.LobbyExists = [] { return LobbyManager != nullptr; };
  conn.ExitRequested = [] { return ExitRequested; };
  conn.StartConnection = [this] { ConnTBClick(); };
  conn.PollAdv = [this] {
    if (AdvSocketTick) AdvSocketTick();
  };
  conn.AdvWaitOver = [this] {
    Enable(sbConn, true);
    LoginAndConnect();
  };
  conn.CloseWindow = [this] { close(); };
  conn.DupLoginLost = [this] {
    // A model of this connection must not outlive it: the next login would
    // find a lobby it never received.
    if (LobbyManager) LobbyTearDown();
    ShowCNotify(Kr("같은 아이디가 이미 접속해 있습니다!"), platform::Keyboard::Leave);
    SetGlyph(sbConn, TGlyph::Conn, QString::fromUtf8("접속"));
    Connected = false;
    UpdateCounts(2);
    SetStatusText(13, Kr("일반 대화"));
    SetStatusText(11, Kr("대기실"));
    UpdateButtons();
  };
  conn.ConnectionLost = [this] { ConnectionLost(); };
}

void TBax4VeyForm::GameConnected() {
  Connected = true;
  ExitRequested = false;
  if (session_->Conn().Reconnecting) {
    LoggedIn = true;
  } else {
    LoggedIn = false;
    ChatMemoTarget = -1;
  }
}

void TBax4VeyForm::StartKeepAliveCheck() { session_->Conn().StartCheck(NowTick); }

void TBax4VeyForm::KeepAliveDone() { session_->Conn().CheckDone(NowTick); }

void TBax4VeyForm::ConnectionLost() {
  LoggedIn = false;
  Connected = false;
  session_->Conn().HelloAnswered = false;
  Enable(sbConn, true);
  Enable(sbRoom, false);
  SetGlyph(sbConn, TGlyph::Conn, QString::fromUtf8("접속"));
  if (!ExitRequested && GameWindowOpen && EndGameOnLoss) EndGameOnLoss();
  // With the game window's use over, a host would hold the lobby alone: the
  // lobby floats out as a window of its own (the next game docks again).
  if (!ExitRequested && DockHost && !GameWindowOpen) CloseDockHost();
  UpdateCounts(2);
  SetStatusText(13, Kr("일반 대화"));
  SetStatusText(11, Kr("대기실"));
  UpdateButtons();
  // After the user's own 접속끊기 or exit the notice takes the keyboard (Enter
  // closes it); a loss the network brings leaves it where the user types.
  const platform::Keyboard keyboard =
      LogoutAsked || ExitRequested ? platform::Keyboard::Take : platform::Keyboard::Leave;
  LogoutAsked = false;
  if (LobbyManager) {
    LobbyTearDown();
    ShowCNotify(Kr("접속이 끊겼습니다."), keyboard);
  } else {
    ShowCNotify(Kr("연결이 되지 않았습니다. 잠시후에..."), keyboard);
  }
}

void TBax4VeyForm::sbExitClick() {
  AwaitingGameAnswer = false;
  if (GameSocket() && GameSocket()->IsOpen()) {
    if (ExitRequested || Playing()) return;
    ExitRequested = true;
    session_->Conn().LogoutSent(NowTick);
    if (LobbyManager) SendPacket(TGSHeader{GS_LOGOUT, 6, LobbyManager->OwnIndex}.Encode());
  } else {
    ExitRequested = true;
    close();
  }
}

void TBax4VeyForm::ConnectionTick() {
  // An exchange that has let the login go on still brings its pictures in.
  const TAdvClient& adv = session_->Adv();
  if (ConnState() != stAdvConnected && adv.Active && adv.LoginLetGo && AdvSocketTick && !ReadBusy()) AdvSocketTick();
  session_->Conn().Tick(NowTick);
}

}  // namespace bax
