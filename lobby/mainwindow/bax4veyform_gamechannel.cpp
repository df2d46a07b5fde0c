#include <QPointer>
#include <memory>

#include "foundation/baxglobal.h"
#include "foundation/terminal.h"
#include "gamechannel/bbs2bax.h"
#include "gamechannel/channellink.h"
#include "gamechannel/goformport.h"
#include "gamewindow/baxgomainform.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/prompts/dmconfirmform.h"
#include "lobby/prompts/gamerequestform.h"
#include "lobby/prompts/gamesetform.h"
#include "lobby/windows/tabdockhost.h"
#include "platform/codec.h"
#include "platform/dialogowner.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "waitroom/cmanager.h"
#include "foundation/baxstatus.h"
#include <QCoreApplication>
#include <QTabWidget>
#include <QDir>

namespace bax {

namespace {

// Shows a dialog made for one use without waiting: `answered` gets its result
// once it closed (0 when nobody answered it), and it is freed then. What it
// gives takes the dialog away unanswered.
TBBS2Bax::TWithdraw ShowOnce(QDialog& dialog, const std::string& name, std::function<void(int)> answered) {
  QPointer<QDialog> form(&dialog);
  auto awaited = std::make_shared<bool>(true);
  platform::CurrentUi().Show(dialog, name, [form, awaited, answered = std::move(answered)](int result) {
    if (form) form->deleteLater();
    if (!*awaited) return;
    *awaited = false;
    // Hidden without an answer, or gone with its window: nobody answered (0).
    answered(result == platform::kMrOk || result == platform::kMrCancel ? result : 0);
  });
  return [form, awaited] {
    if (!*awaited) return;
    *awaited = false;
    if (form) form->done(platform::kMrCancel);
  };
}

}  // namespace

void TBax4VeyForm::CreateGameChannel() {
  if (GameChannel) return;
  // A record named on the command line opens through the channel, in record
  // view. The path comes as the system gives it; record names are CP949. A hook
  // bound already (a test's) stays, and the game window binds none then.
  if (!OpenRecordFile)
    OpenRecordFile = [this](const std::string& path) {
      if (GameChannel) GameChannel->OpenRecordFile(platform::UnicodeToCp949(QString::fromLocal8Bit(path.c_str())));
    };
  // One game window: the main window's, driven by the channel, made when the
  // channel first needs it.
  auto port = std::make_unique<TGoFormPort>([this] { return GameWindow(); });
  // A window that docks goes into the host before it is first shown: shown on
  // its own first, it would be mapped, unmapped and laid out again.
  port->BeforeShow = [this] {
    if (!DockHost && MainFormInfo.tabdock) DockToTabHost(false);
  };
  GameChannel = std::make_shared<TBBS2Bax>(
      Terminal, std::move(port), [] { return LobbyManager; }, GameChannelRandom);
  TBBS2Bax* ch = GameChannel.get();
  ch->PacketTimer = PacketTimer.get();

  // The channel's lines and packets go through the main window.
  ch->OnSend = [this](void*, const std::string& line) { ProcessLine(line); };
  ch->OnPacket = [this](int sender, const std::string& packet) { GamePacket(sender, packet); };
  ch->SendChat = [this](const std::string& text) { SendChat(text); };
  ch->SendUserMessageTo = [this](int kind, const std::string& id, const std::string& text) {
    SendUserMessageTo(kind, id, text);
  };
  ch->SendUserMessage = [this](int kind, int index, const std::string& text) { SendUserMessage(kind, index, text); };
  ch->MemoTarget = [this] { return ChatMemoTarget; };
  ch->PlayStoneSound = [] {
    // The settings hold the folder in CP949; the file system takes the local form.
    platform::PlaySoundFile(
        QDir(platform::Cp949ToUnicode(CriticalInfo.baxpath)).filePath("stone.wav").toLocal8Bit().toStdString());
  };
  ch->ReceivedUnread = [this] { return session_->Unread(); };
  ch->SendGameStart = [this](const std::string& b, const std::string& w) { SendGameStart(b, w); };
  ch->SendGameEnd = [this] { SendGameEnd(); };
  ch->SendSimple = [this](uint16_t code) { SendSimple(code); };
  ch->RequestRoom = [this](int room) { RequestRoom(room); };
  ch->TerminalText = [this](const std::string& text) { TerminalText(text); };
  ch->DescribeUser = [this](const std::string& id) { return DescribeUser(id); };
  ch->CheckUserInRoom = [this](const std::string& id) { return CheckUserInRoom(id); };
  ch->ShowTab = [this](int tab) {
    // The game window opens: its status bar shows what the lobby's does, and
    // it docks with the main window when the setting asks for it.
    if (tab == 3) {
      for (int panel = 1; panel <= 13; ++panel) SetStatusText(panel, StatusText(panel));
      if (!DockHost && MainFormInfo.tabdock) DockToTabHost();
      // The host made as the window was shown appears now, once, with its tabs:
      // the game's tab up from the start, so the page behind it is laid out
      // only when the user turns to it.
      if (DockHost && DockHostShowPending) {
        const int game = DockHost->TabOf(GameWindowWidget());
        if (game >= 0 && DockHost->PageControl->isTabVisible(game)) DockHost->PageControl->setCurrentIndex(game);
        DockHost->show();
      }
      DockHostShowPending = false;
    }
    ShowTab(tab);
  };
  ch->SetWatchEnabled = [this](bool on) { SetWatchEnabled(on); };
  ch->SetLastPartner = [this](const std::string& a, const std::string& b) { SetLastPartner(a, b); };
  ch->RecordGameResult = [this](bool isBlack, const std::string& opponent, char handicap, const std::string& winner) {
    RecordGameResult(isBlack, opponent, std::string(1, handicap), winner);
  };

  // The dialogs of a game's set-up and scoring, each made for one use. They
  // come from a packet's handling: none runs a loop of its own, each is freed
  // once it closed.
  ch->GameSettingsDialog = [](const std::string& opponent,
                              std::function<void(int, const TBBS2Bax::TGameSettings&)> answered) {
    auto* f = new TGameSetForm;  // the user asked for the game: it takes the keyboard
    f->SetPlayers(MyId, opponent, MultiHostId);
    return ShowOnce(*f, "GameSetForm", [f, answered = std::move(answered)](int result) {
      TBBS2Bax::TGameSettings g;
      if (result == platform::kMrOk) {
        g.BlackId = f->BlackId;
        g.WhiteId = f->WhiteId;
        g.Handicap = f->Handicap;
        g.KomiSide = f->KomiSide;
        g.Komi = f->Komi;
        g.TimeKind = f->TimeKind;
        g.Minutes = f->KoreanMinutes;
        g.Seconds = f->KoreanSeconds;
        g.Periods = f->KoreanPeriods;
      }
      answered(result, g);
    });
  };
  ch->GameRequestPrompt = [](const std::string& black, const std::string& white, const std::string& rule,
                             const std::string& time, std::function<void(int)> answered) {
    auto* f = new TGameRequestForm;  // another user's request: it leaves the keyboard
    f->SetBlackText(black);
    f->SetWhiteText(white);
    f->SetMethodText(rule);
    f->SetTimeText(time);
    return ShowOnce(*f, "GameRequestForm", std::move(answered));
  };
  ch->DeadStoneNotice = [this] {
    // A notice: it runs no loop of its own, so the packet timer that brought
    // it goes on; it is freed once it closed.
    auto* f = new TDMConfirmForm;
    // Inside the game window at its chat view's corner, beside the board.
    TBaxGoMainForm* go = GameWindow();
    platform::ShowInsideNextTime(*f, go, go->ChatCorner());
    QPointer<TDMConfirmForm> form(f);
    platform::CurrentUi().Show(*f, "DMConfirmForm", [form](int) {
      if (form) form->deleteLater();
    });
  };

  // A hook that is bound already (a test's) stays.
  auto bind = [](auto& hook, auto fn) {
    if (!hook) hook = fn;
  };
  channel_link_ = std::make_unique<TChannelLink>(*ch);

  bind(IsPlaying, [ch] { return ch->IsPlaying(); });
  bind(GameChannelTick, [ch] { ch->MainTimerTick(); });
  // A game the local user plays ends as if the user had left; watching, a
  // record or a review ends with the window.
  bind(EndGameOnLoss, [ch] {
    if (!ch->PlayerLeft(MyId)) ch->CloseGame();
  });
  // A window made already (the channel's constructor asked for it) is bound now.
  if (GoForm) BindGameWindowToChannel();
}

TChannelHooks& TBax4VeyForm::Channel() {
  static TNoChannel none;
  if (channel_hooks_) return *channel_hooks_;
  // The link follows the channel: one made anew (a test's, a fuzz run's) gets its own.
  if (!GameChannel) return none;
  if (!channel_link_ || &channel_link_->Channel() != GameChannel.get()) channel_link_ = std::make_unique<TChannelLink>(*GameChannel);
  return *channel_link_;
}

void TBax4VeyForm::BindGameWindowToChannel() {
  TBaxGoMainForm* go = GoForm.get();
  TBBS2Bax* ch = GameChannel.get();
  if (!go || !ch || ChannelBoundWindow == go) return;
  ChannelBoundWindow = go;
  // Commentaries added in a record view reach its file also when the program ends during it.
  if (QCoreApplication* app = QCoreApplication::instance())
    QObject::connect(app, &QCoreApplication::aboutToQuit, go, [go] {
      if (GameMode == TGameMode::RecordView) go->LeaveAllSubModes();
    });
  go->IsPlaying = [ch] { return ch->IsPlaying(); };
  go->RefreshBoardInput = [ch] { ch->RefreshBoardInput(); };
  go->FloodCheck = [this](const std::string& line) { FloodCheck(line); };
}

void TBax4VeyForm::GameRequestReturned(const std::string& targetId) {
  if (GameChannel) GameChannel->SetUpGameRequest(targetId);
}

}  // namespace bax
