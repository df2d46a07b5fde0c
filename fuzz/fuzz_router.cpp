// The main window's texts and notices from the server and other users: a fixed
// waiting room (the local user "me" at index 1 in room 5 with "opp", "eve" and
// "kim"; "far" in room 6), then the input as a stream of the server's packets
// that carry texts or notices (room chat, memos, control messages, notices, the
// sent-notice, kick, duplicate login, hello, invitations, refusals, game
// requests and their answers), each from a sender the input picks (present,
// absent or out of range) and with a text the input gives (chat mostly behind
// the sender's real prefix, memos mostly behind their real header), fed in
// reads of any size. The model stays sound and no text moves anyone.
#include <QApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/baxglobal.h"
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
// comes into the room.
std::string Prelude() {
  std::string s = TGSLoginOk{9, 7, kCapacity, 0}.Encode();
  for (uint16_t room : {uint16_t(0), uint16_t(kOwnRoom), uint16_t(6)}) {
    TGSRoomInfo r;
    r.Code = GS_ROOM_OPENED;
    r.Room = room;
    r.Title = "room";
    s += r.Encode();
  }
  for (const Member& m : kMembers) {
    TGSUserInfo u;
    u.Code = GS_USER_IN;
    u.UserIndex = m.index;
    u.ConnNo = 7;
    u.Level = 20;
    u.UserId = m.id;
    u.NickName = m.nick;
    s += u.Encode();
    s += TGSPair{GS_USER_MOVE, m.index, m.room}.Encode();
  }
  s += TGSLoginOk{1, 7, kCapacity, 0}.Encode();
  s += TGSPair{GS_USER_MOVE, 1, 0}.Encode();
  s += TGSPair{GS_USER_MOVE, 1, kOwnRoom}.Encode();
  return s;
}

std::string Packet(Input& in) {
  switch (in.Byte() % 12) {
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
    if (!LobbyManager->IsUser(m.index) || LobbyManager->Users[m.index].Room != m.room) {
      std::fprintf(stderr, "%s moved: %d\n", m.id, LobbyManager->IsUser(m.index) ? LobbyManager->Users[m.index].Room : -2);
      std::abort();
    }
  if (LobbyManager->OwnIndex != 1 || LobbyManager->OwnRoom != kOwnRoom) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TBax4VeyForm* form = nullptr;
  static platform::ScriptedUi* ui = nullptr;
  if (!form) {
    static int argc = 1;
    static char arg0[] = "fuzz";
    static char* argv[] = {arg0, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    ui = new platform::ScriptedUi;  // any notice or prompt is answered at once
    platform::SetCurrentUi(ui);
    InitBaxGlobal();
    MyId = "me";
    MyNick = "menick";
    form = new TBax4VeyForm;
  }
  ui->shown.clear();
  ui->messages.clear();
  ui->errors.clear();
  delete LobbyManager;
  LobbyManager = nullptr;
  Connected = true;
  form->ConnState = stOnline;
  form->HelloAnswered = false;
  form->DupLogin = form->LeaveRequested = false;
  form->LastAnswers.clear();
  form->GameAssembly.Reset();
  form->TerminalBuffer.clear();
  std::string stream = Prelude();
  form->FeedGameBytes(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
  Check();
  if (size == 0) return 0;
  Input in(data, size);
  const size_t cut = 1 + in.Byte() % 255;
  stream.clear();
  while (in.More() && stream.size() < 65536) stream += Packet(in);
  for (size_t pos = 0; pos < stream.size();) {
    const size_t k = std::min(cut, stream.size() - pos);
    form->FeedGameBytes(reinterpret_cast<const uint8_t*>(stream.data()) + pos, k);
    pos += k;
    Check();
  }
  return 0;
}
