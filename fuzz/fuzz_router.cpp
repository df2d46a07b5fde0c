// The main window's texts and notices from the server and other users, with
// the game channel made as at the window's first show, so that the router hands
// on to it: a fixed waiting room (the local user "me" at index 1 in room 5 with
// "opp", "eve" and "kim"; "far" in room 6; room 5 now and then one of
// simultaneous games that "opp" or the local user hosts), then the input as a
// stream of the server's packets that carry texts or notices (room chat, memos,
// control messages, notices, the sent-notice, kick, duplicate login, hello,
// invitations, refusals, game requests and their answers), each from a sender
// the input picks (present, absent or out of range) and with a text the input
// gives (chat mostly behind the sender's real prefix, memos mostly behind their
// real header), fed in reads of any size. Further steps: game packets framed by
// the sender's own packet queue, as room chat; control messages that name
// their sender truly (moves wanted, chat block, version, review questions,
// record wanted, simultaneous-games status wanted); members leaving the room
// and coming back, or starting a review; the clock moving, which works the
// channel's queue and ring off. A game request and its answer (the server
// returning the local user's own, or another's packet) may start a game, the
// local user as Black or White, a host's guest or the host. The model stays
// sound, and no text moves anyone: members move only by the server's packets.
#include <QApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <vector>

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "fuzz/fuzzform.h"
#include "gamechannel/packetq.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/ui.h"
#include "tests/waitroom/chaincheck.h"
#include "waitroom/cmanager.h"
#include "waitroom/gspacket.h"
#include "waitroom/lobbytext.h"

using namespace bax;

namespace {

constexpr int kCapacity = 10;
constexpr int kOwnRoom = 5;
struct Member {
  uint16_t index;
  const char* id;
  const char* nick;
  uint16_t room;
};
constexpr Member kMembers[] = {
    {1, "me", "menick", kOwnRoom}, {2, "opp", "oppnick", kOwnRoom}, {3, "eve", "evenick", kOwnRoom},
    {4, "far", "farnick", 6},      {5, "kim", "kimnick", kOwnRoom},
};

class Input {
 public:
  Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  bool More() const { return pos_ < n_; }
  uint8_t Byte() { return pos_ < n_ ? d_[pos_++] : 0; }
  // A text of up to 255 bytes: its length, then its bytes.
  std::string Text() {
    size_t k = std::min<size_t>(Byte(), n_ - pos_);
    std::string t(reinterpret_cast<const char*>(d_ + pos_), k);
    pos_ += k;
    return t;
  }
  // A user index: one of the members, nobody, or anything.
  uint16_t Sender() {
    uint8_t b = Byte();
    if (b < 200) return kMembers[b % std::size(kMembers)].index;
    if (b < 250) return uint16_t(b % (kCapacity + 2));
    return uint16_t(Byte() << 8 | Byte());
  }

