// The main window: hub of the game-server connection, the lobby and the links to
// the game channel. One class, its members defined in topic files:
//   bax4veyform.cpp              construction and the two sockets
//   bax4veyform_startup.cpp      creation, first show, closing, the main timer
//   bax4veyform_connection.cpp   connection states, login, keep-alive, logout
//   bax4veyform_adv.cpp          the advertisement client's hooks and pictures
//   bax4veyform_packets.cpp      receiving, the dispatcher, sending
//   bax4veyform_senders.cpp      the small senders and the model's packet lines
//   bax4veyform_lobby.cpp        the lobby set-up, the model's packets, counts
//   bax4veyform_lists.cpp        the model's events, the views' actions, friends
//   bax4veyform_layout.cpp       the lists, the terminal and the chat input
//   bax4veyform_chat.cpp         chat, slash commands, flood rule, terminal
//   bax4veyform_router.cpp       the router of other users' texts
//   bax4veyform_memo.cpp         the memo windows
//   bax4veyform_dialogs.cpp      the lobby dialogs and invitations
//   bax4veyform_window.cpp       buttons, keys, statistics, the tab switch
//   bax4veyform_statusbar.cpp    the status bar's texts, widths and mouse
//   bax4veyform_dock.cpp         docking with the game window
//   bax4veyform_gamewindow.cpp   the game window, made when first needed
//   bax4veyform_gamechannel.cpp  the game channel's creation and links
// The advertisement exchange itself is TAdvClient (waitroom/advclient.h).
//
// The dispatcher and the senders work with sockets alone: a test makes the form
// (never shown), gives it sockets and drives it through the event loop.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/baxstatus.h"
#include "gamechannel/channelhooks.h"
#include "gamechannel/senderrules.h"
#include "lobby/mainwindow/heldtexts.h"
#include "waitroom/advclient.h"
#include "waitroom/advprotocol.h"
#include "waitroom/answerlimit.h"
#include "waitroom/connstates.h"
#include "waitroom/gspacket.h"
#include "platform/unasked.h"
#include "platform/clientsocket.h"
#include "session/gamesession.h"
#include "platform/clock.h"

class QHeaderView;
class QLabel;
class QRubberBand;
class QSplitter;
class QToolBar;
class QToolButton;

namespace bax {

class TGIFImage;
class TInvitationPrompter;
class TSearchForm;
class TBBS2Bax;
class TChannelLink;
enum class TChange;
enum class TRoomAction;
enum class TUserAction;
enum class TSearchAction;
class TBaxStatusBar;
class TBaxGoMainForm;
class TEditPanel;
class TMemoForm;
class TTabDockHost;
class TOwnerListBox;
class TSlotView;
class TTerminal;
class TUserView;

// True when every character is a decimal digit (also for an empty text).
bool IsAllDigits(std::string_view text);

// The commands of the tool buttons above the lists and beside them.
enum class TTopCommand { Room = 1, Profile = 6 };
enum class TCtrlCommand { RoomUsers = 1, Search = 5, Watch = 6, ViewRecord = 8 };

class TBax4VeyForm : public QMainWindow, private TSessionListener {
  Q_OBJECT
  // First, so that it goes last: every member may send or read until it is freed.
  std::unique_ptr<TGameSession> session_;

 public:
  explicit TBax4VeyForm(QWidget* parent = nullptr);
  ~TBax4VeyForm() override;

