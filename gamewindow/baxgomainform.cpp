// The game window's frame: its components, lifecycle, resizing and docking.
#include "gamewindow/baxgomainform.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/chatterm.h"
#include "foundation/editpanel.h"
#include "foundation/gifimage.h"
#include "foundation/statusbar.h"
#include "gamewindow/boardpictures.h"
#include "gamewindow/commentaryforms.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/gwtext.h"
#include "gamewindow/zibgoinfo.h"
#include "platform/codec.h"
#include "platform/fonts.h"
#include "platform/inputmethod.h"
#include "platform/startup.h"
#include "platform/weblink.h"
#include "platform/windowplace.h"

namespace bax {

namespace {

QWidget* Panel(QWidget* parent, platform::TColor color) {
  auto* w = new QWidget(parent);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, platform::ToQColor(color));
  w->setPalette(pal);
  return w;
}

}  // namespace

TBaxGoMainForm::TBaxGoMainForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  // The program ends with the main window, whether this one shows or not.
  setAttribute(Qt::WA_QuitOnClose, false);
  FormCreate();
}

TBaxGoMainForm::~TBaxGoMainForm() {
  // The program ends with the window still floating on the screen.
  if (isVisible()) StoreFloatingPlace();
  if (aTimer) aTimer->OnTimer = nullptr;
  Board.OnPointChange = nullptr;
  Board.OnMoved = nullptr;
}

void TBaxGoMainForm::SetCaptionText(const char* utf8) { setWindowTitle(platform::Cp949ToUnicode(GwText(utf8))); }

