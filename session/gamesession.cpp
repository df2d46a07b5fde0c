/*
 * Runs the lobby's two connections to the game host: HookStates binds the actions of the shared
 * connection states to sockets made here, and each socket's events come back into the handlers
 * below. Game bytes flow from GameSocketRead through FeedSlice into the game assembly, and each
 * complete packet goes to the listener's DispatchPacket in slices of at most kReadSlice bytes.
 * Check bytes take a parallel path through CheckSocketRead and FeedCheckBytes to
 * CheckSocketPacket. The advertisement client shares conn_.ReadBusy with the game reader.
 * ConnectGameHost does nothing until CreateGameSocket has made a socket.
 */
#include "session/gamesession.h"

#include <QMetaObject>
#include <algorithm>
#include <exception>

namespace bax {

namespace {

// Packets are handed on only in these states; in any other state they are still assembled but
// dropped.
bool Dispatching(int state) { return state == stOnline || state == stCheck || state == stLost; }

// Unhooks and closes a socket and frees it once control is back in the event
// loop: it may be replaced from inside one of its own events.
void Retire(platform::ClientSocket*& sock) {
  // The caller's pointer is cleared before the socket is closed, so code reached during the close
  // already sees no socket there.
  if (!sock) return;
  platform::ClientSocket* old = sock;
  sock = nullptr;
  old->DetachEvents();
  old->Close();
  old->deleteLater();
}

}  // namespace

TGameSession::TGameSession(TSessionListener& listener, TAdvnHostInfo& info, QObject* parent)
    : QObject(parent), listener_(listener), info_(info), adv_(info, conn_.ReadBusy) {
  HookStates();
}

// The sockets are children; unhooked first, so closing raises nothing here.
TGameSession::~TGameSession() { DetachEvents(); }

void TGameSession::HookStates() {
  conn_.GameOpen = [this] { return game_socket_ && game_socket_->IsOpen(); };
  conn_.GameConnecting = [this] { return game_socket_ && game_socket_->IsConnecting(); };
  conn_.GameDataWaiting = [this] { return game_socket_ && game_socket_->BytesAvailable() > 0; };
  conn_.ReadGame = [this] { GameSocketRead(); };
  // Each check uses a fresh socket, so no state of an earlier check connection survives.
  conn_.OpenCheck = [this] {
    CreateCheckSocket();
    check_socket_->SetHost(info_.baxhost[1]);
    check_socket_->SetPort(static_cast<uint16_t>(info_.baxport[1]));
    check_socket_->SetConnectTimeLimit(kCheckConnectLimit);
    check_socket_->Open();
  };
  conn_.CloseCheck = [this] {
    if (check_socket_ && check_socket_->IsOpen()) check_socket_->Close();
  };
  conn_.CloseGame = [this] {
    if (game_socket_ && (game_socket_->IsOpen() || game_socket_->IsConnecting())) game_socket_->Close();
  };
  // The assembly is cleared so that bytes from the lost connection cannot prefix the new one's
  // packets.
  conn_.Reconnect = [this] {
    CreateGameSocket();
    ResetGameAssembly();
    ConnectGameHost();
  };
  conn_.RenewSocket = [this] { CreateGameSocket(); };
}

void TGameSession::CreateGameSocket() {
  // While this is set, GameSocketDisconnect returns at once, so retiring the old socket is not
  // counted as a loss.
  conn_.RecreatingSocket = true;
  Retire(game_socket_);
  conn_.RecreatingSocket = false;
  auto* s = new platform::ClientSocket(this);
  s->OnRead = [this] { GameSocketRead(); };
  s->OnConnect = [this] { GameSocketConnect(); };
  s->OnDisconnect = [this] { GameSocketDisconnect(); };
  s->OnError = [this](platform::SocketErrorKind kind, int& code) { GameSocketError(kind, code); };
  game_socket_ = s;
}

void TGameSession::CreateCheckSocket() {
  Retire(check_socket_);
  check_assembly_.Reset();  // nothing of an old check carries over
  auto* s = new platform::ClientSocket(this);
  s->OnRead = [this] { CheckSocketRead(); };
  s->OnConnect = [this] { CheckSocketConnect(); };
  s->OnError = [this](platform::SocketErrorKind kind, int& code) { CheckSocketError(kind, code); };
  check_socket_ = s;
}

void TGameSession::ConnectGameHost() {
  if (!game_socket_) return;
  game_socket_->SetHost(info_.baxhost[1]);
  game_socket_->SetPort(static_cast<uint16_t>(info_.baxport[1]));
  game_socket_->SetConnectTimeLimit(game_connect_limit_);
  // A guard left set by an earlier connection would make GameSocketRead return on every read of
  // this one.
  conn_.ReadBusy = false;
  game_socket_->Open();
}

void TGameSession::Shut() {
  Retire(game_socket_);
  Retire(check_socket_);
  adv_.Shut();
}

void TGameSession::DetachEvents() {
  if (game_socket_) game_socket_->DetachEvents();
  if (check_socket_) check_socket_->DetachEvents();
  if (adv_.Socket) adv_.Socket->DetachEvents();
}

bool TGameSession::Unread() const {
  return game_socket_ && game_socket_->IsOpen() && (game_socket_->HasUnread() || read_pos_ < read_len_);
}

// ---- Socket events ----

void TGameSession::GameSocketConnect() {
  conn_.Connected(listener_.SessionTick());
  // A reconnect's connection starts a packet of its own too: bytes of one cut
  // off by the loss must not swallow its hello.
  ResetGameAssembly();
  listener_.GameConnected();
}

void TGameSession::GameSocketDisconnect() {
  // With no socket, or while one is being replaced, the states hear of no disconnect.
  if (conn_.RecreatingSocket || !game_socket_) return;
  conn_.Disconnected(listener_.SessionTick());
}

void TGameSession::GameSocketError(platform::SocketErrorKind kind, int& code) {
  if (kind == platform::SocketErrorKind::Connect) {
    // Every failed connect ends as a dead connection, whatever its number: the
    // user gets the notice and the connect button back.
    if (game_socket_ && game_socket_->IsConnecting()) game_socket_->Close();
    // Marked dead before the disconnect is reported, so the states treat it as a failed connection
    // rather than a loss to reconnect from.
    conn_.ConnDead = true;
    GameSocketDisconnect();
  } else if (game_socket_ && game_socket_->IsOpen()) {
    game_socket_->Close();
  }
  code = 0;
}

void TGameSession::CheckSocketConnect() {
  conn_.CheckResult = 2;
  check_assembly_.Reset();
}

void TGameSession::CheckSocketError(platform::SocketErrorKind, int& code) { code = 0; }

// ---- Receiving ----

void TGameSession::DataArrived() {
  conn_.LastDataTick = listener_.SessionTick();
  // Any data ends a check, a loss or a reconnect: the connection counts as online again.
  if (conn_.State == stCheck || conn_.State == stLost || conn_.State == stReconnect) conn_.State = stOnline;
}

void TGameSession::GameSocketRead() {
  if (conn_.SendBlocked || !listener_.SessionConnected() || !game_socket_ || !game_socket_->IsOpen() || conn_.ReadBusy)
    return;
  // A re-entry guard: a nested call made while packets are dispatched returns at once instead of
  // reading into the same buffer.
  conn_.ReadBusy = true;
  QPointer<platform::ClientSocket> sock = game_socket_;
  // Bytes left from a slice of another connection are not this one's.
  if (read_socket_ != sock) read_pos_ = read_len_ = 0;
  // With a 163840-byte read, the first call handles 65536 bytes and queues the rest; two queued
  // calls then handle 65536 and 32768.
  size_t budget = kReadSlice;
  size_t handled = 0;
  slice_packets_ = 0;
  listener_.FeedBegins();
  for (;;) {
    if (read_pos_ == read_len_) {
      read_pos_ = read_len_ = 0;
      int n = sock->ReceiveBuf(ReadBuffer(), kGameReadSize);
      if (n <= 0) break;
      read_len_ = size_t(n);
      read_socket_ = sock;
      // A read of a single byte refreshes neither the last-data tick nor the state.
      if (n > 1) DataArrived();
    }
    size_t take = std::min(read_len_ - read_pos_, budget);
    bool badHeader = false;
    bool ours = FeedSlice(game_read_.get() + read_pos_, take, badHeader);
    read_pos_ += take;
    budget -= take;
    handled += take;
    if (badHeader) read_pos_ = read_len_;  // the rest of this read is dropped
    // Once the socket is closed, replaced or no longer ours, the bytes still buffered are thrown
    // away rather than carried over.
    if (!ours || !listener_.SessionConnected() || !sock || sock != game_socket_ || !sock->IsOpen()) {
      read_pos_ = read_len_ = 0;
      break;
    }
    if (budget == 0) {
      // The rest waits for a queued call, behind whatever the event loop has.
      if (read_pos_ < read_len_ || sock->BytesAvailable() > 0) QueueRead();
      break;
    }
    // Ends only when both the buffer and the socket are empty.
    if (read_pos_ == read_len_ && sock->BytesAvailable() <= 0) break;
  }
  ++read_stats_.slices;
  read_stats_.maxBytes = std::max(read_stats_.maxBytes, handled);
  read_stats_.maxPackets = std::max(read_stats_.maxPackets, slice_packets_);
  // The guard is cleared before FeedEnds, so a read started from FeedEnds is not refused.
  conn_.ReadBusy = false;
  listener_.FeedEnds();
}

uint8_t* TGameSession::ReadBuffer() {
  // Left uninitialized; only bytes a read has written are ever handled.
  if (!game_read_) game_read_ = std::make_unique_for_overwrite<uint8_t[]>(kGameReadSize);
  return game_read_.get();
}

void TGameSession::QueueRead() {
  // Keeps at most one queued call pending; the flag is cleared before the read runs so that read
  // can queue the next slice.
  if (read_queued_) return;
  read_queued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        read_queued_ = false;
        GameSocketRead();
      },
      Qt::QueuedConnection);
}

