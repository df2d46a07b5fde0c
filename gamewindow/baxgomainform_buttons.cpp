// The game window's command buttons: the command table, the seven layouts, the
// arrangement and the click dispatch by mode.
#include <QToolButton>

#include "foundation/baxglobal.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/gwtext.h"
#include "platform/codec.h"

namespace bax {

namespace {

struct TCommandDef {
  const char* caption;  // UTF-8
  uint8_t partner;
};

const TCommandDef kCommands[35] = {
    {"", 0},          {"참고 해설", 0}, {"형세 분석", 0}, {"기보 저장", 0}, {"수순 표시", 5}, {"수순 지움", 4},
    {"물림 요청", 0}, {"대화 차단", 8}, {"대화 허용", 7}, {"순서 넘김", 0}, {"불계 선언", 0}, {"계가 요청", 0},
    {"중단 요청", 0}, {"관전 마침", 0}, {"퇴실 하기", 0}, {"표시 하기", 16}, {"표시 마침", 15}, {"작성 취소", 0},
    {"작성 마침", 0}, {"자동 진행", 26}, {"추가 작성", 0}, {"해설 삭제", 0}, {"보기 마침", 0}, {"기타 설정", 0},
    {"기보 인쇄", 0}, {"지정 마침", 0}, {"수동 진행", 19}, {"지정 마침", 0}, {"동시 진행", 29}, {"자율 진행", 28},
    {"참여 확인", 0}, {"복기 마침", 0}, {"판 치우기", 0}, {"관전 상태", 0}, {"검토 마침", 0},
};

// Layouts 2 to 7 on slots 0 to 5.
const uint8_t kLayouts[6][6] = {
    {1, 2, 4, 3, 13, 14},   // 2 live game, watcher
    {24, 2, 15, 9, 17, 18},  // 3 writing a commentary
    {24, 2, 19, 20, 21, 22},  // 4 viewing a commentary
    {1, 2, 4, 19, 24, 22},   // 5 record view
    {1, 2, 4, 29, 30, 31},   // 6 shared review
    {1, 2, 4, 19, 33, 34},   // 7 study
};

}  // namespace

std::string TBaxGoMainForm::CommandCaption(int Command) {
  return Command >= 1 && Command <= 34 ? GwText(kCommands[Command].caption) : std::string();
}

int TBaxGoMainForm::CommandPartner(int Command) { return Command >= 1 && Command <= 34 ? kCommands[Command].partner : 0; }

void TBaxGoMainForm::SetCommand(int Slot, int Command) {
  if (Slot < 0 || Slot >= static_cast<int>(SlotCommands.size())) return;
  SlotCommands[Slot].Partner = static_cast<uint8_t>(CommandPartner(Command));
  SlotCommands[Slot].Command = static_cast<uint8_t>(Command);
  if (Slot < kCommandSlots) CommandButtons[Slot]->setText(platform::Cp949ToUnicode(CommandCaption(Command)));
}

void TBaxGoMainForm::SetLayout(int Layout) {
  ButtonLayout = Layout;
  GoPaintBox->SetHoverMode(false);
  if (Layout == 1) {
    const int slot7 = MultiHostId.empty() ? 12 : 32;
    const int order[9][2] = {{0, 1}, {1, 2}, {2, 6}, {3, 4}, {4, 7}, {5, 9}, {6, 10}, {8, 11}, {7, slot7}};
    for (const auto& s : order) SetCommand(s[0], s[1]);
    if (RefreshBoardInput) RefreshBoardInput();
  } else if (Layout >= 2 && Layout <= 7) {
    for (int i = 0; i < 6; ++i) SetCommand(i, kLayouts[Layout - 2][i]);
  }
  ArrangeButtons();
}

void TBaxGoMainForm::ArrangeButtons() {
  if (ButtonLayout == 1) {
    for (int i = 0; i < kCommandSlots; ++i) {
      CommandButtons[i]->setGeometry((i / 3) * 87 + 6, (i % 3) * 26 + 3, 85, 24);
      CommandButtons[i]->show();
    }
    for (int i = kCommandSlots; i < kSlots; ++i) CommandButtons[i]->hide();
    return;
  }
  for (int i = 0; i < kCommandSlots; ++i) {
    if (i < 6) {
      CommandButtons[i]->setGeometry((i / 2) * 87 + 6, i % 2 == 0 ? 31 : 57, 85, 24);
      CommandButtons[i]->show();
    } else {
      CommandButtons[i]->hide();
    }
  }
  for (int i = 0; i < 6; ++i) {
    QToolButton* b = CommandButtons[kCommandSlots + i];
    b->setGeometry(42 * i + 2 * (i / 2) + (i + 1) / 2 + 6, 2, 42, 24);
    b->setEnabled(true);
    b->show();
  }
}

void TBaxGoMainForm::CommandButtonClick(int Tag) {
  const bool nav = Tag >= 10;
  const int slot = nav ? -1 : Tag;
  const int command = nav ? 100 : SlotCommands[Tag].Command;
  QObject* button = nav ? CommandButtons[kCommandSlots + Tag - 10] : CommandButtons[Tag];
  if (command == 1 && Mode != 0) {
    if (SlotCommands[2].Command == 5) GoPaintBox->ClearMarks();
    if (Mode == 8) {
      StudyPrevState.PrevMode = PrevMode;
      StudyPrevState.PrevLength = PrevLength;
      StudyPrevState.PrevState = PrevState;
      Board.SaveState(StudyPrevState.Board);
    }
    TBoardState now;
    Board.SaveState(now);
    EnterMode(1, now);
  } else if (command == 2) {
    if (GoPaintBox->CountShown())
      GoPaintBox->HideCount();
    else
      AnalyseTerritory();
  } else if (command == 4 && Mode != 0) {
    TMarkGrid marks{};
    Board.NumberAllMoves(marks);
    GoPaintBox->SetMarks(marks);
  } else if (command == 5 && Mode != 0) {
    GoPaintBox->ClearMarks();
    Board.SetShowNumbers(false);
    ShowLastMoveSign(*GoPaintBox, Board);
  } else if (nav) {
    if (Mode == 0) {
      if (OnNavigate) OnNavigate(this, Tag);
    } else {
      Navigate(Tag);
    }
  } else {
    switch (Mode) {
      case 1: CommentaryWriteCommand(slot, command); break;
      case 2: CommentaryViewCommand(slot, command); break;
      case 3: RecordViewCommand(slot, command); break;
      case 5: ReviewCommand(slot, command); break;
      case 8: StudyCommand(slot, command); break;
      case 4: break;
      default:
        if (OnLiveCommand) OnLiveCommand(button, slot, command);
        break;
    }
  }
  if (!nav && SlotCommands[slot].Partner != 0) SetCommand(slot, SlotCommands[slot].Partner);
}

}  // namespace bax
