// The advertisement and host-list client's place in the window: before the
// first login of a run the client asks this server for the game-server list,
// the notice texts and the advertisement pictures (TAdvClient). However the
// exchange ends, the login follows; the pictures show here and in the game window.
#include <QHBoxLayout>
#include <QGridLayout>
#include <QToolBar>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/gifimage.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/codec.h"
#include "platform/weblink.h"

namespace bax {

namespace {

QString AdvFolder() { return platform::Cp949ToUnicode(CriticalInfo.advhdir); }

// The cached picture for a name, matched without regard to letter case.
QString CachedPicture(const char* name) { return FindFileNoCase(AdvFolder(), name); }

}  // namespace

void TBax4VeyForm::HookAdvClient() {
  TAdvClient& adv = session_->Adv();
  TConnectionStates& conn = session_->Conn();
  ConnectAdvServer = [this] { AdvConnect(); };
  AdvSocketTick = [&adv] { adv.Poll(); };  // the main timer's read in state 2
  LoadAdvImages = [this](bool animate) { LoadAdvPictures(animate); };
  // A connect that completes after the state-8 limit has sent the client on to
  // the login is not wanted any more.
  adv.ConnectWanted = [&conn] { return conn.State == stAdvConnect; };
  adv.Connected = [this, &conn] {
    AskAdvServer = false;
    conn.State = stAdvConnected;
  };
  // A connect that fails shows the cached pictures at once; the state-8 limit
  // then leads on to the login.
  adv.ConnectFailed = [this, &conn] {
    if (conn.State != stAdvConnect || !FirstShow) return;
    FirstShow = false;
    LoadAdvPictures(true);
  };
  adv.Ended = [&conn] {
    if (conn.State == stAdvConnected || conn.State == stAdvConnect) conn.State = stIdle;
  };
  adv.LoginDue = [this, &conn] {
    if (conn.State == stAdvConnected || conn.State == stAdvConnect) conn.State = stIdle;
    LoginAndConnect();
  };
  adv.InfoTaken = [] {
    if (!BaxStatus) return;
    try {
      BaxStatus->ReadWriteSection(kAdvHostInfo, kWriteSection, false);
    } catch (const platform::SettingsError& e) {
      // The values hold for this run; the error box tells the user.
      platform::CurrentUi().ShowError(QString::fromLocal8Bit(e.what()));
    }
  };
  adv.PicturesReady = [this](bool animate) { LoadAdvPictures(animate); };
  adv.ReadFailed = [](const char* what) { platform::CurrentUi().ShowError(QString::fromLocal8Bit(what)); };
}

void TBax4VeyForm::AdvConnect() {
  session_->Conn().State = stAdvConnect;
  session_->Conn().AdvConnectTick = NowTick;
  session_->Adv().Start(AdvFolder());
}

void TBax4VeyForm::CreateAdvPictures(QToolBar* top, QWidget* logoPanel) {
  auto make = [this](QWidget* parent, const char* name, int tag, int w, int h) {
    auto* p = new TGIFImage(parent);
    p->setObjectName(name);
    p->setProperty("Tag", tag);
    p->setFixedHeight(h);
    if (w > 0) p->setFixedWidth(w);
    p->setCursor(Qt::PointingHandCursor);
    p->OnClick = [this](TGIFImage* sender) { GoWWWClick(sender); };
    return p;
  };
  // The small logo leads the top panel, the banner fills it to the right end.
  VeyLogo = make(top, "VeyLogo", 3, 84, 40);
  const QList<QAction*> actions = top->actions();
  if (actions.isEmpty())
    top->addWidget(VeyLogo);
  else
    top->insertWidget(actions.first(), VeyLogo);
  AdvImage = make(top, "AdvImage", 4, 0, 40);
  AdvImage->setMinimumWidth(180);
  AdvImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  AdvImage->SetStretch(true);
  top->addWidget(AdvImage);
  BaxLogo = make(logoPanel ? logoPanel : static_cast<QWidget*>(this), "BaxLogo", 2, 180, 40);
  PlaceBaxLogo(logoPanel);
}

void TBax4VeyForm::PlaceBaxLogo(QWidget* logoPanel) {
  // The wide logo sits under the user list, below its buttons.
  if (auto* grid = logoPanel ? qobject_cast<QGridLayout*>(logoPanel->layout()) : nullptr)
    grid->addWidget(BaxLogo, grid->rowCount(), 0, 1, 2, Qt::AlignHCenter);
}

void TBax4VeyForm::LoadAdvPictures(bool animate) {
  if (!BaxLogo) return;
  BaxLogo->LoadFromFile(CachedPicture("ADVInfoB.GIF"));
  VeyLogo->LoadFromFile(CachedPicture("ADVInfoC.GIF"));
  AdvImage->LoadFromFile(CachedPicture("ADVInfoD.GIF"));
  GameLogoPicture = CachedPicture("ADVInfoC.GIF");
  GameAdvPicture = CachedPicture("ADVInfoE.GIF");
  if (GameWindowAdvImages) GameWindowAdvImages(GameLogoPicture, GameAdvPicture);
  if (animate) AdvImage->SetAnimate(true);
}

void TBax4VeyForm::GoWWWClick(TGIFImage* sender) {
  if (!sender) return;
  const int n = sender->property("Tag").toInt();
  const std::string address = n > 1 && n <= kMaxAdFiles && AdvnHostInfo.nadfile >= n ? AdvnHostInfo.aduaddr[n] : "";
  // Only a web address goes to the browser: the link comes from the server. The
  // same decoding as the game window's links and the help button.
  if (!IsWebAddress(address)) return;
  platform::OpenWebAddress(address);
}

}  // namespace bax
