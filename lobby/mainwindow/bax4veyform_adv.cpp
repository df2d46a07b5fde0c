// The advertisement and host-list client: before the first login of a run the
// client asks this server for the game-server list, the notice texts and the
// advertisement pictures. However the exchange ends, the login follows.
#include <QMetaObject>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QToolBar>
#include <exception>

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

constexpr int kAdvReadsPerCall = 4;

QString AdvFolder() { return platform::Cp949ToUnicode(CriticalInfo.advhdir); }

// The cached picture for a name, matched without regard to letter case.
QString CachedPicture(const char* name) { return FindFileNoCase(AdvFolder(), name); }

}  // namespace

void TBax4VeyForm::HookAdvClient() {
  ConnectAdvServer = [this] { AdvConnect(); };
  AdvSocketTick = [this] { AdvPoll(); };
  LoadAdvImages = [this](bool animate) { LoadAdvPictures(animate); };
}

void TBax4VeyForm::CreateAdvSocket() {
  if (ADNetCon) {
    platform::ClientSocket* old = ADNetCon;
    ADNetCon = nullptr;
    old->DetachEvents();
    old->Close();
    old->deleteLater();
  }
  auto* s = new platform::ClientSocket(this);
  s->OnConnect = [this] { ADNetConConnect(); };
  s->OnDisconnect = [this] { ADNetConDisconnect(); };
  s->OnRead = [this] { ADNetConRead(); };
  s->OnError = [this](platform::SocketErrorKind kind, int& code) { ADNetConError(kind, code); };
  s->SetConnectTimeLimit(kAdvConnectLimit);
  ADNetCon = s;
}

void TBax4VeyForm::AdvConnect() {
  CreateAdvSocket();
  ADNetCon->SetHost(AdvnHostInfo.advhost);
  ADNetCon->SetPort(static_cast<uint16_t>(AdvnHostInfo.advport));
  ConnState = stAdvConnect;
  AdvConnectTick = NowTick;
  AdvHeaderText.clear();
  AdvHeader = TAdvHeader{};
  AdvDataPhase = false;
  AdvStream.Abort();
  ReadBusy = false;
  AdvActive = true;
  AdvLoginDue = false;
  if (!AdvSilenceTimer) {
    AdvSilenceTimer = platform::CurrentClock().CreateTimer();
    AdvSilenceTimer->SetName("AdvSilenceTimer");
    AdvSilenceTimer->OnTimer = [this] {
      AdvSilenceTimer->SetEnabled(false);
      if (AdvActive && ConnState == stAdvConnected) AdvExchangeEnded();
    };
  }
  AdvSilenceTimer->SetEnabled(false);
  AdvSilenceTimer->SetInterval(kAdvSilenceLimit);
  if (!AdvExchangeTimer) {
    AdvExchangeTimer = platform::CurrentClock().CreateTimer();
    AdvExchangeTimer->SetName("AdvExchangeTimer");
    AdvExchangeTimer->OnTimer = [this] {
      AdvExchangeTimer->SetEnabled(false);
      if (AdvActive && ConnState == stAdvConnected) AdvExchangeEnded();
    };
  }
  AdvExchangeTimer->SetEnabled(false);
  AdvExchangeTimer->SetInterval(kAdvExchangeLimit);
  ADNetCon->Open();
}

// The one way out of an exchange that has connected: the socket is closed and
// the login follows, once, after the read that ended it has returned.
void TBax4VeyForm::AdvExchangeEnded() {
  if (!AdvActive) return;
  AdvActive = false;
  ++AdvEndings;
  if (AdvSilenceTimer) AdvSilenceTimer->SetEnabled(false);
  if (AdvExchangeTimer) AdvExchangeTimer->SetEnabled(false);
  AdvStream.Abort();
  AdvDataPhase = false;
  if (ADNetCon && (ADNetCon->IsOpen() || ADNetCon->IsConnecting())) ADNetCon->Close();
  if (ConnState == stAdvConnected || ConnState == stAdvConnect) ConnState = stIdle;
  if (AdvInRead) {
    AdvLoginDue = true;
    return;
  }
  LoginAndConnect();
}

void TBax4VeyForm::ADNetConConnect() {
  // A connect that completes after the state-8 limit has sent the client on to
  // the login is not wanted any more.
  if (!AdvActive || ConnState != stAdvConnect) {
    AdvActive = false;
    if (ADNetCon) ADNetCon->Close();
    return;
  }
  AskAdvServer = false;
  ConnState = stAdvConnected;
  AdvSilenceTimer->SetEnabled(true);
  AdvExchangeTimer->SetEnabled(true);
}

void TBax4VeyForm::ADNetConDisconnect() {
  if (ConnState == stAdvConnected) ConnState = stIdle;
  // The server closed before the exchange was through.
  AdvExchangeEnded();
}

void TBax4VeyForm::ADNetConError(platform::SocketErrorKind kind, int& code) {
  code = 0;
  // A connect that fails shows the cached pictures at once; the state-8 limit
  // then leads on to the login.
  if (kind == platform::SocketErrorKind::Connect && AdvActive && ConnState == stAdvConnect && FirstShow) {
    FirstShow = false;
    LoadAdvPictures(true);
  }
}

