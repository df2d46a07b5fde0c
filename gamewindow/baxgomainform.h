// The game window: the board view with the chat input below it, and a right
// column with the logo and advertisement pictures, the information panel with the
// clocks, the chat view with the comment editor, and the command and navigation
// buttons; a 15-panel status bar along the bottom. It works in one of a few modes
// (live game, record view, shared review, study, and the two commentary
// sub-modes) and reaches the game channel and the main window only through hooks,
// each of which does nothing while unset.
//
// One class; its members are defined in topic files: baxgomainform.cpp (frame,
// lifecycle, resizing, docking), _buttons (commands and layouts), _chat (chat
// line and status bar), _modes (mode switch, mode commands, clicks, replay),
// _record (record loading, steps, navigation, review position, board events,
// territory display), _commentary (commentary and printing stand-ins).
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/gibo.h"
#include "engine/goboard.h"
#include "gamewindow/windowcodes.h"
#include "platform/clock.h"

class QTextEdit;
class QSplitter;
class QToolButton;

namespace bax {

class TGoPaintBox;
class TZibGoInfo;
class TEditPanel;
class TChatTerm;
class TGIFImage;
class TBaxStatusBar;
class TBackDraw;

class TBaxGoMainForm : public QWidget {
 public:
  using TSendTextEvent = std::function<void(QObject* Sender, TSendKind Kind, const std::string& Text)>;
  using TNavigateEvent = std::function<void(TBaxGoMainForm* Sender, TNavigation Code)>;
  using TLiveCommandEvent = std::function<void(QObject* Sender, int Slot, TWindowCommand Command)>;
  using TBoardClickEvent =
      std::function<void(TBaxGoMainForm* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;

  static constexpr int kSlots = 15;        // 9 command slots, 6 navigation buttons
  static constexpr int kCommandSlots = 9;
  static constexpr int kInfoWidth = 273;

  explicit TBaxGoMainForm(QWidget* parent = nullptr);
  ~TBaxGoMainForm() override;

  // ---- Components ----
  QWidget* BasePanel;
  QWidget* ShowPanel;
  QWidget* GPBPanel;
  TGoPaintBox* GoPaintBox;
  TEditPanel* ChatBox;
  QWidget* InfoPanel;
  QWidget* TopPanel;
  TGIFImage* VeyLogo;
  TGIFImage* ADVImage;
  TZibGoInfo* GameInfo;
  QWidget* ChatPanel;
  QSplitter* CPSplitter;
  TChatTerm* GoTerminal;
  QTextEdit* GoEdit;
  QWidget* BtnPanel;
  TBaxStatusBar* MainSB;
  std::unique_ptr<platform::Timer> aTimer;
  std::array<QToolButton*, kSlots> CommandButtons{};

  // ---- State ----
  TGoBoard Board;
  TWindowMode Mode = TWindowMode::Live;
  TButtonLayout ButtonLayout = TButtonLayout::None;
  struct TSlotCommand {
    TWindowCommand Partner = TWindowCommand::None;
    TWindowCommand Command = TWindowCommand::None;
  };
  std::array<TSlotCommand, 10> SlotCommands{};
  int StepCount = 5;
  bool MarkerActive = false;
  std::unique_ptr<TGiboList> RecordList;
  std::string RecordName;  // a bare file name: peers see it
  int LastSentSeq = 0;
  bool Synchronous = false;
  int VariationStart = 0;
  int VariationEnd = 0;
  // Saved state of the sub-modes.
  TWindowMode PrevMode = TWindowMode::Live;
  int PrevLength = 0;
  TBoardState PrevState;
  struct TStudyPrevState {
    TWindowMode PrevMode = TWindowMode::Live;
    int PrevLength = 0;
    TBoardState PrevState;
    TBoardState Board;
  } StudyPrevState;
  // A commentary was added to or deleted from the record on view: only then is
  // the record written back when the view or review ends.
  bool RecordChanged = false;

  // ---- Events towards the game channel ----
  TSendTextEvent OnSendText;
  TNavigateEvent OnNavigate;
  TLiveCommandEvent OnLiveCommand;
  TBoardClickEvent OnBoardClick;

  // ---- Hooks to the game channel and the main window (idle while unset) ----
  std::function<bool()> IsPlaying;
  std::function<void()> RefreshBoardInput;
  // Back in the live mode from a commentary or study: the game's board and
  // panel rows are drawn again, with the moves that came meanwhile.
  std::function<void()> LiveShown;
  std::function<void(const std::string& line)> FloodCheck;
  std::function<void()> PickRoomMemo;
  std::function<void()> SendReviewStart;
  std::function<void()> SendReviewEnd;

  // ---- Frame (baxgomainform.cpp) ----
  void FormCreate();
  void FormShow();
  void FormHide();
  bool FormClose();  // false: the window stays open
  void FormActivate();
  void FormDeactivate();
  void FormResize();
  void ShowPanelResize();
  void InfoPanelResize();
  void GameInfoResize();
  void TopPanelResize();
  void CPSplitterMoved();
  void ShowEditor(bool On);
  void ChatOrigin(int& X, int& Y) const;
  // The same spot in this window's own coordinates: notices about the board
  // are drawn there, inside the window.
  QPoint ChatCorner() const;
  void FitChatPanel();
  // The smallest size at which no part covers another and the board's labels
  // stay apart; the window keeps to it (the panel's height is part of it).
  QSize LeastSize() const;
  static constexpr int kLeastEditor = 48;  // pixels of the comment editor at least
  void GoWWWClick(TGIFImage* Sender);
  // The main window's cached pictures for the logo and the advertisement.
  void SetAdvImages(const QString& veyLogo, const QString& advImage);
  void SetRenderer(TBackDraw* renderer);

  // ---- Commands and layouts (baxgomainform_buttons.cpp) ----
  void SetCommand(int Slot, TWindowCommand Command);
  void SetLayout(TButtonLayout Layout);
  void ArrangeButtons();
  void CommandButtonClick(int Tag);
  static std::string CommandCaption(TWindowCommand Command);
  static TWindowCommand CommandPartner(TWindowCommand Command);

  // ---- Chat line and status bar (baxgomainform_chat.cpp) ----
  void ChatBoxLine(QObject* Sender, const std::string& Line);
  void MainSBResize();
  void MainSBMouseDown(int Panel);
  void MainSBMouseUp(int Panel);
  void MainSBMouseMove(int Panel);

  // ---- Modes (baxgomainform_modes.cpp) ----
  void EnterMode(TWindowMode NewMode, const TBoardState& State);
  void LeaveSubMode();
  void RestoreSnapshot(const TBoardState& State);
  void LeaveAllSubModes();
  void RecordViewCommand(int Slot, TWindowCommand Command);
  void ReviewCommand(int Slot, TWindowCommand Command);
  void StudyCommand(int Slot, TWindowCommand Command);
  void GPMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void aTimerTimer();

  // ---- Record view, navigation, review position (baxgomainform_record.cpp) ----
  void LoadRecordFile(const std::string& PlayerText, bool ViewOnly);
  void RecordToServerText(std::string& Text) const;
  void ReviewSync();
  void ReviewGoTo(int N);
  void Navigate(TNavigation Code);
  void StepForward();
  void StepBack();
  void ForwardMoves(int N);
  void BackMoves(int N);
  void AnalyseTerritory();
  void BoardPointChanged(TGoBoard* Sender, int X, int Y, int Mark, TStone Stone);
  void BoardMoved(TGoBoard* Sender, TMoveInfo& Info, bool Forward);
  // The path the record file is read from and written to: RecordFileName as it
  // stands when absolute, else in the record folder.
  static std::string RecordPath();
  // The cursor's number: its line number, 0 on the header or without a record.
  int CursorNumber() const;

  // ---- Commentaries and printing (baxgomainform_commentary.cpp) ----
  void CommentaryWriteCommand(int Slot, TWindowCommand Command);
  void CommentaryViewCommand(int Slot, TWindowCommand Command);
  bool ShowCommentary(const std::string& Body);
  // Whether ShowCommentary would show the body (it changes nothing).
  static bool CommentaryShowable(const std::string& Body);
  void PlaceLetterMark(int X, int Y);
  // After the finished game's record file was written: the game's commentaries go in.
  void MergePendingCommentary(const std::string& Key);
  void PrintRecord(int Handicap, TGiboList* Record);

 protected:
  void showEvent(QShowEvent* e) override;
  // The stored place is put before the window first shows (see RestoreWindowPlace).
  void setVisible(bool visible) override;
  void hideEvent(QHideEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayoutFrame();
  // The buttons a mode returns to (None for the commentary sub-modes).
  TButtonLayout LayoutOf(TWindowMode Of) const;
  void LayoutInfoPanel();
  void NavigateSteps(TNavigation Code);
  void PlayRecordMove(int Col, int Row);
  void PlayRecordNode(const TGoNode* Node, int Col, int Row);
  void LeaveMoveNode(const TGoNode* Node);
  void TakeBackTo(int Count);
  void EndRecordUse(bool Review);
  void SetCaptionText(const char* utf8);
  bool Playing() const { return IsPlaying && IsPlaying(); }
  void FinishCommentary();
  void StoreShownCommentary();
  // Back from a commentary view that was opened for a body that cannot be
  // shown: the mode, layout and editor as before, the board untouched.
  void AbandonCommentaryView();
  void FocusChat();
  // The floating window's place into the settings, written at once.
  void StoreFloatingPlace();

  // The record's move lines that the board took (a refused move was never
  // played, so stepping back over it takes nothing back).
  std::set<const TGoNode*> played_;
  bool first_show_ = true;
  bool place_restored_ = false;
  bool reopened_ = true;     // hidden by itself: the next show is a new use
  bool hide_pending_ = false;  // hidden itself, unless a new parent did it
  bool created_ = false;
  // The least size is put once the window's first frame is out: finding it
  // measures the board's labels in a face that frame does not use.
  bool least_size_held_ = true;
  void ApplyLeastSize();
};

}  // namespace bax
