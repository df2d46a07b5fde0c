// The game window's command buttons: the command table, the seven layouts, the
// arrangement and the click dispatch by mode.
#include <QToolButton>
#include <utility>

#include "foundation/baxglobal.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/gwtext.h"
#include "platform/codec.h"

namespace bax {

namespace {

using C = TWindowCommand;

// Each row gives a command's UTF-8 caption and its partner: the command the slot switches to after
// a click. For example, ShowNumbers and HideNumbers name each other, so one button toggles between
// them.
struct TCommandDef {
  const char* caption;  // UTF-8
  TWindowCommand partner;
};

// The table is indexed by command number, so its rows must keep the enum's order up to EndStudy.
// Row 0 belongs to None.
constexpr int kLastCommand = static_cast<int>(C::EndStudy);

// By command number.
const TCommandDef kCommands[kLastCommand + 1] = {
    {"", C::None},
    {"참고 해설", C::None},
    {"형세 분석", C::None},
    {"기보 저장", C::None},
    {"수순 표시", C::HideNumbers},
    {"수순 지움", C::ShowNumbers},
    {"물림 요청", C::None},
    {"대화 차단", C::AllowChat},
    {"대화 허용", C::BlockChat},
    {"순서 넘김", C::None},
    {"불계 선언", C::None},
    {"계가 요청", C::None},
    {"중단 요청", C::None},
    {"관전 마침", C::None},
    {"퇴실 하기", C::None},
    {"표시 하기", C::EndLetters},
    {"표시 마침", C::MarkLetters},
    {"작성 취소", C::None},
    {"작성 마침", C::None},
    {"자동 진행", C::ManualPlay},
    {"추가 작성", C::None},
    {"해설 삭제", C::None},
    {"보기 마침", C::None},
    {"기타 설정", C::None},
    {"기보 인쇄", C::None},
    {"지정 마침", C::None},
    {"수동 진행", C::AutoPlay},
    {"지정 마침", C::None},
    {"동시 진행", C::Independent},
    {"자율 진행", C::Synchronous},
    {"참여 확인", C::None},
    {"복기 마침", C::None},
    {"판 치우기", C::None},
    {"관전 상태", C::None},
    {"검토 마침", C::None},
};

// Out-of-range numbers give nullptr, and so does None. Callers then get an empty caption or a None
// partner.
const TCommandDef* Find(TWindowCommand Command) {
  const int n = static_cast<int>(Command);
  return n >= 1 && n <= kLastCommand ? &kCommands[n] : nullptr;
}

// Slots 0 to 5 of the layouts after the player's.
struct TSixSlots {
  TButtonLayout layout;
  TWindowCommand commands[6];
};

// Only the six layouts after Player are listed. SetLayout fills Player itself, and a layout not
// found here leaves every slot as it was.
const TSixSlots kLayouts[] = {
    {TButtonLayout::Watcher, {C::Commentary, C::Analyse, C::ShowNumbers, C::SaveRecord, C::EndWatching, C::LeaveRoom}},
    {TButtonLayout::WritingCommentary,
     {C::PrintRecord, C::Analyse, C::MarkLetters, C::Pass, C::CancelWriting, C::FinishWriting}},
    {TButtonLayout::ViewingCommentary,
     {C::PrintRecord, C::Analyse, C::AutoPlay, C::ExtendCommentary, C::DeleteCommentary, C::EndView}},
    {TButtonLayout::RecordView, {C::Commentary, C::Analyse, C::ShowNumbers, C::AutoPlay, C::PrintRecord, C::EndView}},
    {TButtonLayout::Review, {C::Commentary, C::Analyse, C::ShowNumbers, C::Independent, C::CheckMembers, C::EndReview}},
    {TButtonLayout::Study, {C::Commentary, C::Analyse, C::ShowNumbers, C::AutoPlay, C::WatchState, C::EndStudy}},
};

}  // namespace

std::string TBaxGoMainForm::CommandCaption(TWindowCommand Command) {
  const TCommandDef* c = Find(Command);
  return c ? GwText(c->caption) : std::string();
}

TWindowCommand TBaxGoMainForm::CommandPartner(TWindowCommand Command) {
  const TCommandDef* c = Find(Command);
  return c ? c->partner : C::None;
}

// SlotCommands has ten entries but only slots 0 to 8 have buttons. Slot 9 keeps its command and
// partner without a caption. The partner is stored with the command so the click handler can flip
// the slot afterwards.
void TBaxGoMainForm::SetCommand(int Slot, TWindowCommand Command) {
  if (Slot < 0 || Slot >= static_cast<int>(SlotCommands.size())) return;
  SlotCommands[Slot].Partner = CommandPartner(Command);
  SlotCommands[Slot].Command = Command;
  if (Slot < kCommandSlots) CommandButtons[Slot]->setText(platform::Cp949ToUnicode(CommandCaption(Command)));
}

void TBaxGoMainForm::SetLayout(TButtonLayout Layout) {
  ButtonLayout = Layout;
  GoPaintBox->SetHoverMode(false);
  // The Player layout fills all nine slots. Slot 7 asks to suspend when MultiHostId is empty and
  // clears the board otherwise.
  if (Layout == TButtonLayout::Player) {
    const TWindowCommand slot7 = MultiHostId.empty() ? C::AskSuspend : C::ClearBoard;
    const std::pair<int, TWindowCommand> order[9] = {{0, C::Commentary}, {1, C::Analyse}, {2, C::AskUndo},
                                                     {3, C::ShowNumbers}, {4, C::BlockChat}, {5, C::Pass},
                                                     {6, C::Resign}, {8, C::AskCount}, {7, slot7}};
    for (const auto& [slot, command] : order) SetCommand(slot, command);
    if (RefreshBoardInput) RefreshBoardInput();
  } else {
    // These layouts set only slots 0 to 5. Slots 6 to 8 keep their old commands, but
    // ArrangeButtons hides them.
    for (const TSixSlots& l : kLayouts)
      if (l.layout == Layout)
        for (int i = 0; i < 6; ++i) SetCommand(i, l.commands[i]);
  }
  ArrangeButtons();
}

void TBaxGoMainForm::ArrangeButtons() {
  if (ButtonLayout == TButtonLayout::Player) {
    for (int i = 0; i < kCommandSlots; ++i) {
      // The grid runs column by column: slot 4 is column 1, row 1, at x 93, y 29. The navigation
      // buttons are hidden in this layout.
      CommandButtons[i]->setGeometry((i / 3) * 87 + 6, (i % 3) * 26 + 3, 85, 24);
      CommandButtons[i]->show();
    }
    for (int i = kCommandSlots; i < kSlots; ++i) CommandButtons[i]->hide();
    return;
  }
  for (int i = 0; i < kCommandSlots; ++i) {
    if (i < 6) {
      // There are three columns of two rows, below the navigation row. For example, slot 3 is at x
      // 93, y 57.
      CommandButtons[i]->setGeometry((i / 2) * 87 + 6, i % 2 == 0 ? 31 : 57, 85, 24);
      CommandButtons[i]->show();
    } else {
      CommandButtons[i]->hide();
    }
  }
  for (int i = 0; i < 6; ++i) {
    QToolButton* b = CommandButtons[kCommandSlots + i];
    // The buttons are 42 wide with small gaps that grow between pairs. Button 3 sits at 126+2+2+6
    // = 136, and button 5 at 210+4+3+6 = 223.
    b->setGeometry(42 * i + 2 * (i / 2) + (i + 1) / 2 + 6, 2, 42, 24);
    b->setEnabled(true);
    b->show();
  }
}

// Tags come from FormCreate: command slots carry their own index, and navigation buttons carry
// later tags. The button index subtracts TNavigation::First, so the navigation tags must start
// there.
void TBaxGoMainForm::CommandButtonClick(int Tag) {
  using M = TWindowMode;
  const bool nav = Tag >= static_cast<int>(TNavigation::First);
  const int slot = nav ? -1 : Tag;
  // A navigation button carries no command of a slot.
  const TWindowCommand command = nav ? C::None : SlotCommands[Tag].Command;
  QObject* button =
      nav ? CommandButtons[kCommandSlots + Tag - static_cast<int>(TNavigation::First)] : CommandButtons[Tag];
  // If slot 2 currently offers HideNumbers, move numbers are showing, so they are cleared before
  // the board is captured. In study, the saved mode, length and state are copied aside together
  // with the board.
  if (command == C::Commentary && Mode != M::Live) {
    if (SlotCommands[2].Command == C::HideNumbers) GoPaintBox->ClearMarks();
    if (Mode == M::Study) {
      StudyPrevState.PrevMode = PrevMode;
      StudyPrevState.PrevLength = PrevLength;
      StudyPrevState.PrevState = PrevState;
      Board.SaveState(StudyPrevState.Board);
    }
    TBoardState now;
    Board.SaveState(now);
    EnterMode(M::WritingCommentary, now);
  } else if (command == C::Analyse) {
    if (GoPaintBox->CountShown())
      GoPaintBox->HideCount();
    else
      AnalyseTerritory();
  } else if (command == C::ShowNumbers && Mode != M::Live) {
    TMarkGrid marks{};
    Board.NumberAllMoves(marks);
    GoPaintBox->SetMarks(marks);
  } else if (command == C::HideNumbers && Mode != M::Live) {
    GoPaintBox->ClearMarks();
    Board.SetShowNumbers(false);
    ShowLastMoveSign(*GoPaintBox, Board);
  } else if (nav) {
    const auto code = static_cast<TNavigation>(Tag);
    if (Mode == M::Live) {
      if (OnNavigate) OnNavigate(this, code);
    } else {
      Navigate(code);
    }
  } else {
    switch (Mode) {
      case M::WritingCommentary: CommentaryWriteCommand(slot, command); break;
      case M::ViewingCommentary: CommentaryViewCommand(slot, command); break;
      case M::RecordView: RecordViewCommand(slot, command); break;
      case M::Review: ReviewCommand(slot, command); break;
      case M::Study: StudyCommand(slot, command); break;
      case M::Live:
        if (OnLiveCommand) OnLiveCommand(button, slot, command);
        break;
    }
  }
  // This runs after the handler. For example, ShowNumbers becomes HideNumbers, so the next click
  // undoes the first.
  if (!nav && SlotCommands[slot].Partner != C::None) SetCommand(slot, SlotCommands[slot].Partner);
}

}  // namespace bax