  // ---- The session with the game server (session/gamesession.h) ----
  // Sockets, assembly, reader, senders, connection states and the
  // advertisement client; the window observes it and keeps the names below
  // as thin calls.
  TGameSession& Session() { return *session_; }
  platform::ClientSocket* GameSocket() const { return session_->GameSocket(); }
  platform::ClientSocket* CheckSocket() const { return session_->CheckSocket(); }
  void CreateGameSocket() { session_->CreateGameSocket(); }
  void CreateCheckSocket() { session_->CreateCheckSocket(); }
  void GameSocketRead() { session_->GameSocketRead(); }
  bool FeedGameBytes(const uint8_t* data, size_t n) { return session_->FeedGameBytes(data, n); }
  // Writes one whole packet to the game socket; dropped while blocked,
  // reconnecting or not connected.
  void SendPacket(std::string_view bytes) { session_->SendPacket(bytes); }
  template <class R>
  void SendRecord(const R& record) {
    SendPacket(record.Encode());
  }
  // The connection state's fields, read.
  int ConnState() const { return session_->Conn().State; }
  bool ReadBusy() const { return session_->Conn().ReadBusy; }
  bool SendBlocked() const { return session_->Conn().SendBlocked; }
  bool Reconnecting() const { return session_->Conn().Reconnecting; }
  bool DupLogin() const { return session_->Conn().DupLogin; }
  int CheckResult() const { return session_->Conn().CheckResult; }
  int64_t LastDataTick() const { return session_->Conn().LastDataTick; }
  bool LogoutAsked = false;  // the user's own 접속끊기: the loss's notice takes the keyboard

  // ---- Advertisement and host-list client (bax4veyform_adv.cpp) ----
  // The exchange is the session's TAdvClient; the window starts it, lets it
  // lead on to the login and shows its pictures. AdvConnect starts it (state 8).
  void AdvConnect();
  // The cached pictures of the main window (and through the hook the game
  // window's); `animate` starts the wide one.
  void LoadAdvPictures(bool animate);
  void CreateAdvPictures(QToolBar* top, QWidget* logoPanel);
  void PlaceBaxLogo(QWidget* logoPanel);
  void GoWWWClick(TGIFImage* sender);
  TGIFImage* BaxLogo = nullptr;
  TGIFImage* VeyLogo = nullptr;
  TGIFImage* AdvImage = nullptr;
  std::function<void(const QString& veyLogo, const QString& advImage)> GameWindowAdvImages;

  // ---- Receiving (bax4veyform_packets.cpp) ----
  // One complete packet whose header passed the check.
  void DispatchPacket(const uint8_t* packet, size_t length) override;
  // Sees every packet handed to the dispatcher (tests, diagnostics).
  std::function<void(const uint8_t* packet, size_t length)> PacketTap;
  // What the model's events leave for the window to redraw; drawn once at the
  // end of a read slice (at once outside one), never once per packet.
  enum : unsigned { kViewCounts = 1, kViewFriends = 2, kViewPlace = 4, kViewLobby = 8, kViewLists = 16, kViewLobbyReady = 32,
                    kViewFriendText = 64 };
  void ViewsChanged(unsigned what);
  void DrawViews();
  // The lists keep their rows during a slice and are drawn at its end.
  void BeginFeed();
  void HoldViews(bool hold);
  unsigned ViewsDue = 0;
  int ViewDraws = 0;
  // The room and user lists' redraw (kViewLists); nothing while unset.
  std::function<void()> DrawLists;

  // ---- Sending ----
  // Small senders. Those that need the waiting-room model do nothing while it
  // does not exist.
  void SendSimple(uint16_t code);  // GS_REQUEST_CANCEL or GS_REQUEST_REFUSE
  void SendGameStart(const std::string& idA, const std::string& idB);
  void SendGameEnd();
  void SendReviewStart();
  void SendReviewEnd();
  void SendGameRequest(int index);
  void RequestRoom(int room);
  void CreateRoom(const std::string& title, int state);
  void ChangeRoomTitle(const std::string& title);
  void SendUserRequest(const std::string& id);
  void InviteOrRequest(int index);
  void InviteToMyRoom(int index);
  void RefuseInvitation(const TGSInvite& invitation, uint16_t code, const std::string& reason);