void TBaxGoMainForm::FormCreate() {
  if (created_) return;
  created_ = true;
  SetCaptionText("Bax 바둑");
  resize(653, 519);
  QFont f = font();
  f.setFamilies(platform::FontFamiliesFor(GwText("굴림체")));
  f.setPixelSize(12);
  setFont(f);

  BasePanel = Panel(this, platform::kClBtnFace);
  ShowPanel = Panel(BasePanel, platform::kClBtnFace);
  GPBPanel = Panel(ShowPanel, 0x400000);
  GoPaintBox = new TGoPaintBox(GPBPanel);
  GoPaintBox->SetColor(0x400000);
  // Made at the 10 points its first show gives it: the form's own 11 are never
  // seen, and its line edits lay their text out as they are made, in a face
  // loaded for nothing else.
  ChatBox = new TEditPanel(ShowPanel, 10);
  InfoPanel = Panel(BasePanel, platform::kClBtnFace);
  TopPanel = Panel(InfoPanel, platform::kClBtnFace);
  VeyLogo = new TGIFImage(TopPanel);
  VeyLogo->setProperty("Tag", 3);
  VeyLogo->setGeometry(2, 2, 84, 40);
  VeyLogo->setCursor(Qt::PointingHandCursor);
  ADVImage = new TGIFImage(TopPanel);
  ADVImage->setProperty("Tag", 5);
  ADVImage->setGeometry(89, 2, 180, 40);
  ADVImage->setCursor(Qt::PointingHandCursor);
  ADVImage->SetStretch(true);
  VeyLogo->OnClick = [this](TGIFImage* s) { GoWWWClick(s); };
  ADVImage->OnClick = [this](TGIFImage* s) { GoWWWClick(s); };
  GameInfo = new TZibGoInfo(InfoPanel);
  GameInfo->OnResize = [this] { GameInfoResize(); };
  ChatPanel = Panel(InfoPanel, platform::kClBtnFace);
  CPSplitter = new QSplitter(Qt::Vertical, ChatPanel);
  GoTerminal = new TChatTerm(CPSplitter);
  GoTerminal->setMinimumHeight(20);
  GoEdit = new QTextEdit(CPSplitter);
  GoEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  {
    QPalette pal = GoEdit->palette();
    pal.setColor(QPalette::Base, platform::ToQColor(0x400000));
    pal.setColor(QPalette::Text, Qt::white);
    GoEdit->setPalette(pal);
    QFont ef;
    ef.setFamilies(platform::FontFamiliesFor(GwText("굴림체")));
    ef.setPixelSize(12);
    GoEdit->setFont(ef);
  }
  GoEdit->setMinimumHeight(kLeastEditor);
  CPSplitter->setChildrenCollapsible(false);
  connect(CPSplitter, &QSplitter::splitterMoved, this, [this] { CPSplitterMoved(); });
  BtnPanel = Panel(InfoPanel, platform::kClBtnFace);
  MainSB = new TBaxStatusBar(this, 64);
  MainSB->OnMouseDown = [this](int p, int, int) { MainSBMouseDown(p); };
  MainSB->OnMouseUp = [this](int p, int, int) { MainSBMouseUp(p); };
  MainSB->OnMouseMove = [this](int p, int, int) { MainSBMouseMove(p); };
  MainSB->OnResize = [this] { MainSBResize(); };
  GPBPanel->installEventFilter(this);
  TopPanel->installEventFilter(this);
  InfoPanel->installEventFilter(this);

  aTimer = platform::CurrentClock().CreateTimer();
  aTimer->SetName("aTimer");
  aTimer->SetEnabled(false);
  aTimer->SetInterval(EnvSetInfo.autotimei * 1000);
  aTimer->OnTimer = [this] { aTimerTimer(); };

  MarkerActive = false;
  Mode = TWindowMode::Live;
  TNumbering numbering;
  InitNumbering(numbering);
  TBoardState empty;
  InitBoardState(empty);
  Board = TGoBoard(numbering, empty);
  Board.OnPointChange = [this](TGoBoard* s, int x, int y, int m, TStone st) { BoardPointChanged(s, x, y, m, st); };
  Board.OnMoved = [this](TGoBoard* s, TMoveInfo& i, bool fwd) { BoardMoved(s, i, fwd); };
  GoPaintBox->OnMouseDown = [this](TGoPaintBox*, Qt::MouseButton b, Qt::KeyboardModifiers sh, int x, int y) {
    GPMouseDown(b, sh, x, y);
  };
  ChatBox->OnLine = [this](void*, const std::string& line) { ChatBoxLine(ChatBox, line); };
  bax::MarkerLetter = 0;
  StepCount = 5;

  const char* hints[6] = {"처음으로 가기", "몇수 후퇴", "한수 후퇴", "한수 진행", "몇수 진행", "마지막으로 가기"};
  const char* glyphs[6] = {"|◀", "◀◀", "◀", "▶", "▶▶", "▶|"};
  for (int i = 0; i < kSlots; ++i) {
    auto* b = new QToolButton(BtnPanel);
    const int tag = i < kCommandSlots ? i : 10 + (i - kCommandSlots);
    b->setProperty("Tag", tag);
    b->resize(i < kCommandSlots ? 65 : 35, 24);
    b->hide();
    if (i >= kCommandSlots) {
      b->setText(QString::fromUtf8(glyphs[i - kCommandSlots]));
      b->setToolTip(platform::Cp949ToUnicode(GwText(hints[i - kCommandSlots])));
    }
    connect(b, &QToolButton::clicked, this, [this, tag] { CommandButtonClick(tag); });
    CommandButtons[i] = b;
  }
  // Read when the board is first drawn or its pictures are read; the stone
  // sheets only when a stone is drawn (a record opens on an empty board).
  const std::string folder = CriticalInfo.baxpath.empty() ? DefaultInstallFolder() : CriticalInfo.baxpath;
  GoPaintBox->SetPictureLoader([this, folder] {
    // The stored texture, set as the window was made, would hold anyway.
    if (GoPaintBox->BoardImageGiven()) return;
    try {
      GoPaintBox->SetBoardImage(LoadBoardPicture(folder, "GoBoard.bmp"));
    } catch (const EInOutError&) {
      // Without the pictures the board is drawn plain: stones as discs, no texture.
      GoPaintBox->SetStoneLoader(nullptr);
    }
  });
  GoPaintBox->SetStoneLoader([this, folder] {
    try {
      LoadStonePictures(*GoPaintBox, folder);
    } catch (const EInOutError&) {
      // The sheets before the missing one stay; the stones without one are discs.
    }
  });
  if (SharedBackDraw) SetRenderer(SharedBackDraw);
  LayoutFrame();
}

void TBaxGoMainForm::SetRenderer(TBackDraw* renderer) { GoTerminal->Renderer = renderer; }

void TBaxGoMainForm::FocusChat() {
  if (ChatBox->InputEdit) ChatBox->InputEdit->setFocus();
}

void TBaxGoMainForm::setVisible(bool visible) {
  // As the main window: the same rectangle, put before the first show. A window
  // that first shows docked has no place of its own until it floats out.
  if (visible && first_show_ && !place_restored_ && isWindow()) {
    place_restored_ = true;
    const TGoMainFormInfo& g = GoMainFormInfo;
    platform::RestoreWindowPlace(*this, QRect(g.fpleft, g.fptop, g.fpwidth, g.fpheight));
  }
  QWidget::setVisible(visible);
}

void TBaxGoMainForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Only a window that was hidden itself starts a new use. A tab switch of the
  // dock host, or the move into or out of it, shows it again in the middle of
  // a game, and clearing then would lose the game's chat.
  if (hide_pending_) reopened_ = true;
  hide_pending_ = false;
  if (!reopened_) {
    ADVImage->SetAnimate(true);
    return;
  }
  reopened_ = false;
  FormShow();
}

void TBaxGoMainForm::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (isHidden()) hide_pending_ = true;
  // Hidden by the game channel at the end of a game, view or review (the
  // window is not closed then): the place it floated at is the next run's.
  StoreFloatingPlace();
  FormHide();
}

void TBaxGoMainForm::StoreFloatingPlace() {
  // Docked, the window keeps the place it floats back to; never shown, it has none.
  if (!isWindow() || first_show_) return;
  platform::StoreWindowPlace(*this, GoMainFormInfo.fpleft, GoMainFormInfo.fptop, GoMainFormInfo.fpwidth,
                             GoMainFormInfo.fpheight);
  if (BaxStatus) BaxStatus->ReadWriteSection(kGoMainFormInfo, kWriteSection, false);
}

void TBaxGoMainForm::closeEvent(QCloseEvent* e) {
  if (FormClose())
    e->accept();
  else
    e->ignore();
}

bool TBaxGoMainForm::event(QEvent* e) {
  // A new parent hides a shown window first and then takes back the explicit
  // hide; such a hide is no end of use.
  if (e->type() == QEvent::ParentAboutToChange && !testAttribute(Qt::WA_WState_ExplicitShowHide))
    hide_pending_ = false;
  return QWidget::event(e);
}

void TBaxGoMainForm::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange) {
    if (isActiveWindow())
      FormActivate();
    else
      FormDeactivate();
  }
}

void TBaxGoMainForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayoutFrame();
  FormResize();
}

bool TBaxGoMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == GPBPanel) ShowPanelResize();
    if (watched == TopPanel) TopPanelResize();
    if (watched == InfoPanel) InfoPanelResize();
  }
  return QWidget::eventFilter(watched, event);
}

void TBaxGoMainForm::FormShow() {
  if (first_show_) {
    FocusChat();
    first_show_ = false;
    ShowEditor(false);
    ChatBox->SetFontSize(10);
    ChatBox->SetColors(platform::kClWhite, platform::kClBlack, platform::kClBlack);
    ChatBox->SetHideBack(true);
    QFont ef = GoEdit->font();
    ef.setPixelSize(platform::PointsToPixels(9));
    GoEdit->setFont(ef);
    GameInfo->SetFonts(GwText("굴림체"), GwText("굴림체"), 9, true);
    platform::AfterFirstPaint(this, [this] {
      least_size_held_ = false;
      ApplyLeastSize();
    });
  }
  GoTerminal->ClearScreen();
  ADVImage->SetAnimate(true);
}

void TBaxGoMainForm::FormHide() { ADVImage->SetAnimate(false); }

void TBaxGoMainForm::FormActivate() { FocusChat(); }

void TBaxGoMainForm::FormDeactivate() {
  ChatBox->CancelComposition();
  // A commentary being written loses its unfinished syllable the same way.
  platform::CancelComposition(GoEdit);
}

bool TBaxGoMainForm::FormClose() {
  if (GameWindowOpen && OnNavigate) {
    if (Mode == TWindowMode::RecordView) RecordViewCommand(5, TWindowCommand::EndView);
    return false;
  }
  // Docked, the window's place is the one it floats back to.
  if (isWindow())
    platform::StoreWindowPlace(*this, GoMainFormInfo.fpleft, GoMainFormInfo.fptop, GoMainFormInfo.fpwidth,
                               GoMainFormInfo.fpheight);
  if (BaxStatus) BaxStatus->ReadWriteSection(kGoMainFormInfo, kWriteSection, false);
  return true;
}

void TBaxGoMainForm::LayoutFrame() {
  const int sb = TBaxStatusBar::kBarHeight;
  MainSB->setGeometry(0, height() - sb, width(), sb);
  BasePanel->setGeometry(0, 0, width(), std::max(0, height() - sb));
  const int bw = BasePanel->width(), bh = BasePanel->height();
  InfoPanel->setGeometry(std::max(0, bw - kInfoWidth), 0, std::min(kInfoWidth, bw), bh);
  ShowPanel->setGeometry(0, 0, std::max(0, bw - kInfoWidth - 3), bh);
  const int chatH = 2 * ChatBox->Margin + ChatBox->hFont + 4;
  ChatBox->setGeometry(0, std::max(0, ShowPanel->height() - chatH), ShowPanel->width(), chatH);
  GPBPanel->setGeometry(0, 0, ShowPanel->width(), std::max(0, ShowPanel->height() - chatH - 2));
  LayoutInfoPanel();
}

