// The game server's binary packets: codes, the length table, the header check,
// every record layout and the byte-wise assembler. No Qt here, so fuzzers and
// test peers link it as it is.
//
// Every packet is a 6-byte little-endian header (code, total length, parameter)
// followed by its payload. Records are plain structs read and written field by
// field at their wire offsets; nothing relies on the compiler's struct layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bax {

// Packet codes. Those without a name are accepted and ignored on receipt.
constexpr uint16_t GS_IGNORED_11010 = 11010;
constexpr uint16_t GS_SENT_NOTICE = 11020;
constexpr uint16_t GS_IGNORED_12010 = 12010;
constexpr uint16_t GS_IGNORED_13000 = 13000;
constexpr uint16_t GS_LOGIN = 20010;
constexpr uint16_t GS_RELOGIN = 20020;
constexpr uint16_t GS_DUP_LOGIN = 20030;
constexpr uint16_t GS_KICK = 20040;
constexpr uint16_t GS_IGNORED_20050 = 20050;
constexpr uint16_t GS_CHECK_LOGIN = 20060;
constexpr uint16_t GS_CHECK_RESULT = 20070;
constexpr uint16_t GS_HELLO = 21000;
constexpr uint16_t GS_LOGOUT = 21020;
constexpr uint16_t GS_LOGIN_OK = 21030;
constexpr uint16_t GS_USER_REQUEST = 21050;
constexpr uint16_t GS_USER_IN = 22020;
constexpr uint16_t GS_USER_MOVE = 22030;
constexpr uint16_t GS_USER_MSG = 23010;
constexpr uint16_t GS_CHAT = 23020;
constexpr uint16_t GS_NOTICE = 23030;
constexpr uint16_t GS_ROOM_CREATE = 24010;
constexpr uint16_t GS_ROOM_OPENED = 24020;
constexpr uint16_t GS_ROOM_JOIN = 24030;
constexpr uint16_t GS_ROOM_TITLE = 24050;
constexpr uint16_t GS_ROOMS_BEGIN = 25010;
constexpr uint16_t GS_ROOMS_END = 25020;
constexpr uint16_t GS_ROOM_ENTRY = 25030;
constexpr uint16_t GS_ROOM_MEMBERS = 25040;
constexpr uint16_t GS_PROFILE = 26010;
constexpr uint16_t GS_INVITE_FLAG = 26020;
constexpr uint16_t GS_IGNORED_26030 = 26030;
constexpr uint16_t GS_IGNORED_27010 = 27010;
constexpr uint16_t GS_INVITE_GAME = 31010;
constexpr uint16_t GS_INVITE_ROOM = 31020;
constexpr uint16_t GS_ACCEPT_GAME = 31110;
constexpr uint16_t GS_ACCEPT_ROOM = 31120;
constexpr uint16_t GS_REFUSE_ROOM = 31130;
constexpr uint16_t GS_REFUSE_GAME = 31140;
constexpr uint16_t GS_PAIR_ROOM = 32010;
constexpr uint16_t GS_INVITE_ASK = 32020;
constexpr uint16_t GS_GAME_REQUEST = 32030;
constexpr uint16_t GS_REQUEST_CANCEL = 32040;
constexpr uint16_t GS_REQUEST_REFUSE = 32050;
constexpr uint16_t GS_GAME_END = 33040;
constexpr uint16_t GS_IGNORED_33050 = 33050;
constexpr uint16_t GS_GAME_START = 33060;
constexpr uint16_t GS_REVIEW_START = 34010;
constexpr uint16_t GS_REVIEW_END = 34020;
constexpr uint16_t GS_USER_OUT = 50000;

constexpr size_t kGSHeaderSize = 6;
// The longest packet either side may send (a user message with 2,048 bytes of text).
constexpr size_t kGSMaxPacket = 2060;
// The most text a text packet carries.
constexpr size_t kGSMaxText = 2048;
constexpr size_t kGSMaxMembers = 50;
constexpr size_t kGSMemberEntrySize = 34;

// One code of the length table. A fixed code has MinLength == MaxLength. A
// bounded one is sent with MinLength..MaxLength and received with anything from
// the header's 6 bytes up to MaxLength.
struct TGSCodeInfo {
  uint16_t Code;
  uint16_t MinLength;
  uint16_t MaxLength;
  bool Received;  // the server sends it
  bool Sent;      // the client sends it
};

// The whole table, in code order.
const std::vector<TGSCodeInfo>& GSCodeTable();
// The entry of a code, or nullptr.
const TGSCodeInfo* FindGSCode(uint16_t code);

// Little-endian field access at an offset.
inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int32_t GetI32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void PutI32(uint8_t* p, int32_t v) {
  uint32_t u = uint32_t(v);
  p[0] = uint8_t(u);
  p[1] = uint8_t(u >> 8);
  p[2] = uint8_t(u >> 16);
  p[3] = uint8_t(u >> 24);
}