  // ---- What the dispatcher calls ----
  // Connection logic: the answer to the hello, the end of a keep-alive check,
  // and the login record for the given code (GS_LOGIN, GS_RELOGIN, GS_CHECK_LOGIN).
  void StartBaxProcess();
  void ReTryBaxProcess();
  void KeepAliveDone() override;
  TGSUserInfo LoginRecord(uint16_t code) override;
  // Lobby window.
  void LoginAccepted(const TGSLoginOk& reply);  // GS_LOGIN_OK: the lobby set-up
  void ResetRoomList();
  void LobbyReady();
  void InvitationReceived(const TGSInvite& invitation);

  // ---- Chat, slash commands and the terminal (bax4veyform_chat.cpp) ----
  struct TCLine {
    int64_t Time = 0;
    std::string Line;
  };
  std::array<TCLine, 5> RecentLines{};  // the flood ring
  int RecentIndex = 0;                  // its newest entry
  void SendChat(const std::string& text);
  void SendUserMessage(int kind, int index, const std::string& text);
  void SendUserMessageTo(int kind, const std::string& id, const std::string& text);
  void SendNotice(const std::string& text);
  void RequestWatch(int index);
  void ChatBoxLine(const std::string& line);
  // A typed (or macro) line: a slash command or chat; the flood check counts lines.
  void ProcessLine(const std::string& line);
  void SlashCommand(const std::string& line);
  void FloodCheck(const std::string& line);
  void FindUsers(const std::string& text);
  void TerminalText(const std::string& text);
  void TerminalLine(const std::string& text, bool lineBreak);
  std::string DescribeSelf() const;
  std::string DescribeUser(const std::string& id) const;
  int FindUser(const std::string& id) const;
  bool InMyRoom(const std::string& id) const;
  bool CheckUserInRoom(const std::string& id);
  // The terminal text as it was last handed on (tests).
  std::string TerminalBuffer;

  // ---- The router of other users' texts (bax4veyform_router.cpp) ----
  // Every chat, notice and user-message text, with the index the server
  // stamped on it. Only that index says who sent it.
  void RouteText(TTextKind kind, int sender, const std::string& text);
  // A complete packet from the game channel's queue.
  void GamePacket(int sender, const std::string& packet);
  void AnnounceMember(bool entered, int index);
  void AnswerStatsQuery(int sender, const std::string& text);
  void AnswerStateQuery(int sender, const std::string& text);
  // Answers that cost more than their question: once per sender and kind in 5 s.
  bool AnswerAllowed(int sender, int kind) { return Answers.Allowed(sender, kind); }
  TAnswerLimiter Answers;
  // The game channel's share of routing: the hooks put in its place (tests),
  // else the channel's own, else the null object.
  TChannelHooks& Channel();
  void SetChannelHooks(TChannelHooks* hooks) { channel_hooks_ = hooks; }
  // Memos and control messages from a sender the server has not placed yet;
  // routed after the packet that places it.
  THeldTexts HeldTexts;
  void RouteHeldTexts();

