// The middle and the right of the main window: the room list over the lobby
// terminal and the chat input (split by MainSplitter), and the user list.
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "foundation/gifimage.h"
#include "foundation/terminal.h"
#include "gamechannel/bbs2bax.h"
#include "lobby/lists/ownerlist.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/windows/tabdockhost.h"
#include "platform/startup.h"

namespace bax {

namespace {

constexpr int kTerminalMargin = 3;

QWidget* ListPanel(QWidget* parent, const char* name, QHeaderView*& header, TOwnerListBox*& list, int itemHeight) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  header = new QHeaderView(Qt::Horizontal, panel);
  // One line of captions high, as the dialogs' headers; left to the layout, a
  // scroll area's minimum size makes it four lines.
  header->setFixedHeight(20);
  list = new TOwnerListBox(panel, itemHeight);
  box->addWidget(header);
  box->addWidget(list, 1);
  return panel;
}

}  // namespace

void TBax4VeyForm::MakeLobbyWidgetsAfterFrame() {
  if (!LobbyWidgetsPending) return;
  // Only a lobby behind the record's tab waits; one that shows is made now.
  if (!DockHost || DockHost->CurrentWindow() == this) {
    MakeLobbyWidgets();
    return;
  }
  platform::AfterFirstPaint(DockHost, [form = QPointer<TBax4VeyForm>(this)] {
    if (form) form->MakeLobbyWidgets();
  });
}

void TBax4VeyForm::MakeLobbyWidgets() {
  if (!LobbyWidgetsPending) return;
  LobbyWidgetsPending = false;
  QWidget* central = centralWidget();
  auto* box = static_cast<QBoxLayout*>(central->layout());
  QLayoutItem* standIn = box->takeAt(0);
  delete standIn->widget();
  delete standIn;
  QWidget* lobby = CreateLobbyWidgets(central);
  box->insertWidget(0, lobby, 1);
  PlaceBaxLogo(findChild<QWidget*>("BaxLogoPanel"));
  BaxLogo->show();
  // Made in a window that may be on the screen already.
  lobby->show();
  if (GameChannel) GameChannel->AttachTerminal(Terminal);
  if (ShownOnce) {
    SetUpTerminal();
    // The colours chosen since, as the game window got them.
    if (RecolorScheme >= 0 && RecolorScheme != EnvSetInfo.basecolor) RecolorWindows(RecolorScheme);
  }
  // Laid out before the lobby's first frame.
  box->activate();
}