// Fixed-width text fields. A field is read up to its first zero byte and never
// past its width, so an ID or nickname that fills its field needs no terminator.
std::string ReadField(const uint8_t* p, size_t width);
// A field that must keep a terminator (titles, reasons): at most width - 1 bytes,
// cut before a two-byte character that would not fit.
std::string ReadZField(const uint8_t* p, size_t width);
// Zero-fills the field, then copies at most `width` bytes of text, no terminator.
void WriteField(uint8_t* p, size_t width, std::string_view text);
// Zero-fills the field, then copies the text cut to width - 1 bytes (whole characters).
void WriteZField(uint8_t* p, size_t width, std::string_view text);

struct TGSHeader {
  uint16_t Code = 0;
  uint16_t Length = 0;
  uint16_t Param = 0;

  static TGSHeader Read(const uint8_t* p) { return {GetU16(p), GetU16(p + 2), GetU16(p + 4)}; }
  // A 6-byte packet whose parameter is its whole payload.
  std::string Encode() const;
};

// True when the code is one the server sends and the length fits the table.
bool CheckPacketHeader(const TGSHeader& h);

// Records: Decode reads a packet of at least the record's size (false when shorter),
// Encode writes the whole packet with its header; bytes the record does not name are zero.

// 8-byte packets of two indexes: GS_USER_REQUEST (user, ConnNo), GS_USER_MOVE
// (user, room), GS_ROOM_JOIN (own index, room), GS_GAME_REQUEST (requester, target),
// GS_GAME_START (user A, user B).
struct TGSPair {
  static constexpr size_t kSize = 8;
  uint16_t Code = 0;
  uint16_t A = 0;
  uint16_t B = 0;
  static bool Decode(const uint8_t* p, size_t n, TGSPair& out);
  std::string Encode() const;
};

// GS_LOGIN, GS_RELOGIN, GS_CHECK_LOGIN (sent) and GS_USER_IN (received).
struct TGSUserInfo {
  static constexpr size_t kSize = 38;
  uint16_t Code = GS_LOGIN;
  uint8_t InviteFlag = 20;  // 20 accepts invitations, 10 refuses them
  uint8_t RecordFlag = 10;  // 10 statistics public, 30 not
  uint8_t Level = 0;
  uint8_t PlayState = 0;
  uint16_t UserIndex = 0;
  uint16_t ConnNo = 0;
  std::string UserId;    // 8-byte field
  std::string NickName;  // 10-byte field
  // Of the local user's nickname a login sends no more than this (other users'
  // arrive with up to 10 bytes); the dialogs that take it take no more either.
  static constexpr size_t kLoginNickBytes = 8;
  static bool Decode(const uint8_t* p, size_t n, TGSUserInfo& out);
  std::string Encode() const;
};

// GS_LOGIN_OK.
struct TGSLoginOk {
  static constexpr size_t kSize = 12;
  uint16_t OwnIndex = 0;
  uint16_t OwnConnNo = 0;
  uint16_t Capacity = 0;
  uint16_t Extra = 0;
  static bool Decode(const uint8_t* p, size_t n, TGSLoginOk& out);
  std::string Encode() const;
};

// GS_USER_MSG: length = 12 + text length; the zero byte after the text is counted.
struct TGSUserMsg {
  static constexpr size_t kFixed = 12;
  uint16_t Target = 0;
  uint16_t TargetConnNo = 0;
  uint16_t Sender = 0;
  uint8_t Kind = 1;  // 1 a memo, 0 a control message
  std::string Text;
  // The packet's last byte counts as zero; the text runs from offset 11 to the first zero.
  static bool Decode(const uint8_t* p, size_t n, TGSUserMsg& out);
  // The text is cut to the largest the table allows (whole characters).
  std::string Encode() const;
};

// GS_CHAT and GS_NOTICE: length = 6 + text length, no terminator.
struct TGSText {
  static constexpr size_t kFixed = 6;
  uint16_t Code = GS_CHAT;
  uint16_t Sender = 0;
  std::string Text;
  // The text runs from offset 6 to the packet's end or its first zero byte.
  static bool Decode(const uint8_t* p, size_t n, TGSText& out);
  std::string Encode() const;
};

// GS_ROOM_CREATE, GS_ROOM_OPENED, GS_ROOM_TITLE, GS_ROOM_ENTRY.
struct TGSRoomInfo {
  static constexpr size_t kSize = 60;
  uint16_t Code = GS_ROOM_CREATE;
  uint16_t Room = 0;
  uint16_t State = 10;
  int32_t Player1 = -1;
  int32_t Player2 = -1;
  int32_t Reserved = -1;  // offset 16: the client sends -1 and never reads it
  int32_t Owner = -1;
  int32_t Members = 0;
  std::string Title;  // 32-byte field, at most 31 bytes and a zero
  static bool Decode(const uint8_t* p, size_t n, TGSRoomInfo& out);
  std::string Encode() const;
};