void TBax4VeyForm::AdvPoll() {
  if (!ReadBusy && ADNetCon && ADNetCon->IsOpen() && ADNetCon->BytesAvailable() > 0) ADNetConRead();
}

void TBax4VeyForm::ADNetConRead() {
  if (ReadBusy || !ADNetCon) return;
  ReadBusy = true;
  AdvInRead = true;
  QPointer<platform::ClientSocket> sock = ADNetCon;
  try {
    // A few reads per call; a fast server's rest waits for a queued call, so
    // the window keeps working while the files come in.
    for (int reads = 0;; ++reads) {
      if (reads == kAdvReadsPerCall) {
        if (!AdvReadQueued) {
          AdvReadQueued = true;
          QMetaObject::invokeMethod(
              this,
              [this] {
                AdvReadQueued = false;
                AdvPoll();
              },
              Qt::QueuedConnection);
        }
        break;
      }
      uint8_t* buf = ReadBuffer();
      int n = sock->ReceiveBuf(buf, kGameReadSize);
      if (n <= 0) break;
      if (AdvSilenceTimer && AdvActive) AdvSilenceTimer->SetEnabled(true);  // restarts the count
      AdvReceive(buf, size_t(n));
      if (!AdvActive || !sock || sock != ADNetCon || !sock->IsOpen() || sock->BytesAvailable() <= 0) break;
    }
  } catch (const std::exception& e) {
    platform::CurrentUi().ShowError(QString::fromLocal8Bit(e.what()));
    AdvExchangeEnded();
  }
  AdvInRead = false;
  ReadBusy = false;
  if (AdvLoginDue) {
    AdvLoginDue = false;
    LoginAndConnect();
  }
}

void TBax4VeyForm::AdvReceive(const uint8_t* data, size_t count) {
  if (!AdvActive) return;
  if (!AdvDataPhase) {
    for (size_t i = 0; i < count; ++i) {
      if (data[i] == 0) {
        // Anything after the zero byte is not part of the header.
        ParseAdvHeader();
        return;
      }
      AdvHeaderText.push_back(static_cast<char>(data[i]));
      if (AdvHeaderText.size() > kAdvHeaderMaxLength) {
        AdvExchangeEnded();
        return;
      }
    }
    return;
  }
  size_t pos = 0;
  for (;;) {
    TAdvDataStream::Result r = AdvStream.Feed(data + pos, count - pos);
    pos += r.used;
    if (r.failed || (r.infoReady && !ParseAdvInfo())) {
      AdvExchangeEnded();
      return;
    }
    if (r.complete) break;
    // More after the info text: this chunk's rest, or (all in) the last step.
    if (!r.infoReady) return;
  }
  AdvnHostInfo.nadfile = AdvHeader.fileCount;
  for (int i = 1; i <= AdvHeader.fileCount; ++i) AdvnHostInfo.adfsize[i] = static_cast<int>(AdvHeader.sizes[i]);
  SendAdvReply(false);
  LoadAdvPictures(true);
  AdvExchangeEnded();
}

void TBax4VeyForm::ParseAdvHeader() {
  std::optional<TAdvHeader> h = ParseAdvHeaderText(AdvHeaderText);
  if (!h) {
    SendAdvReply(false);
    AdvExchangeEnded();
    return;
  }
  AdvHeader = *h;
  if (!AdvHeader.hasFiles) {
    SendAdvReply(false);
    AdvExchangeEnded();
    return;
  }
  CheckAdvCache();
}

void TBax4VeyForm::CheckAdvCache() {
  if (AdvCacheValid(AdvFolder(), AdvHeader, AdvnHostInfo)) {
    SendAdvReply(false);
    AdvExchangeEnded();
    return;
  }
  AdvStream.Begin(AdvFolder(), AdvHeader);
  SendAdvReply(true);
  // Nothing to wait for when the files announced are empty.
  if (AdvActive && AdvHeader.total == 0) AdvReceive(nullptr, 0);
}

void TBax4VeyForm::SendAdvReply(bool sendFiles) {
  if (sendFiles) AdvDataPhase = true;
  const std::string reply = AdvReply(sendFiles);
  if (ADNetCon && ADNetCon->IsOpen()) ADNetCon->SendBuf(reply.data(), static_cast<int>(reply.size()));
  // The ending reply closes: AdvExchangeEnded does it once the caller is through.
}

bool TBax4VeyForm::ParseAdvInfo() {
  if (!ParseAdvInfoText(AdvStream.InfoText(), AdvHeader, AdvnHostInfo)) return false;
  if (BaxStatus) {
    try {
      BaxStatus->ReadWriteSection(kAdvHostInfo, kWriteSection, false);
    } catch (const platform::SettingsError& e) {
      // The values hold for this run; the error box tells the user.
      platform::CurrentUi().ShowError(QString::fromLocal8Bit(e.what()));
    }
  }
  return true;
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
