// The dispatcher of game-server packets; the session reads and assembles them.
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

void TBax4VeyForm::FeedBegins() { BeginFeed(); }

void TBax4VeyForm::FeedEnds() {
  --feed_depth_;
  DrawViews();
}

// Handles one whole packet of n bytes: the header is read and checked first, then the code picks
// the handler, and held texts and the redraw follow whatever the handler did.
void TBax4VeyForm::DispatchPacket(const uint8_t* p, size_t n) {
  // Fewer bytes than a header cannot even be read, so they are dropped unread.
  if (n < kGSHeaderSize) return;
  TGSHeader h = TGSHeader::Read(p);
  // The stated length must equal the bytes given exactly; a packet that is longer, shorter or
  // fails CheckPacketHeader reaches neither the tap nor any handler.
  if (h.Length != n || !CheckPacketHeader(h)) return;
  if (PacketTap) PacketTap(p, n);
  // A dialog the packet's handling must wait on runs after it (AfterHandler).
  platform::HandlerScope handler;
  // Called alone (not from a read), the window is redrawn right after.
  BeginFeed();
  // Lowers feed_depth_ when the function returns, also when a handler throws, and only after the
  // redraw check at the end has read it.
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
    // The flag is set before the socket is closed, so it is already in place when the close
    // happens; an already closed socket is left alone.
    case GS_DUP_LOGIN:
      session_->Conn().DupLogin = true;
      if (GameSocket() && GameSocket()->IsOpen()) GameSocket()->Close();
      break;
    case GS_KICK:
      session_->Conn().LeaveRequested = true;
      if (GameSocket() && GameSocket()->IsOpen()) GameSocket()->Close();
      break;
    case GS_HELLO:
      // One login per connection: a server repeating its hello gets no more.
      if (session_->Conn().HelloAnswered) break;
      session_->Conn().HelloAnswered = true;
      // The same hello starts a fresh login or a retried one, chosen by the Reconnecting flag,
      // which is then cleared either way.
      if (session_->Conn().Reconnecting)
        ReTryBaxProcess();
      else
        StartBaxProcess();
      session_->Conn().Reconnecting = false;
      break;
    // Here and below, a record that fails to decode is dropped silently and its handler is not
    // called.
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
      // Both codes share one record layout; only the kind given to RouteText differs, and
      // RouteText prints a notice straight to the terminal.
      if (TGSText::Decode(p, n, r)) RouteText(h.Code == GS_CHAT ? TTextKind::RoomChat : TTextKind::Notice, r.Sender, r.Text);
      break;
    }
    case GS_ROOM_OPENED:
    case GS_ROOM_TITLE:
    case GS_ROOM_ENTRY: {
      TGSRoomInfo r;
      if (!TGSRoomInfo::Decode(p, n, r)) break;
      // The three room codes share one record, so it is decoded once and split by code afterwards.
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
      // The handler gets the code itself, which decides whether the answer reads as a cancel or a
      // refusal.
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
  // A depth of 1 means only this call's own feed is open; inside a read the depth is higher, and
  // FeedEnds draws once for the whole batch instead.
  if (feed_depth_ == 1) DrawViews();
}

}  // namespace bax
