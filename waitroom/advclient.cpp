/*
 * Runs one advertisement exchange on its own socket and timers. Start resets the exchange and
 * opens the socket, and HandleConnect marks it online and arms the silence and exchange limits.
 * Read pulls chunks into Receive, which gathers the header up to its zero byte and lets
 * ParseHeader and CheckCache choose between the ending reply and asking for the files; after that,
 * chunks are fed to Stream. The complete info text lets the login go, and the last byte stores the
 * sizes and ends the exchange. End is the common exit, and a login that falls due during a read
 * waits in login_due_ until Read returns.
 */
#include "waitroom/advclient.h"

#include <QMetaObject>
#include <QPointer>
#include <exception>

#include "platform/clientsocket.h"
#include "platform/clock.h"

namespace bax {

TAdvClient::TAdvClient(TAdvnHostInfo& info, bool& readBusy, QObject* parent)
    : QObject(parent), info_(info), read_busy_(readBusy) {}

// The socket's hooks capture this, so they are detached before the client goes away.
TAdvClient::~TAdvClient() {
  if (Socket) Socket->DetachEvents();
}

void TAdvClient::MakeSocket() {
  // The old socket leaves Socket before it is detached and closed, and deleteLater defers its
  // deletion, so a socket whose event is still being handled is not freed under it.
  if (Socket) {
    platform::ClientSocket* old = Socket;
    Socket = nullptr;
    old->DetachEvents();
    old->Close();
    old->deleteLater();
  }
  auto* s = new platform::ClientSocket(this);
  s->OnConnect = [this] { HandleConnect(); };
  s->OnDisconnect = [this] { HandleDisconnect(); };
  s->OnRead = [this] { Read(); };
  s->OnError = [this](platform::SocketErrorKind kind, int& code) { HandleError(kind, code); };
  s->SetConnectTimeLimit(kAdvConnectLimit);
  Socket = s;
}

std::unique_ptr<platform::Timer> TAdvClient::MakeTimer(const char* name, int interval, void (TAdvClient::*onTimer)()) {
  std::unique_ptr<platform::Timer> t = platform::CurrentClock().CreateTimer();
  t->SetName(name);
  t->SetInterval(interval);
  t->OnTimer = [this, onTimer] { (this->*onTimer)(); };
  return t;
}

void TAdvClient::Start(const QString& folder) {
  MakeSocket();
  Socket->SetHost(info_.advhost);
  Socket->SetPort(static_cast<uint16_t>(info_.advport));
  folder_ = folder;
  HeaderText.clear();
  Header = TAdvHeader{};
  DataPhase = false;
  Stream.Abort();
  read_busy_ = false;
  Active = true;
  Online = false;
  LoginLetGo = false;
  login_due_ = false;
  // The timers are made on the first Start and reused by every later one; each Start disables the
  // two limits until the connect arms them.
  if (!silence_timer_) {
    silence_timer_ = MakeTimer("AdvSilenceTimer", kAdvSilenceLimit, &TAdvClient::SilenceOver);
    exchange_timer_ = MakeTimer("AdvExchangeTimer", kAdvExchangeLimit, &TAdvClient::ExchangeOver);
    login_timer_ = MakeTimer("AdvLoginWait", kAdvLoginWait, &TAdvClient::LoginWaitOver);
  }
  silence_timer_->SetEnabled(false);
  exchange_timer_->SetEnabled(false);
  login_timer_->SetEnabled(true);  // restarts the count
  Socket->Open();
}

// Both limits end only an exchange that has connected; before that, the socket's own connect limit
// applies.
void TAdvClient::SilenceOver() {
  silence_timer_->SetEnabled(false);
  if (Active && Online) End();
}

void TAdvClient::ExchangeOver() {
  exchange_timer_->SetEnabled(false);
  if (Active && Online) End();
}

// While the socket is still connecting, the window's own connect limit leads on.
void TAdvClient::LoginWaitOver() {
  login_timer_->SetEnabled(false);
  if (Active && Online) LetLoginGo();
}

// Runs once per exchange; inside a read it only sets login_due_, and Read raises LoginDue after it
// has cleared its guards.
void TAdvClient::LetLoginGo() {
  if (LoginLetGo) return;
  LoginLetGo = true;
  if (login_timer_) login_timer_->SetEnabled(false);
  if (in_read_) {
    login_due_ = true;
    return;
  }
  if (LoginDue) LoginDue();
}

// Once Active is false, further calls do nothing. The buffer is kept during a read because Receive
// is still reading from it, and Read frees it on return. Ended is raised before the login is let
// go.
void TAdvClient::End() {
  if (!Active) return;
  Active = false;
  Online = false;
  ++Endings;
  for (platform::Timer* t : {silence_timer_.get(), exchange_timer_.get(), login_timer_.get()})
    if (t) t->SetEnabled(false);
  Stream.Abort();
  DataPhase = false;
  if (!in_read_) buffer_.reset();
  if (Socket && (Socket->IsOpen() || Socket->IsConnecting())) Socket->Close();
  if (Ended) Ended();
  LetLoginGo();
}

void TAdvClient::Shut() {
  // Setting LoginLetGo first makes End's own LetLoginGo return at once.
  LoginLetGo = true;
  if (login_timer_) login_timer_->SetEnabled(false);
  End();
}

void TAdvClient::HandleConnect() {
  // A connect that completes after End, a second connect, or one the window no longer wants is
  // closed and the exchange is marked inactive, without Ended being raised.
  const bool wanted = !ConnectWanted || ConnectWanted();
  if (!Active || Online || !wanted) {
    Active = false;
    if (login_timer_) login_timer_->SetEnabled(false);
    if (Socket) Socket->Close();
    return;
  }
  Online = true;
  silence_timer_->SetEnabled(true);
  exchange_timer_->SetEnabled(true);
  if (Connected) Connected();
}

void TAdvClient::HandleDisconnect() {
  // The server closed before the exchange was through.
  End();
}

void TAdvClient::HandleError(platform::SocketErrorKind kind, int& code) {
  code = 0;
  // Only a failed connect of an exchange that is still waiting for one is reported.
  if (kind == platform::SocketErrorKind::Connect && Active && !Online && ConnectFailed) ConnectFailed();
}

void TAdvClient::Poll() {
  if (!read_busy_ && Socket && Socket->IsOpen() && Socket->BytesAvailable() > 0) Read();
}

void TAdvClient::Read() {
  // read_busy_ is shared with the game connection's reader, so neither reads from inside the
  // other; sock is a QPointer, so a socket deleted during Receive shows as null instead of being
  // used.
  if (read_busy_ || !Socket) return;
  read_busy_ = true;
  in_read_ = true;
  QPointer<platform::ClientSocket> sock = Socket;
  try {
    for (int reads = 0;; ++reads) {
      // After four reads the rest waits for one queued Poll, and read_queued_ keeps a fast server
      // from queuing more than one.
      if (reads == kReadsPerCall) {
        if (!read_queued_) {
          read_queued_ = true;
          QMetaObject::invokeMethod(
              this,
              [this] {
                read_queued_ = false;
                Poll();
              },
              Qt::QueuedConnection);
        }
        break;
      }
      // Only while an exchange runs: a closed one gives the memory back.
      if (!buffer_) buffer_ = std::make_unique<uint8_t[]>(kAdvReadSize);
      int n = sock->ReceiveBuf(buffer_.get(), kAdvReadSize);
      if (n <= 0) break;
      if (Active && silence_timer_) silence_timer_->SetEnabled(true);  // restarts the count
      Receive(buffer_.get(), size_t(n));
      // The loop stops once the exchange has ended, the socket was deleted, replaced or closed, or
      // nothing more waits.
      if (!Active || !sock || sock != Socket || !sock->IsOpen() || sock->BytesAvailable() <= 0) break;
    }
  } catch (const std::exception& e) {
    if (ReadFailed) ReadFailed(e.what());
    End();
  }
  if (!Active) buffer_.reset();
  in_read_ = false;
  read_busy_ = false;
  if (login_due_) {
    login_due_ = false;
    if (LoginDue) LoginDue();
  }
}

void TAdvClient::Receive(const uint8_t* data, size_t count) {
  // In the header phase bytes are collected until the zero byte; past kAdvHeaderMaxLength bytes
  // without one (a 121st byte) the exchange ends.
  if (!Active) return;
  if (!DataPhase) {
    for (size_t i = 0; i < count; ++i) {
      if (data[i] == 0) {
        // Anything after the zero byte is not part of the header.
        ParseHeader();
        return;
      }
      HeaderText.push_back(static_cast<char>(data[i]));
      if (HeaderText.size() > kAdvHeaderMaxLength) {
        End();
        return;
      }
    }
    return;
  }
  size_t pos = 0;
  // Feed stops right after the info text, so the loop runs again on the rest of this chunk only
  // when the text has just become ready; otherwise it waits for the next chunk.
  for (;;) {
    TAdvDataStream::Result r = Stream.Feed(data + pos, count - pos);
    pos += r.used;
    if (r.failed || (r.infoReady && !ParseInfo())) {
      End();
      return;
    }
    // The host list and the notice are in: the login need not wait for the pictures.
    if (r.infoReady) LetLoginGo();
    if (r.complete) break;
    // More after the info text: this chunk's rest, or (all in) the last step.
    if (!r.infoReady) return;
  }
  // The stored count and sizes let AdvCacheValid match these files at the next Start.
  info_.nadfile = Header.fileCount;
  for (int i = 1; i <= Header.fileCount; ++i) info_.adfsize[i] = static_cast<int>(Header.sizes[i]);
  SendReply(false);
  if (PicturesReady) PicturesReady(true);
  End();
}

// An unreadable header, or one without files, gets the ending reply; a readable one is still kept
// in Header.
void TAdvClient::ParseHeader() {
  std::optional<TAdvHeader> h = ParseAdvHeaderText(HeaderText);
  if (!h || !h->hasFiles) {
    if (h) Header = *h;
    SendReply(false);
    End();
    return;
  }
  Header = *h;
  CheckCache();
}

void TAdvClient::CheckCache() {
  if (AdvCacheValid(folder_, Header, info_)) {
    SendReply(false);
    End();
    return;
  }
  Stream.Begin(folder_, Header);
  SendReply(true);
  // Nothing to wait for when the files announced are empty.
  if (Active && Header.total == 0) Receive(nullptr, 0);
}

void TAdvClient::SendReply(bool sendFiles) {
  // DataPhase is set before the reply goes out, so the bytes that answer it are fed to Stream
  // instead of being read as header.
  if (sendFiles) DataPhase = true;
  const std::string reply = AdvReply(sendFiles);
  if (Socket && Socket->IsOpen()) Socket->SendBuf(reply.data(), static_cast<int>(reply.size()));
  // The ending reply closes: End does it once the caller is through.
}

bool TAdvClient::ParseInfo() {
  if (!ParseAdvInfoText(Stream.InfoText(), Header, info_)) return false;
  if (InfoTaken) InfoTaken();
  return true;
}

}  // namespace bax
