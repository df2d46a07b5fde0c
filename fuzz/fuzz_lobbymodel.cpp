// The waiting-room model driven through the main window's reader and
// dispatcher, with the game channel made as at the window's first show (so
// that members coming and going reach it): the input picks a capacity, then a
// stream of the model's packets with any indexes (inside the tables, at their
// edge, far outside), and now and then a packet of any code the server sends
// with a length its table allows and payload bytes as the input gives them,
// fed in reads of any size. After every read the model's chains and counts
// must be sound.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <vector>

#include "foundation/baxglobal.h"
#include "fuzz/fuzzform.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "waitroom/gspacket.h"
#include "platform/ui.h"
#include "tests/waitroom/chaincheck.h"

using namespace bax;

namespace {

class Input {
 public:
  Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  bool More() const { return pos_ < n_; }
  uint8_t Byte() { return pos_ < n_ ? d_[pos_++] : 0; }
  // An index near the tables: -1 .. N+1, or now and then anything.
  uint16_t Index(int n) {
    uint8_t b = Byte();
    if (b == 255) return uint16_t(Byte() << 8 | Byte());
    return uint16_t(b % (n + 3) - 1);
  }

 private:
  const uint8_t* d_;
  size_t n_;
  size_t pos_ = 0;
};

// Any code the server sends, a length its table allows, the input's bytes as
// the payload (zeros past the input's end).
std::string RawPacket(Input& in) {
  static const std::vector<TGSCodeInfo> received = [] {
    std::vector<TGSCodeInfo> r;
    for (const TGSCodeInfo& c : GSCodeTable())
      if (c.Received) r.push_back(c);
    return r;
  }();
  const TGSCodeInfo& c = received[in.Byte() % received.size()];
  size_t length = c.MaxLength;
  if (c.MinLength != c.MaxLength) length = kGSHeaderSize + (in.Byte() | in.Byte() << 8) % (c.MaxLength - kGSHeaderSize + 1);
  std::string p(length, '\0');
  PutU16(reinterpret_cast<uint8_t*>(p.data()), c.Code);
  PutU16(reinterpret_cast<uint8_t*>(p.data()) + 2, uint16_t(length));
  for (size_t i = 4; i < length && in.More(); ++i) p[i] = char(in.Byte());
  return p;
}

std::string Packet(Input& in, int n) {
  static const uint16_t kStates[] = {10, 110, 120, 140, 150, 190, 0, 65535};
  const uint8_t kind = in.Byte();
  if (kind >= 250) return RawPacket(in);
  switch (kind % 17) {
    case 0: {
      TGSUserInfo u;
      u.Code = GS_USER_IN;
      u.UserIndex = in.Index(n);
      u.Level = in.Byte();
      u.PlayState = in.Byte();
      u.InviteFlag = in.Byte();
      u.UserId = "id" + std::to_string(in.Byte() % 8);
      u.NickName = "nick";
      return u.Encode();
    }
    case 1:
    case 2:
      return TGSPair{GS_USER_MOVE, in.Index(n), in.Index(n)}.Encode();
    case 3:
      return TGSHeader{GS_USER_OUT, 6, in.Index(n)}.Encode();
    case 4:
    case 5:
    case 6: {
      static const uint16_t kCodes[] = {GS_ROOM_OPENED, GS_ROOM_TITLE, GS_ROOM_ENTRY};
      TGSRoomInfo r;
      r.Code = kCodes[in.Byte() % 3];
      r.Room = in.Index(n);
      r.State = kStates[in.Byte() % 8];
      r.Player1 = int16_t(in.Index(n));
      r.Player2 = int16_t(in.Index(n));
      r.Owner = int16_t(in.Index(n));
      r.Members = int8_t(in.Byte());
      r.Title = "t";
      return r.Encode();
    }
    case 7:
      return TGSHeader{GS_ROOMS_BEGIN, 6, 0}.Encode();
    case 8:
      return TGSHeader{GS_ROOMS_END, 6, 0}.Encode();
    case 9: {
      TGSRoomMembers m;
      m.Room = in.Index(n);
      int k = in.Byte() % 6;
      for (int i = 0; i < k; ++i) {
        TGSMemberEntry e;
        e.UserIndex = in.Index(n);
        e.PlayState = in.Byte();
        e.UserId = "m" + std::to_string(i);
        m.Entries.push_back(e);
      }
      std::string p = m.Encode();
      // A count that claims more than the packet holds, or a packet cut short.
      if (in.Byte() % 4 == 0) p[6] = char(in.Byte());
      if (in.Byte() % 4 == 0 && p.size() > 6) {
        p.resize(6 + in.Byte() % (p.size() - 5));
        PutU16(reinterpret_cast<uint8_t*>(p.data()) + 2, uint16_t(p.size()));
      }
      return p;
    }
    case 10: {
      TGSProfile p;
      p.UserIndex = in.Index(n);
      p.Level = in.Byte();
      return p.Encode();
    }
    case 11: {
      TGSInviteFlag f;
      f.UserIndex = in.Index(n);
      f.InviteFlag = in.Byte();
      return f.Encode();
    }
    case 12: {
      TGSPairRoom r;
      r.Room = in.Index(n);
      r.UserA = in.Index(n);
      r.UserB = in.Index(n);
      r.Title = "pair";
      return r.Encode();
    }
    case 13:
      return TGSPair{GS_GAME_START, in.Index(n), in.Index(n)}.Encode();
    case 14: {
      static const uint16_t kCodes[] = {GS_GAME_END, GS_REVIEW_START, GS_REVIEW_END};
      return TGSHeader{kCodes[in.Byte() % 3], 6, in.Index(n)}.Encode();
    }
    case 15:
      // Another login reply on the same connection keeps the model.
      return TGSLoginOk{in.Index(n), 1, uint16_t(1 + in.Byte() % 40), 0}.Encode();
    default: {
      // Bounded packets too short for their fields.
      static const uint16_t kCodes[] = {GS_USER_MSG, GS_ROOM_MEMBERS};
      std::string p = TGSHeader{kCodes[in.Byte() % 2], 6, 0}.Encode();
      int extra = in.Byte() % 6;
      p.append(size_t(extra), char(in.Byte()));
      PutU16(reinterpret_cast<uint8_t*>(p.data()) + 2, uint16_t(p.size()));
      return p;
    }
  }
}

void Check() {
  if (!LobbyManager) return;
  const std::string fault = ChainFault(*LobbyManager);
  if (fault.empty()) return;
  std::fprintf(stderr, "model unsound: %s\n", fault.c_str());
  std::abort();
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
  if (size == 0) {
    FuzzSettle();
    return 0;
  }
  Input in(data, size);
  const int n = 1 + in.Byte() % 40;
  std::string stream = TGSLoginOk{0, 1, uint16_t(n), 0}.Encode();
  while (in.More() && stream.size() < 65536) stream += Packet(in, n);
  // Reads of 1 to 300 bytes, cut anywhere.
  size_t pos = 0, cut = 1 + size % 300;
  while (pos < stream.size()) {
    size_t k = std::min(cut, stream.size() - pos);
    form->FeedGameBytes(reinterpret_cast<const uint8_t*>(stream.data()) + pos, k);
    pos += k;
    Check();
  }
  Check();
  FuzzSettle();
  return 0;
}