void TBaxGoMainForm::LayoutInfoPanel() {
  const int w = InfoPanel->width();
  TopPanel->setGeometry(0, 0, w, 44);
  GameInfo->setGeometry(0, 44, w, GameInfo->height());
  BtnPanel->setGeometry(0, std::max(0, InfoPanel->height() - 87), w, 87);
  FitChatPanel();
  if (!least_size_held_) ApplyLeastSize();
}

void TBaxGoMainForm::ApplyLeastSize() {
  const QSize least = LeastSize();
  if (minimumSize() != least) setMinimumSize(least);
}

QSize TBaxGoMainForm::LeastSize() const {
  // The board at the smallest cell whose labels stay apart, with its margins.
  const int board = 19 * TGoPaintBox::MinLabelCell() + 26;
  const int chatH = 2 * ChatBox->Margin + ChatBox->hFont + 4;
  const int left = board + chatH + 2;
  // The right column: pictures, the panel's rows as they stand, the chat view
  // with room for the comment editor, and the buttons.
  const int chat = GoTerminal->minimumHeight() + 5 + kLeastEditor;
  const int right = 44 + GameInfo->height() + 3 + chat + 3 + 87;
  return QSize(board + 3 + kInfoWidth, std::max(left, right) + TBaxStatusBar::kBarHeight);
}

void TBaxGoMainForm::ShowEditor(bool On) {
  if (On) {
    CPSplitter->setHandleWidth(5);
    GoEdit->show();
    const int total = std::max(ChatPanel->height(), 1);
    const int edit = std::min(GoMainFormInfo.lengtha, std::max(total - 25, 1));
    CPSplitter->setSizes({total - edit, edit});
  } else {
    CPSplitter->setHandleWidth(1);
    GoEdit->hide();
  }
}

void TBaxGoMainForm::ChatOrigin(int& X, int& Y) const {
  const QPoint p = GoTerminal->mapToGlobal(QPoint(2, 2));
  X = p.x();
  Y = p.y();
}

QPoint TBaxGoMainForm::ChatCorner() const { return GoTerminal->mapTo(this, QPoint(2, 2)); }

void TBaxGoMainForm::FitChatPanel() {
  const int h = InfoPanel->height() - TopPanel->height() - GameInfo->height() - BtnPanel->height() - 6;
  ChatPanel->setGeometry(0, 44 + GameInfo->height() + 3, InfoPanel->width(), std::max(0, h));
  CPSplitter->setGeometry(0, 0, ChatPanel->width(), ChatPanel->height());
}

void TBaxGoMainForm::FormResize() { FitChatPanel(); }
void TBaxGoMainForm::InfoPanelResize() { LayoutInfoPanel(); }
void TBaxGoMainForm::GameInfoResize() { LayoutInfoPanel(); }

void TBaxGoMainForm::ShowPanelResize() {
  const int H = GPBPanel->height(), W = GPBPanel->width();
  const int side = std::min((H - 26) / 19, (W - 26) / 19) * 19;
  GoPaintBox->move((W - side - 18) / 2, (H - side - 18) / 2);
  GoPaintBox->SetszBoard(side);
}

void TBaxGoMainForm::TopPanelResize() {
  ADVImage->resize(std::min(std::max(TopPanel->width() - 88, 0), 180), ADVImage->height());
}

void TBaxGoMainForm::CPSplitterMoved() {
  if (GoEdit->isVisible()) GoMainFormInfo.lengtha = GoEdit->height();
}

void TBaxGoMainForm::GoWWWClick(TGIFImage* Sender) {
  if (!Sender) return;
  const int n = Sender->property("Tag").toInt();
  if (n <= 1 || n > kMaxAdFiles || AdvnHostInfo.nadfile < n) return;  // no address: nothing to open
  platform::OpenWebAddress(AdvnHostInfo.aduaddr[n]);
}

void TBaxGoMainForm::SetAdvImages(const QString& veyLogo, const QString& advImage) {
  VeyLogo->LoadFromFile(veyLogo);
  ADVImage->LoadFromFile(advImage);
  if (isVisible()) ADVImage->SetAnimate(true);
}

}  // namespace bax