bool TGameSession::FeedGameBytes(const uint8_t* data, size_t n) {
  // Works like one reader slice but with no budget and no re-entry guard; a bad header only ends
  // this call.
  if (n > 1) DataArrived();
  bool badHeader = false;
  listener_.FeedBegins();
  bool ours = FeedSlice(data, n, badHeader);
  listener_.FeedEnds();
  return ours;
}

bool TGameSession::FeedSlice(const uint8_t* data, size_t n, bool& badHeader) {
  QPointer<platform::ClientSocket> sock = game_socket_;
  // With no open socket at the start (a test feeding bytes directly), a closed socket does not end
  // the loop; game_socket_ null keeps sock equal to it.
  const bool wasOpen = sock && sock->IsOpen();
  size_t pos = 0;
  while (pos < n) {
    size_t used = 0;
    auto r = game_assembly_.Take(data + pos, n - pos, used);
    pos += used;
    if (r == TGSAssembler::Result::BadHeader) {
      badHeader = true;
      // The caller drops the rest of this read; true because the socket itself is still ours.
      return true;
    }
    if (r != TGSAssembler::Result::Packet) continue;
    if (Dispatching(conn_.State)) {
      ++slice_packets_;
      try {
        listener_.DispatchPacket(game_assembly_.Packet(), game_assembly_.PacketLength());
      } catch (const std::exception&) {
        // A handler that throws discards the partial assembly; the bytes after it are assembled
        // afresh.
        game_assembly_.Reset();
      }
    }
    // A handler may have closed or replaced the socket: what is left is not ours.
    if (sock.data() != game_socket_ || (wasOpen && (!sock || !sock->IsOpen()))) return false;
  }
  return true;
}