  // ---- Memo windows (bax4veyform_memo.cpp) ----
  static constexpr size_t kMaxMuted = 90;
  std::array<TMemoForm*, 4> MemoForms{};  // made at the first show, owned by the window
  std::vector<std::string> MuteList;      // IDs whose memos are refused
  void CreateMemoForms();
  // A memo from user: true when a window took it (or its sender is refused).
  bool MemoReceived(int user, const std::string& text);
  void OpenMemoWindow(int user);
  // The slot set up, or -1. A memo the network brings leaves the keyboard alone.
  int ShowMemoWindow(int user, platform::Keyboard keyboard = platform::Keyboard::Take);
  void CloseMemoWindow(int user);
  void HideMemoWindows();
  void MuteUser(int user);
  bool NotMuted(int user) const;
  bool SendMemoLine(int user, const std::string& line);
  // Pick a member of the own room and open a memo to it (bax4veyform_dialogs.cpp).
  void PickRoomMemo();
  // Waiting-room model: each ignored while the model does not exist.
  void HandleUserIn(const TGSUserInfo& rec);
  void HandleUserMove(uint16_t user, uint16_t room);
  void HandleUserOut(uint16_t user);
  void HandleRoomOpened(const TGSRoomInfo& rec);
  void HandleRoomTitle(const TGSRoomInfo& rec);
  void HandleRoomsBegin();
  void HandleRoomEntry(const TGSRoomInfo& rec);
  void HandleRoomMembers(const TGSRoomMembers& rec);
  void HandleProfile(const TGSProfile& rec);
  void HandleInviteFlag(const TGSInviteFlag& rec);
  void HandlePairRoom(const TGSPairRoom& rec);
  void HandleGameStart(uint16_t userA, uint16_t userB);
  void HandleGameEnd(uint16_t user);
  void HandleReviewStart(uint16_t user);
  void HandleReviewEnd(uint16_t user);
  // Packets whose lines need the model's names and rooms.
  void HandleGameRequest(uint16_t requester, uint16_t target);
  void HandleRequestAnswer(uint16_t code);  // GS_REQUEST_CANCEL / GS_REQUEST_REFUSE
  void HandleRefusal(const TGSRefusal& rec);
  // The server returned the local user's own game request: the game channel
  // opens the request settings for that target.
  void GameRequestReturned(const std::string& targetId);

  // ---- Creation, first show, close and the main timer (bax4veyform_startup.cpp) ----
  // The form's creation: sockets, states, timers, tool buttons, status bar and
  // the notices. The program's main block runs it right after construction.
  void FormCreate();
  // `base` in the form's own face, "굴림체" 12 pixels.
  static QFont FormFont(QFont base);
  // The first show's set-up: folders, geometry, the profile dialog when no user
  // is stored, then the command line (a record file, or the first connection).
  void FormShow();
  // The close box and every close: refused during a game and without an exit request.
  bool FormClose();
  void MainTimerTimer();
  void ConnectionTick();  // the connection state's share of a tick
  void ClockTick();       // the status-bar clock
  // Command-line parameters (joined with blanks they name a record file).
  std::vector<std::string> Params;
  std::unique_ptr<platform::Timer> MainTimer;
  std::unique_ptr<platform::Timer> PacketTimer;  // handed to the game channel
  bool ShownOnce = false;  // the first show's set-up has run
  bool PlaceRestored = false;  // the stored place was put
  bool Closed = false;     // the window has closed for good

  // ---- Connection states, login, keep-alive, logout (bax4veyform_connection.cpp) ----
  // The states and their limits are TConnectionStates (Conn); the window
  // carries out what they ask and shows what follows.
  void ConnTBClick();
  void LoginAndConnect();
  void StartKeepAliveCheck();
  void ConnectionLost();
  void sbExitClick();
  void HookConnection();   // binds the states' facts and actions to this window
  void HookAdvClient();    // and the advertisement client's
  // The identity the login records carry, adjusted as the server wants it.
  void AdjustIdentity();
  bool AskAdvServer = true;
  bool FirstShow = true;

  // ---- Lobby state this window keeps (bax4veyform_lobby.cpp) ----
  bool LobbyComplete = false;
  bool UndockPending = false;
  int ChatMemoTarget = -1;
  int SearchLevelLow = 0;
  int SearchLevelHigh = 1;
  int FriendsOnline = 0;
  void UpdateButtons();
  void UpdateCounts(int what);
  void ProfileDialog();
  // Status-bar panel (0..14), text in CP949, mirrored on the game window's bar
  // while that window is open (bax4veyform_statusbar.cpp).
  void SetStatusText(int panel, const std::string& text);
  std::string StatusText(int panel) const;
  void MainSBResize();
  void MainSBMouseDown(int panel);
  void MainSBMouseUp(int panel);
  void MainSBMouseMove(int panel);
  // The game window's bar while it is open, else null.
  std::function<TBaxStatusBar*()> GameWindowBar;
  QToolButton* sbConn = nullptr;
  QToolButton* sbRoom = nullptr;
  QToolButton* sbMyRI = nullptr;
  QToolButton* sbInfo = nullptr;
  QToolButton* sbExit = nullptr;
  QToolButton* sbFind = nullptr;
  QToolButton* sbVGame = nullptr;
  QToolButton* sbVGibo = nullptr;
  QToolButton* sbStudy = nullptr;
  TBaxStatusBar* MainSB = nullptr;