struct TGSMemberEntry {
  uint8_t InviteFlag = 0;
  uint8_t RecordFlag = 0;
  uint8_t Level = 0;
  uint8_t PlayState = 0;
  uint16_t UserIndex = 0;
  uint16_t ConnNo = 0;
  std::string UserId;    // 8-byte field
  std::string NickName;  // 10-byte field
  void Read(const uint8_t* p);
  void Write(uint8_t* p) const;
};

// GS_ROOM_MEMBERS: room, count, then 34-byte entries from offset 8.
struct TGSRoomMembers {
  static constexpr size_t kFixed = 8;
  uint16_t Room = 0;
  uint16_t Count = 0;  // as the packet says
  // The entries the packet really holds: never more than Count, than fit in
  // the packet, or than 50.
  std::vector<TGSMemberEntry> Entries;
  static bool Decode(const uint8_t* p, size_t n, TGSRoomMembers& out);
  // Count is written as Entries.size(); at most 50 entries are written.
  std::string Encode() const;
};

// GS_PROFILE.
struct TGSProfile {
  static constexpr size_t kSize = 14;
  uint16_t UserIndex = 0;
  uint16_t ConnNo = 0;
  uint8_t InviteFlag = 20;
  uint8_t RecordFlag = 10;
  uint8_t Level = 0;
  static bool Decode(const uint8_t* p, size_t n, TGSProfile& out);
  std::string Encode() const;
};

// GS_INVITE_FLAG: user index at 4, invite byte at 8.
struct TGSInviteFlag {
  static constexpr size_t kSize = 10;
  uint16_t UserIndex = 0;
  uint8_t InviteFlag = 0;
  static bool Decode(const uint8_t* p, size_t n, TGSInviteFlag& out);
  std::string Encode() const;
};

// GS_INVITE_GAME, GS_INVITE_ROOM, GS_ACCEPT_GAME, GS_ACCEPT_ROOM.
struct TGSInvite {
  static constexpr size_t kSize = 14;
  uint16_t Code = GS_INVITE_GAME;
  uint16_t InviterIndex = 0;
  uint16_t InviterConnNo = 0;
  uint16_t InviteeIndex = 0;
  uint16_t InviteeConnNo = 0;
  uint16_t InviterRoom = 0;
  static bool Decode(const uint8_t* p, size_t n, TGSInvite& out);
  std::string Encode() const;
};

// GS_REFUSE_ROOM, GS_REFUSE_GAME.
struct TGSRefusal {
  static constexpr size_t kSize = 42;
  uint16_t Code = GS_REFUSE_ROOM;
  uint16_t InviteeIndex = 0;   // the refusing user
  uint16_t InviterIndex = 0;
  uint16_t InviterConnNo = 0;
  std::string Reason;  // 32-byte field: sent with at most 31 bytes and a zero, read up to 32
  // The answer to an invitation: the indexes taken from it.
  static TGSRefusal For(const TGSInvite& invitation, uint16_t code, std::string_view reason);
  static bool Decode(const uint8_t* p, size_t n, TGSRefusal& out);
  std::string Encode() const;
};

// GS_PAIR_ROOM: room, user A (owner), user B, title at 16.
struct TGSPairRoom {
  static constexpr size_t kSize = 48;
  uint16_t Room = 0;
  uint16_t UserA = 0;
  uint16_t UserB = 0;
  std::string Title;  // 32-byte field
  static bool Decode(const uint8_t* p, size_t n, TGSPairRoom& out);
  std::string Encode() const;
};

// Assembles packets from the bytes of one connection. Each call consumes bytes
// until a packet is complete, the bytes run out or a header fails the check; the
// caller drops the rest of that read after a failed header, as the client always has.
class TGSAssembler {
 public:
  enum class Result { NeedMore, Packet, BadHeader };

  // `used` gets the number of bytes consumed from data. After Packet, the packet
  // is in Packet()/PacketLength() until the next Take or Reset.
  Result Take(const uint8_t* data, size_t n, size_t& used);
  void Reset() {
    count_ = 0;
    expected_ = 0;
  }
  const uint8_t* Packet() const { return buf_; }
  size_t PacketLength() const { return packet_len_; }
  // Bytes of the packet being assembled.
  size_t Count() const { return count_; }

 private:
  uint8_t buf_[kGSMaxPacket];
  size_t count_ = 0;
  size_t expected_ = 0;  // 0 until the header is in
  size_t packet_len_ = 0;
};

}  // namespace bax