void TGameSession::CheckSocketRead() {
  QPointer<platform::ClientSocket> sock = check_socket_;
  if (!sock || !sock->IsOpen()) return;
  // On the stack: this reader has no re-entry guard, and a nested read must not
  // overwrite the bytes an outer one is still working through.
  uint8_t buf[kCheckReadSize];
  for (;;) {
    int n = sock->ReceiveBuf(buf, kCheckReadSize);
    // False means the socket was closed or replaced while a packet was handled.
    if (n > 0 && !FeedCheckBytes(buf, size_t(n))) break;
    if (!sock || sock != check_socket_ || !sock->IsOpen() || sock->BytesAvailable() <= 0) break;
  }
}

bool TGameSession::FeedCheckBytes(const uint8_t* data, size_t n) {
  QPointer<platform::ClientSocket> sock = check_socket_;
  size_t pos = 0;
  while (pos < n) {
    size_t used = 0;
    auto r = check_assembly_.Take(data + pos, n - pos, used);
    pos += used;
    if (r == TGSAssembler::Result::BadHeader) return true;
    if (r != TGSAssembler::Result::Packet) continue;
    // Check packets are acted on only during a check and while the check socket is open.
    if (conn_.State == stCheck && check_socket_ && check_socket_->IsOpen()) {
      // Copied: the handler may run a nested read on this assembly.
      uint8_t packet[kGSMaxPacket];
      size_t len = check_assembly_.PacketLength();
      std::copy_n(check_assembly_.Packet(), len, packet);
      try {
        CheckSocketPacket(packet, len);
      } catch (const std::exception&) {
        check_assembly_.Reset();
      }
    }
    if (sock.data() != check_socket_ || !sock || !sock->IsOpen()) return false;
  }
  return true;
}

void TGameSession::CheckSocketPacket(const uint8_t* packet, size_t length) {
  // Too short to carry a header: ignored.
  if (length < kGSHeaderSize) return;
  TGSHeader h = TGSHeader::Read(packet);
  if (h.Code == GS_CHECK_RESULT) {
    // The answer is stored in every state, but only during a check does it close the socket and
    // end the check.
    conn_.CheckResult = h.Param;
    if (conn_.State == stCheck) {
      if (check_socket_ && check_socket_->IsOpen()) check_socket_->Close();
      listener_.KeepAliveDone();
    }
  } else if (h.Code == GS_HELLO) {
    // The server's hello on the check connection is answered with the login record for
    // GS_CHECK_LOGIN.
    if (conn_.State == stCheck && check_socket_ && check_socket_->IsOpen())
      SendCheckPacket(listener_.LoginRecord(GS_CHECK_LOGIN).Encode());
  }
}

// ---- Sending ----

void TGameSession::SendPacket(std::string_view bytes) {
  emit SendSeen(bytes);
  // Dropped quietly; nothing is queued to be sent later.
  if (conn_.SendBlocked || conn_.Reconnecting || !listener_.SessionConnected()) return;
  if (!game_socket_ || !game_socket_->IsOpen()) return;
  game_socket_->SendBuf(bytes.data(), int(bytes.size()));
}

void TGameSession::SendCheckPacket(std::string_view bytes) {
  if (!check_socket_ || !check_socket_->IsOpen()) return;
  check_socket_->SendBuf(bytes.data(), int(bytes.size()));
}

}  // namespace bax