  // ---- The lists, the terminal and the chat input (bax4veyform_layout.cpp,
  //      bax4veyform_lists.cpp) ----
  QWidget* MainPanel = nullptr;
  QWidget* RInfoPanel = nullptr;  // the room list's panel (SIHPanel)
  QWidget* ChatPanel = nullptr;
  QWidget* CtrlPanel = nullptr;
  QWidget* UIPanel = nullptr;     // the user list's panel (UIHPanel)
  QSplitter* MainSplitter = nullptr;
  QHeaderView* SIHeader = nullptr;
  QHeaderView* UIHeader = nullptr;
  TOwnerListBox* SlotLBox = nullptr;
  TOwnerListBox* UserLBox = nullptr;
  TTerminal* Terminal = nullptr;
  TEditPanel* ChatBox = nullptr;
  std::unique_ptr<TSlotView> SlotView;
  std::unique_ptr<TUserView> UserView;
  bool RoomUsersShown = false;
  int LastPartnerIndex = -1;
  QWidget* CreateLobbyWidgets(QWidget* parent);
  // A record named at start-up opens in the host with its tab in front: the
  // lobby's widgets behind it are made only once the host's first frame is
  // drawn, or as the lobby is first shown, or when something needs them
  // (a login, a terminal line), whichever comes first.
  bool LobbyWidgetsPending = false;
  void MakeLobbyWidgets();
  void MakeLobbyWidgetsAfterFrame();
  // The terminal's renderer, colours and font, the lists' colour and the chat
  // input's looks, as the first show sets them.
  void SetUpTerminal();
  void MainSplitterMoved();
  // Frees the model and the views and empties the lists.
  void LobbyTearDown();
  void ManagerMemberChange(TChange kind, int user);
  void ManagerUserChange(TChange kind, int user);
  void ManagerRoomChange(TChange kind, int room);
  void MyRoomChanged();
  void SetMultiHost(const std::string& id);
  void SlotViewAction(TRoomAction kind, int room);
  void UserViewAction(TUserAction tag, int user);
  void ToggleFriend(int user);
  // A user ID clicked in the terminal.
  void TerminalSend(const std::string& text);

  // ---- Buttons, keys, statistics (bax4veyform_window.cpp) ----
  void ShowRoomGlyphs();
  void SetWatchEnabled(bool allowed);
  void ShowTab(int which);
  void TopBtnClick(TTopCommand tag);
  void CtrlAction(TCtrlCommand tag);
  void sbStudyClick();
  void HelpBtnClick();
  // Alt+1..9: the chat macros. True when the key was taken.
  bool FormKeyDown(int key, Qt::KeyboardModifiers mods);
  void RecordGameResult(bool isBlack, const std::string& opponentId, const std::string& handicapLetter,
                        const std::string& winnerText);
  void SetLastPartner(const std::string& id1, const std::string& id2);
  // The help page (a setting of ours): opened only when it is an http or https address.
  std::string HelpPageAddress = "https://127.0.0.1/help/veybaxhelp.html";
  // The dock host's tab switch; nothing while no host is open.
  std::function<void(int tab)> DockHostActivate;