QWidget* TBax4VeyForm::CreateLobbyWidgets(QWidget* parent) {
  auto* middle = new QWidget(parent);
  auto* row = new QHBoxLayout(middle);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  MainPanel = new QWidget(middle);
  MainPanel->setObjectName("MainPanel");
  auto* mainBox = new QVBoxLayout(MainPanel);
  mainBox->setContentsMargins(0, 0, 0, 0);
  MainSplitter = new QSplitter(Qt::Vertical, MainPanel);
  MainSplitter->setObjectName("MainSplitter");
  MainSplitter->setChildrenCollapsible(false);
  RInfoPanel = ListPanel(MainSplitter, "SIHPanel", SIHeader, SlotLBox, 17);
  SlotLBox->setObjectName("SlotLBox");
  ChatPanel = new QWidget(MainSplitter);
  ChatPanel->setObjectName("ChatPanel");
  ChatPanel->setMinimumHeight(60);
  auto* chatBox = new QVBoxLayout(ChatPanel);
  chatBox->setContentsMargins(0, 0, 0, 0);
  chatBox->setSpacing(0);
  Terminal = new TTerminal(ChatPanel);
  Terminal->setObjectName("Terminal");
  Terminal->SetFGColor(10);
  Terminal->SetIMBtnBC(6);
  // The text keeps clear of the panel's left edge.
  Terminal->SetLeftMargin(kTerminalMargin);
  // Made at the stored size the first show gives it, for the reason below.
  ChatBox = new TEditPanel(ChatPanel, MainFormInfo.fontsize);
  ChatBox->setObjectName("ChatBox");
  chatBox->addWidget(Terminal, 1);
  chatBox->addWidget(ChatBox);
  MainSplitter->addWidget(RInfoPanel);
  MainSplitter->addWidget(ChatPanel);
  // The chat panel keeps its height; the room list takes what the window gains.
  MainSplitter->setStretchFactor(0, 1);
  MainSplitter->setStretchFactor(1, 0);
  // Laid out from the start as the first show sets it up (history lines hidden,
  // the chat panel at its stored height): the terminal is never laid out in the
  // sliver the visible history lines would leave it, where it would look for a
  // font small enough for five rows.
  ChatBox->SetHideBack(true);
  MainSplitter->setSizes({1, std::max(60, MainFormInfo.lengtha)});
  QObject::connect(MainSplitter, &QSplitter::splitterMoved, MainSplitter, [this](int, int) { MainSplitterMoved(); });
  mainBox->addWidget(MainSplitter);

  CtrlPanel = new QWidget(middle);
  CtrlPanel->setObjectName("CtrlPanel");
  CtrlPanel->setFixedWidth(211);
  auto* ctrlBox = new QVBoxLayout(CtrlPanel);
  ctrlBox->setContentsMargins(0, 0, 0, 0);
  UIPanel = ListPanel(CtrlPanel, "UIHPanel", UIHeader, UserLBox, 16);
  UserLBox->setObjectName("UserLBox");
  ctrlBox->addWidget(UIPanel, 1);
  auto* logo = new QWidget(CtrlPanel);
  logo->setObjectName("BaxLogoPanel");
  auto* grid = new QGridLayout(logo);
  grid->setContentsMargins(2, 2, 2, 2);
  int at = 0;
  for (QToolButton* b : {sbRoom, sbMyRI, sbFind, sbInfo}) {
    if (!b) continue;
    b->setParent(logo);
    b->setIconSize(QSize(24, 24));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(b, at / 2, at % 2);
    ++at;
  }
  ctrlBox->addWidget(logo);

  row->addWidget(MainPanel, 1);
  row->addWidget(CtrlPanel);

  // The window sees keys first (the macros on Alt+digit).
  for (QWidget* w : {static_cast<QWidget*>(ChatBox->InputEdit), static_cast<QWidget*>(SlotLBox),
                     static_cast<QWidget*>(UserLBox), static_cast<QWidget*>(Terminal)})
    w->installEventFilter(this);
  ChatBox->OnLine = [this](void*, const std::string& line) { ChatBoxLine(line); };
  Terminal->OnSend = [this](void*, const std::string& text) { TerminalSend(text); };
  return middle;
}

void TBax4VeyForm::SetUpTerminal() {
  if (!Terminal) return;
  Terminal->Renderer = SharedBackDraw;
  Terminal->RecolorScreen(15, uint8_t(EnvSetInfo.basecolor));
  Terminal->SetFontName("\xB1\xBC\xB8\xB2\xC3\xBC");  // "굴림체"
  Terminal->UpdateMetrics();
  Terminal->PlaceCaret();
  int base = std::clamp(EnvSetInfo.basecolor, 0, int(Palette.size()) - 1);
  for (TOwnerListBox* l : {SlotLBox, UserLBox}) {
    l->Color = Palette[base];
    l->Repaint();
  }
  ChatBox->SetFontSize(MainFormInfo.fontsize);
  ChatBox->SetHideBack(true);
  ChatBox->SetColors(platform::kClWhite, platform::kClBlack, platform::RGBColor(0x80, 0x80, 0x80));
  int chat = std::max(60, MainFormInfo.lengtha);
  MainSplitter->setSizes({std::max(60, MainSplitter->height() - chat), chat});
}

void TBax4VeyForm::MainSplitterMoved() {
  if (!ChatPanel || !MainSplitter) return;
  if (ChatPanel->height() < 60) {
    QList<int> sizes = MainSplitter->sizes();
    int total = sizes.value(0) + sizes.value(1);
    MainSplitter->setSizes({std::max(0, total - 60), 60});
  }
}

}  // namespace bax
