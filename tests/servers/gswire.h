// The game server's side of the packet format, written apart from the client's
// codec so that tests compare two readings of the same layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsrv {

// Builds one packet: a zero-filled body of the given size with the code at 0;
// Done() writes the length at 2.
class Builder {
 public:
  Builder(uint16_t code, size_t size);
  Builder& U8(size_t off, uint8_t v);
  Builder& U16(size_t off, uint16_t v);
  Builder& I32(size_t off, int32_t v);
  // Copies at most `width` bytes of text; the rest of the field stays zero.
  Builder& Text(size_t off, size_t width, std::string_view text);
  // Appends raw bytes at the end (variable packets).
  Builder& Append(std::string_view bytes);
  std::string Done();

 private:
  std::string b_;
};

// Reads fields of one packet; a field beyond the packet reads as zero or empty.
class View {
 public:
  explicit View(std::string_view packet) : p_(packet) {}
  size_t Size() const { return p_.size(); }
  uint16_t Code() const { return U16(0); }
  uint16_t Length() const { return U16(2); }
  uint8_t U8(size_t off) const;
  uint16_t U16(size_t off) const;
  int32_t I32(size_t off) const;
  // Up to the first zero byte, at most `width` bytes.
  std::string Text(size_t off, size_t width) const;
  bool HasZero(size_t off, size_t width) const;

 private:
  std::string_view p_;
};

// What the server sends.
std::string Simple(uint16_t code, uint16_t param = 0);  // the 6-byte packets
std::string Pair(uint16_t code, uint16_t a, uint16_t b);
std::string Hello();
std::string LoginOk(uint16_t index, uint16_t connNo, uint16_t capacity);

struct User {
  uint8_t invite = 20, record = 10, level = 0, play = 10;
  uint16_t index = 0, connNo = 0;
  std::string id, nick;
};
std::string UserInfo(uint16_t code, const User& u);
std::string UserMsg(uint16_t target, uint16_t targetConn, uint16_t sender, uint8_t kind, std::string_view text);
std::string Text(uint16_t code, uint16_t sender, std::string_view text);  // GS_CHAT, GS_NOTICE

struct Room {
  uint16_t room = 0, state = 10;
  int32_t player1 = -1, player2 = -1, reserved = -1, owner = -1, members = 0;
  std::string title;
};
std::string RoomInfo(uint16_t code, const Room& r);
std::string RoomMembers(uint16_t room, const std::vector<User>& members);
std::string Profile(uint16_t index, uint16_t connNo, uint8_t invite, uint8_t record, uint8_t level);
std::string InviteFlag(uint16_t index, uint8_t invite);
std::string Invite(uint16_t code, uint16_t inviter, uint16_t inviterConn, uint16_t invitee, uint16_t inviteeConn,
                   uint16_t room);
std::string Refusal(uint16_t code, uint16_t invitee, uint16_t inviter, uint16_t inviterConn, std::string_view reason);
std::string PairRoom(uint16_t room, uint16_t a, uint16_t b, std::string_view title);

// Decoded client packets, for checks in tests.
User ReadUserInfo(std::string_view packet);
Room ReadRoomInfo(std::string_view packet);

// Checks a packet that came from the client against what the client may send:
// the code, its exact or bounded length, the length field, and the terminators a
// layout requires. Empty when the packet is sound, else what is wrong.
std::string CheckClientPacket(std::string_view packet);
// The client's send table: the fixed length (min == max) or the bounds.
struct SendRule {
  uint16_t code;
  uint16_t min, max;
};
const std::vector<SendRule>& ClientSendTable();

// Splits a byte stream into packets by their length fields. Bytes of an unfinished
// packet stay in `rest`; a length below 6 or above 2060 is a broken stream (false).
bool SplitStream(std::string& rest, std::vector<std::string>& packets);

}  // namespace testsrv