  // ---- The dock host (bax4veyform_dock.cpp) ----
  TTabDockHost* DockHost = nullptr;
  // Without `show` the host appears at the game window's next tab switch.
  void DockToTabHost(bool show = true);
  bool DockHostShowPending = false;
  // A drag from a status bar's filler panel: 0 press, 1 move, 2 release, at a
  // screen point; over the other window's middle a frame shows and a drop docks.
  void DockDrag(QWidget* source, int phase, QPoint global);
  void CloseDockHost();
  QWidget* GameWindowWidget() const;
  // The window the main window docks with; unset, the game window.
  std::function<QWidget*()> DockTarget;
  bool DockDragging = false;
  QRubberBand* DockBand = nullptr;

  // ---- The lobby dialogs (bax4veyform_dialogs.cpp) ----
  void MakeRoomDialog();
  void SearchDialog();
  // An action of the search popup on a found user.
  void SearchMenuAction(TSearchAction action, int user);
  // The search dialog while it is open: its rows follow the users who change.
  TSearchForm* SearchBox = nullptr;
  void sbEnvSClick();
  void WatchGame();
  // Both windows take a background scheme (a palette index 10 to 14).
  void RecolorWindows(int scheme);
  // The stored board texture for the game window, as the first show gives it.
  void ApplyStoredBoard();
  // Binds the buttons that open these dialogs (and makes the environment button).
  void HookDialogButtons();
  QToolButton* sbEnvS = nullptr;
  TInvitationPrompter* Invitations = nullptr;  // made at the first invitation, a child of the window

  // ---- Links to parts built elsewhere; each does nothing while unset ----
  // The game channel: is the local user playing; a lost connection ends the
  // game window's use; its share of each main-timer tick.
  std::function<bool()> IsPlaying;
  std::function<void()> EndGameOnLoss;
  std::function<void()> GameChannelTick;
  // The record view: opens the record file named on the command line.
  std::function<void(const std::string& path)> OpenRecordFile;
  // The game window (bax4veyform_gamewindow.cpp), made when it is first needed
  // (not before the main window shows), which also binds the hooks above that
  // it serves. GameWindow makes it when it is still to be made.
  std::unique_ptr<TBaxGoMainForm> GoForm;
  void MakeGameWindow();
  TBaxGoMainForm* GameWindow();
  // Ends any use of the game window for a change of room: its record view or
  // review first, as their end commands do, then the channel's CloseGame.
  void EndGameWindowUse();
  void BindGameWindowToChannel();
  const TBaxGoMainForm* ChannelBoundWindow = nullptr;
  // What the game window takes over when it is made later: the last colour
  // scheme chosen (-1: none) and its advertisement pictures.
  int RecolorScheme = -1;
  QString GameLogoPicture, GameAdvPicture;
  // The advertisement client: starts its exchange (entering state 8) and
  // polls its socket in state 2. Unset: the login follows at once.
  std::function<void()> ConnectAdvServer;
  std::function<void()> AdvSocketTick;
  // Loads the cached advertisement images (the flag: animate the wide one).
  std::function<void(bool animate)> LoadAdvImages;
  bool Playing() const { return IsPlaying && IsPlaying(); }

  // ---- The game channel (bax4veyform_gamechannel.cpp) ----
  // Made at the first show; declared after PacketTimer, which it borrows, so it
  // goes first when the window is freed.
  std::shared_ptr<TBBS2Bax> GameChannel;
  void CreateGameChannel();
  // The channel's random numbers (client id, packet keys); unset, its own.
  std::function<int(int n)> GameChannelRandom;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // The stored place is put before the window first shows (see RestoreWindowPlace).
  void setVisible(bool visible) override;


 private:
  // What the session asks of the window.
  int64_t SessionTick() const override;
  bool SessionConnected() const override;
  void GameConnected() override;
  void FeedBegins() override;
  void FeedEnds() override;

  int feed_depth_ = 0;            // handling packets: views wait for the slice's end
  bool lobby_ready_drawn_ = false;  // this slice has drawn a complete room list
  void LobbyReadyViews();
  TChannelHooks* channel_hooks_ = nullptr;
  std::unique_ptr<TChannelLink> channel_link_;  // over GameChannel
};

}  // namespace bax