 private:
  const uint8_t* d_;
  size_t n_;
  size_t pos_ = 0;
};

const Member* MemberAt(uint16_t index) {
  for (const Member& m : kMembers)
    if (m.index == index) return &m;
  return nullptr;
}

// The server's lists under a stand-in own index (the model takes no record of
// the own login), then the login reply that names the local user, who then
// comes into the room. The own room may be one of simultaneous games that a
// member hosts ("opp" or the local user), as the server reports it.
std::string Prelude(int host) {
  std::string s = TGSLoginOk{9, 7, kCapacity, 0}.Encode();
  auto open = [&s](uint16_t room, int owner) {
    TGSRoomInfo r;
    r.Code = GS_ROOM_OPENED;
    r.Room = room;
    r.Title = "room";
    if (owner > 0) {
      r.State = kRoomMulti;
      r.Owner = owner;
    }
    s += r.Encode();
  };
  for (uint16_t room : {uint16_t(0), uint16_t(kOwnRoom), uint16_t(6)})
    if (room != kOwnRoom || host == 0) open(room, 0);
  for (const Member& m : kMembers) {
    TGSUserInfo u;
    u.Code = GS_USER_IN;
    u.UserIndex = m.index;
    u.ConnNo = 7;
    u.Level = 20;
    u.UserId = m.id;
    u.NickName = m.nick;
    s += u.Encode();
    if (host == 0) s += TGSPair{GS_USER_MOVE, m.index, m.room}.Encode();
  }
  // A host's room opens with its host, who must be listed by then; the others follow.
  if (host > 0) {
    open(kOwnRoom, host);
    for (const Member& m : kMembers) s += TGSPair{GS_USER_MOVE, m.index, m.room}.Encode();
  }
  s += TGSLoginOk{1, 7, kCapacity, 0}.Encode();
  s += TGSPair{GS_USER_MOVE, 1, 0}.Encode();
  s += TGSPair{GS_USER_MOVE, 1, kOwnRoom}.Encode();
  return s;
}

// Where the server has put each member (index 1 to 5) in this run.
int g_room[6];

// One step: server bytes, a time to pass (ms > 0), or a game packet to frame
// as the sender's room chat ("@@@" stands for the id of the game the channel
// follows when the step comes).
struct Step {
  std::string bytes;
  int ms = 0;
  std::string packet;
  uint16_t sender = 0;
};

std::string ChatFrom(uint16_t sender, const std::string& body) {
  TGSText t;
  t.Code = GS_CHAT;
  t.Sender = sender;
  const Member* m = MemberAt(sender);
  t.Text = (m ? std::string(m->nick) + " [20K] : " : std::string()) + body;
  return t.Encode();
}

std::string ControlTo(uint16_t sender, const std::string& text) {
  TGSUserMsg u;
  u.Sender = sender;
  u.Target = 1;
  u.TargetConnNo = 7;
  u.Kind = 0;
  u.Text = text;
  return u.Encode();
}

// The other clients' queue: a game packet as the framed lines it sends.
std::vector<std::string> Framed(const std::string& packet) {
  static TPacketQ* peers = nullptr;
  static std::vector<std::string>* lines = nullptr;
  if (!peers) {
    peers = new TPacketQ([](int n) { return n / 3; });
    lines = new std::vector<std::string>;
    peers->OnSend = [](const std::string& line) { lines->push_back(line); };
  }
  lines->clear();
  peers->Post(packet);
  for (int i = 0; i <= kMaxNumberedPieces && peers->SendWaiting() > 0; ++i) peers->SendNext();
  return *lines;
}

// The steps past the server's text packets.
void ChannelStep(Input& in, uint8_t kind, std::vector<Step>& steps) {
  const uint16_t sender = in.Sender();
  const Member* m = MemberAt(sender);
  const std::string id = m ? m->id : "nobody", nick = m ? m->nick : "nobody";
  switch (kind % 4) {
    case 0: {
      // A game packet of the game the channel follows ("@@@"), a review's, or any.
      static const char* kIds[] = {"@@@", "XXX", "GAM", ""};
      const uint8_t head = in.Byte();
      std::string p = std::string(kIds[head % 4]) + (head & 4 ? id.substr(0, 3) : std::string("QQQ")) + in.Text();
      if (head & 8)
        while (p.size() <= size_t(kWholeLimit) + 40) p += p;
      steps.push_back({std::string(), 0, "XA" + p, sender});
      break;
    }
    case 1: {
      // A control message that names its sender truly, in the channel of its kind.
      const uint8_t which = in.Byte();
      const std::string more = in.Text();
      static const char kSep[] = "\\#";
      std::string text;
      bool chat = true;
      switch (which % 12) {
        case 0: text = ">M<" + IntToCode2(which / 12) + id + kSep + ">D<"; chat = false; break;
        case 1: text = ">M<" + nick + ">Z<"; break;
        case 2: text = ">M<" + nick + ">R<"; break;
        case 3: text = ">M<" + id + ">X<"; break;
        case 4: text = std::string(">B<") + kSep + more + kSep + ">H<"; chat = false; break;
        case 5: text = ">B<A(" + id + ")>G<"; break;
        case 6: text = ">B<" + id + ">I<"; break;
        case 7: text = ">A<GRR>B<" + id; break;
        case 8: text = ">S<GRR>B<" + nick + "(" + id + ")"; break;
        case 9: text = ">M<" + more + ">T<"; break;
        case 10: text = ">M<" + more + kSep + ">B<"; chat = false; break;
        default: text = ">C<" + more + ">D<"; break;
      }
      if (which & 0x80) chat = !chat;
      steps.push_back({chat ? ChatFrom(sender, text) : ControlTo(sender, text), 0, std::string(), 0});
      break;
    }
    case 2: {
      // A member leaves the room (for the waiting room, or the server) and may
      // come back, or starts a review in it.
      if (!m || m->index == 1) break;
      const uint8_t how = in.Byte();
      if (how & 4) {
        steps.push_back({TGSHeader{GS_REVIEW_START, 6, m->index}.Encode(), 0, std::string(), 0});
      } else if (how & 1) {
        steps.push_back({TGSPair{GS_USER_MOVE, m->index, 0}.Encode(), 0, std::string(), 0});
        // Back into the own room only: a room its last member left is gone.
        if (how & 2 && m->room == kOwnRoom) steps.push_back({TGSPair{GS_USER_MOVE, m->index, m->room}.Encode(), 0, std::string(), 0});
      } else {
        steps.push_back({TGSHeader{GS_USER_OUT, 6, m->index}.Encode(), 0, std::string(), 0});
      }
      break;
    }
    default:
      steps.push_back({std::string(), 200 * (1 + in.Byte() % 64), std::string(), 0});
      break;
  }
}

std::string Packet(Input& in, uint8_t kind) {
  switch (kind % 12) {
    case 0:
    case 1:
    case 2: {
      // Room chat, mostly behind the sender's own prefix.
      TGSText t;
      t.Code = GS_CHAT;
      t.Sender = in.Sender();
      const Member* m = MemberAt(t.Sender);
      const bool own = in.Byte() % 8 != 0;
      t.Text = (own && m ? std::string(m->nick) + " [20K] : " : std::string()) + in.Text();
      return t.Encode();
    }
    case 3:
    case 4: {
      // A memo or a control message to the local user, mostly to this login.
      TGSUserMsg u;
      u.Sender = in.Sender();
      const uint8_t how = in.Byte();
      u.Target = how % 7 == 0 ? 2 : 1;
      u.TargetConnNo = how % 11 == 0 ? 8 : 7;
      u.Kind = how & 1;
      const Member* m = MemberAt(u.Sender);
      u.Text = (u.Kind == 1 && m && how % 5 != 0 ? Kr("   ### [메모] ") + m->nick + "(" + m->id + ") [20K] " : std::string()) +
               in.Text();
      return u.Encode();
    }
    case 5: {
      TGSText t;
      t.Code = GS_NOTICE;
      t.Sender = in.Sender();
      t.Text = in.Text();
      return t.Encode();
    }
    case 6: {
      static const uint16_t kCodes[] = {GS_SENT_NOTICE, GS_KICK, GS_DUP_LOGIN, GS_HELLO, GS_REQUEST_CANCEL,
                                        GS_REQUEST_REFUSE, GS_INVITE_ASK};
      static const uint16_t kParams[] = {11010, 12010, 0, 1, 2};
      const uint16_t code = kCodes[in.Byte() % std::size(kCodes)];
      return TGSHeader{code, 6, code == GS_INVITE_ASK ? in.Sender() : kParams[in.Byte() % std::size(kParams)]}.Encode();
    }
    case 7:
    case 8: {
      TGSInvite v;
      v.Code = in.Byte() & 1 ? GS_INVITE_GAME : GS_INVITE_ROOM;
      v.InviterIndex = in.Sender();
      v.InviterConnNo = 7;
      v.InviteeIndex = in.Byte() % 8 == 0 ? 2 : 1;
      v.InviteeConnNo = 7;
      v.InviterRoom = in.Byte() % 8;
      return v.Encode();
    }
    case 9: {
      TGSRefusal r;
      r.Code = in.Byte() & 1 ? GS_REFUSE_GAME : GS_REFUSE_ROOM;
      r.InviteeIndex = in.Sender();
      r.InviterIndex = in.Byte() % 4 == 0 ? 2 : 1;
      r.InviterConnNo = 7;
      r.Reason = in.Text().substr(0, 40);
      std::string p = r.Encode();
      // A reason that fills its field to the end, with no zero after it.
      if (in.Byte() % 4 == 0) std::fill(p.end() - 32, p.end(), char(in.Byte() | 0x80));
      return p;
    }
    case 10:
      return TGSPair{GS_GAME_REQUEST, in.Sender(), in.Sender()}.Encode();
    default: {
      // A text packet whose length field and bytes disagree.
      static const uint16_t kCodes[] = {GS_CHAT, GS_NOTICE, GS_USER_MSG, GS_REFUSE_ROOM, GS_INVITE_GAME};
      std::string p = TGSHeader{kCodes[in.Byte() % std::size(kCodes)], 6, in.Sender()}.Encode() + in.Text();
      PutU16(reinterpret_cast<uint8_t*>(p.data()) + 2, uint16_t(p.size()));
      return p;
    }
  }
}

// A member's room in the model; -1 for one gone or out of every room.
int RoomOf(int index) {
  return LobbyManager && LobbyManager->IsUser(index) ? LobbyManager->Users[index].Room : -1;
}

void Check() {
  if (!LobbyManager) {
    std::fprintf(stderr, "no model\n");
    std::abort();
  }
  const std::string fault = ChainFault(*LobbyManager);
  if (!fault.empty()) {
    std::fprintf(stderr, "model unsound: %s\n", fault.c_str());
    std::abort();
  }
  // Texts move nobody: every member is where the server put it.
  for (const Member& m : kMembers)
    if (RoomOf(m.index) != g_room[m.index]) {
      std::fprintf(stderr, "%s moved: %d, not %d\n", m.id, RoomOf(m.index), g_room[m.index]);
      std::abort();
    }
  if (LobbyManager->OwnIndex != 1 || LobbyManager->OwnRoom != kOwnRoom) std::abort();
}

// Whether a step of server bytes moves a member.
bool Moves(const std::string& bytes) {
  if (bytes.size() < 6) return false;
  const TGSHeader h = TGSHeader::Read(reinterpret_cast<const uint8_t*>(bytes.data()));
  return h.Code == GS_USER_OUT || h.Code == GS_USER_MOVE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzForm& f = TheFuzzForm();
  TBax4VeyForm* form = f.form;
  // The last run's model goes as a lost connection takes it, the lists first.
  form->LobbyTearDown();
  FreshChannel(f);
  Connected = true;
  form->Session().Conn().State = stOnline;
  form->Session().Conn().HelloAnswered = false;
  form->Session().Conn().DupLogin = form->Session().Conn().LeaveRequested = false;
  form->Answers.Clear();
  form->Session().ResetGameAssembly();
  form->TerminalBuffer.clear();
  for (const Member& m : kMembers) g_room[m.index] = m.room;
  Input in(data, size);
  const uint8_t first = in.Byte();
  // Now and then the own room is one of simultaneous games, hosted by "opp"
  // (whom the local user may then play as Black) or by the local user.
  const int host = (first & 14) == 4 ? 2 : (first & 14) == 12 ? 1 : 0;
  std::string stream = Prelude(host);
  form->FeedGameBytes(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
  Check();
  if (size == 0) {
    FuzzSettle();
    return 0;
  }
  const size_t cut = 1 + first % 255;
  // Game requests and the game's settings are taken, or every dialog refused.
  f.ui.default_result = first & 1 ? platform::kMrOk : platform::kMrCancel;
  std::vector<Step> steps;
  size_t total = 0;
  while (in.More() && total < 65536 && steps.size() < 2000) {
    const uint8_t kind = in.Byte();
    if (kind >= 240)
      ChannelStep(in, uint8_t(kind - 240), steps);
    else
      steps.push_back({Packet(in, kind), 0, std::string(), 0});
    total += steps.empty() ? 0 : steps.back().bytes.size();
  }
  // The bytes between two waits go in reads of one size, cut anywhere.
  stream.clear();
  auto feed = [&] {
    for (size_t pos = 0; pos < stream.size();) {
      const size_t k = std::min(cut, stream.size() - pos);
      form->FeedGameBytes(reinterpret_cast<const uint8_t*>(stream.data()) + pos, k);
      pos += k;
      Check();
    }
    stream.clear();
  };
  for (const Step& s : steps) {
    if (s.ms > 0) {
      feed();
      FuzzAdvance(f, s.ms / kPacketTick);
      Check();
      continue;
    }
    if (!s.packet.empty()) {
      std::string p = s.packet;
      const std::string& game = form->GameChannel->NowInfo.GameId;
      if (p.compare(2, 3, "@@@") == 0) p.replace(2, 3, game.empty() ? "GAM" : game);
      for (const std::string& line : Framed(p)) stream += ChatFrom(s.sender, line);
      continue;
    }
    // A member's move goes whole, after what came before it; where the model
    // then has the members is where texts must leave them.
    if (Moves(s.bytes)) {
      feed();
      form->FeedGameBytes(reinterpret_cast<const uint8_t*>(s.bytes.data()), s.bytes.size());
      for (const Member& m : kMembers) g_room[m.index] = RoomOf(m.index);
      Check();
      continue;
    }
    stream += s.bytes;
  }
  feed();
  // What the channel still holds is worked off.
  FuzzAdvance(f, 20);
  Check();
  FuzzSettle();
  return 0;
}
