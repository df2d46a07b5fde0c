// Receiving, dispatching and sending game-server packets.
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <exception>

#include "foundation/baxglobal.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/unasked.h"
#include "waitroom/cmanager.h"
#include "waitroom/gstexts.h"

namespace bax {

namespace {

bool Dispatching(int state) { return state == stOnline || state == stCheck || state == stLost; }

}  // namespace

void TBax4VeyForm::GameSocketRead() {
  if (SendBlocked || !Connected || !GameSocket || !GameSocket->IsOpen() || ReadBusy) return;
  ReadBusy = true;
  QPointer<platform::ClientSocket> sock = GameSocket;
  // Bytes left from a slice of another connection are not this one's.
  if (read_socket_ != sock) read_pos_ = read_len_ = 0;
  size_t budget = kReadSlice;
  size_t handled = 0;
  slice_packets_ = 0;
  BeginFeed();
  for (;;) {
    if (read_pos_ == read_len_) {
      read_pos_ = read_len_ = 0;
      int n = sock->ReceiveBuf(ReadBuffer(), kGameReadSize);
      if (n <= 0) break;
      read_len_ = size_t(n);
      read_socket_ = sock;
      if (n > 1) {
        LastDataTick = NowTick;
        if (ConnState == stCheck || ConnState == stLost || ConnState == stReconnect) ConnState = stOnline;
      }
    }
    size_t take = std::min(read_len_ - read_pos_, budget);
    bool badHeader = false;
    bool ours = FeedSlice(game_read_.get() + read_pos_, take, badHeader);
    read_pos_ += take;
    budget -= take;
    handled += take;
    if (badHeader) read_pos_ = read_len_;  // the rest of this read is dropped
    if (!ours || !Connected || !sock || sock != GameSocket || !sock->IsOpen()) {
      read_pos_ = read_len_ = 0;
      break;
    }
    if (budget == 0) {
      // The rest waits for a queued call, behind whatever the event loop has.
      if (read_pos_ < read_len_ || sock->BytesAvailable() > 0) QueueRead();
      break;
    }
    if (read_pos_ == read_len_ && sock->BytesAvailable() <= 0) break;
  }
  --feed_depth_;
  ++ReadStats.slices;
  ReadStats.maxBytes = std::max(ReadStats.maxBytes, handled);
  ReadStats.maxPackets = std::max(ReadStats.maxPackets, slice_packets_);
  ReadBusy = false;
  DrawViews();
}

uint8_t* TBax4VeyForm::ReadBuffer() {
  if (!game_read_) game_read_ = std::make_unique_for_overwrite<uint8_t[]>(kGameReadSize);
  return game_read_.get();
}

void TBax4VeyForm::QueueRead() {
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

bool TBax4VeyForm::FeedGameBytes(const uint8_t* data, size_t n) {
  if (n > 1) {
    LastDataTick = NowTick;
    if (ConnState == stCheck || ConnState == stLost || ConnState == stReconnect) ConnState = stOnline;
  }
  bool badHeader = false;
  BeginFeed();
  bool ours = FeedSlice(data, n, badHeader);
  --feed_depth_;
  DrawViews();
  return ours;
}

bool TBax4VeyForm::FeedSlice(const uint8_t* data, size_t n, bool& badHeader) {
  QPointer<platform::ClientSocket> sock = GameSocket;
  const bool wasOpen = sock && sock->IsOpen();
  size_t pos = 0;
  while (pos < n) {
    size_t used = 0;
    auto r = GameAssembly.Take(data + pos, n - pos, used);
    pos += used;
    if (r == TGSAssembler::Result::BadHeader) {
      badHeader = true;
      return true;
    }
    if (r != TGSAssembler::Result::Packet) continue;
    if (Dispatching(ConnState)) {
      ++slice_packets_;
      try {
        DispatchPacket(GameAssembly.Packet(), GameAssembly.PacketLength());
      } catch (const std::exception&) {
        GameAssembly.Reset();
      }
    }
    // A handler may have closed or replaced the socket: what is left is not ours.
    if (sock.data() != GameSocket || (wasOpen && (!sock || !sock->IsOpen()))) return false;
  }
  return true;
}

void TBax4VeyForm::CheckSocketRead() {
  QPointer<platform::ClientSocket> sock = CheckSocket;
  if (!sock || !sock->IsOpen()) return;
  // On the stack: this reader has no re-entry guard, and a nested read must not
  // overwrite the bytes an outer one is still working through.
  uint8_t buf[kCheckReadSize];
  for (;;) {
    int n = sock->ReceiveBuf(buf, kCheckReadSize);
    if (n > 0 && !FeedCheckBytes(buf, size_t(n))) break;
    if (!sock || sock != CheckSocket || !sock->IsOpen() || sock->BytesAvailable() <= 0) break;
  }
}

bool TBax4VeyForm::FeedCheckBytes(const uint8_t* data, size_t n) {
  QPointer<platform::ClientSocket> sock = CheckSocket;
  size_t pos = 0;
  while (pos < n) {
    size_t used = 0;
    auto r = CheckAssembly.Take(data + pos, n - pos, used);
    pos += used;
    if (r == TGSAssembler::Result::BadHeader) return true;
    if (r != TGSAssembler::Result::Packet) continue;
    if (ConnState == stCheck && CheckSocket && CheckSocket->IsOpen()) {
      // Copied: the handler may run a nested read on this assembly.
      uint8_t packet[kGSMaxPacket];
      size_t len = CheckAssembly.PacketLength();
      std::copy_n(CheckAssembly.Packet(), len, packet);
      try {
        CheckSocketPacket(packet, len);
      } catch (const std::exception&) {
        CheckAssembly.Reset();
      }
    }
    if (sock.data() != CheckSocket || !sock || !sock->IsOpen()) return false;
  }
  return true;
}

void TBax4VeyForm::CheckSocketPacket(const uint8_t* packet, size_t length) {
  if (length < kGSHeaderSize) return;
  TGSHeader h = TGSHeader::Read(packet);
  if (h.Code == GS_CHECK_RESULT) {
    CheckResult = h.Param;
    if (ConnState == stCheck) {
      if (CheckSocket && CheckSocket->IsOpen()) CheckSocket->Close();
      KeepAliveDone();
    }
  } else if (h.Code == GS_HELLO) {
    if (ConnState == stCheck && CheckSocket && CheckSocket->IsOpen()) SendCheckPacket(LoginRecord(GS_CHECK_LOGIN).Encode());
  }
}

void TBax4VeyForm::DispatchPacket(const uint8_t* p, size_t n) {
  if (n < kGSHeaderSize) return;
  TGSHeader h = TGSHeader::Read(p);
  if (h.Length != n || !CheckPacketHeader(h)) return;
  if (PacketTap) PacketTap(p, n);
  // A dialog the packet's handling must wait on runs after it (AfterHandler).
  platform::HandlerScope handler;
  // Called alone (not from a read), the window is redrawn right after.
  BeginFeed();
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } depth{feed_depth_};
  switch (h.Code) {
    case GS_SENT_NOTICE: {
      std::string line = SentNoticeText(h.Param);
      if (!line.empty()) TerminalLine(line, true);
      break;
    }
    case GS_DUP_LOGIN:
      DupLogin = true;
      if (GameSocket && GameSocket->IsOpen()) GameSocket->Close();
      break;
    case GS_KICK:
      LeaveRequested = true;
      if (GameSocket && GameSocket->IsOpen()) GameSocket->Close();
      break;
    case GS_HELLO:
      // One login per connection: a server repeating its hello gets no more.
      if (HelloAnswered) break;
      HelloAnswered = true;
      if (Reconnecting)
        ReTryBaxProcess();
      else
        StartBaxProcess();
      Reconnecting = false;
      break;
    case GS_LOGIN_OK: {
      TGSLoginOk r;
      if (TGSLoginOk::Decode(p, n, r)) LoginAccepted(r);
      break;
    }
    case GS_USER_IN: {
      TGSUserInfo r;
      if (TGSUserInfo::Decode(p, n, r)) HandleUserIn(r);
      break;
    }
    case GS_USER_MOVE: {
      TGSPair r;
      if (TGSPair::Decode(p, n, r)) HandleUserMove(r.A, r.B);
      break;
    }
    case GS_USER_MSG: {
      TGSUserMsg r;
      // Only a message addressed to this very login reaches the router.
      if (TGSUserMsg::Decode(p, n, r) && LobbyManager && r.Target == LobbyManager->OwnIndex &&
          r.TargetConnNo == LobbyManager->OwnConnNo)
        RouteText(r.Kind == 1 ? TTextKind::Memo : TTextKind::Control, r.Sender, r.Text);
      break;
    }
    case GS_CHAT:
    case GS_NOTICE: {
      TGSText r;
      if (TGSText::Decode(p, n, r)) RouteText(h.Code == GS_CHAT ? TTextKind::RoomChat : TTextKind::Notice, r.Sender, r.Text);
      break;
    }
    case GS_ROOM_OPENED:
    case GS_ROOM_TITLE:
    case GS_ROOM_ENTRY: {
      TGSRoomInfo r;
      if (!TGSRoomInfo::Decode(p, n, r)) break;
      if (h.Code == GS_ROOM_OPENED)
        HandleRoomOpened(r);
      else if (h.Code == GS_ROOM_TITLE)
        HandleRoomTitle(r);
      else
        HandleRoomEntry(r);
      break;
    }
    case GS_ROOMS_BEGIN:
      HandleRoomsBegin();
      break;
    case GS_ROOMS_END:
      LobbyReady();
      break;
    case GS_ROOM_MEMBERS: {
      TGSRoomMembers r;
      if (TGSRoomMembers::Decode(p, n, r)) HandleRoomMembers(r);
      break;
    }
    case GS_PROFILE: {
      TGSProfile r;
      if (TGSProfile::Decode(p, n, r)) HandleProfile(r);
      break;
    }
    case GS_INVITE_FLAG: {
      TGSInviteFlag r;
      if (TGSInviteFlag::Decode(p, n, r)) HandleInviteFlag(r);
      break;
    }
    case GS_INVITE_GAME:
    case GS_INVITE_ROOM: {
      TGSInvite r;
      if (TGSInvite::Decode(p, n, r)) InvitationReceived(r);
      break;
    }
    case GS_REFUSE_ROOM:
    case GS_REFUSE_GAME: {
      TGSRefusal r;
      if (TGSRefusal::Decode(p, n, r)) HandleRefusal(r);
      break;
    }
    case GS_PAIR_ROOM: {
      TGSPairRoom r;
      if (TGSPairRoom::Decode(p, n, r)) HandlePairRoom(r);
      break;
    }
    case GS_INVITE_ASK:
      InviteOrRequest(h.Param);
      break;
    case GS_GAME_REQUEST: {
      TGSPair r;
      if (TGSPair::Decode(p, n, r)) HandleGameRequest(r.A, r.B);
      break;
    }
    case GS_REQUEST_CANCEL:
    case GS_REQUEST_REFUSE:
      HandleRequestAnswer(h.Code);
      break;
    case GS_GAME_END:
      HandleGameEnd(h.Param);
      break;
    case GS_GAME_START: {
      TGSPair r;
      if (TGSPair::Decode(p, n, r)) HandleGameStart(r.A, r.B);
      break;
    }
    case GS_REVIEW_START:
      HandleReviewStart(h.Param);
      break;
    case GS_REVIEW_END:
      HandleReviewEnd(h.Param);
      break;
    case GS_USER_OUT:
      HandleUserOut(h.Param);
      break;
    default:
      // 11010, 12010, 13000, 20050, 26030, 27010, 33050, and the check result on
      // the game connection: nothing to do.
      break;
  }
  // A text that waited for its sender goes on once this packet placed it.
  RouteHeldTexts();
  if (feed_depth_ == 1) DrawViews();
}

void TBax4VeyForm::SendPacket(std::string_view bytes) {
  if (SendTap) SendTap(bytes);
  if (SendBlocked || Reconnecting || !Connected) return;
  if (!GameSocket || !GameSocket->IsOpen()) return;
  GameSocket->SendBuf(bytes.data(), int(bytes.size()));
}

void TBax4VeyForm::SendCheckPacket(std::string_view bytes) {
  if (!CheckSocket || !CheckSocket->IsOpen()) return;
  CheckSocket->SendBuf(bytes.data(), int(bytes.size()));
}

}  // namespace bax
