/*
 * Encodes and decodes the lobby's little-endian wire packets. Each packet starts with a 16-bit
 * code at offset 0 and its 16-bit total length at offset 2. Builder fills a zeroed buffer at fixed
 * offsets and stamps the length in Done; View reads the same offsets and returns 0, or stops
 * short, past the end instead of failing. The free functions build each server packet from these
 * two. ReadUserInfo and ReadRoomInfo mirror UserInfo and RoomInfo, CheckClientPacket tests one
 * client packet against ClientSendTable, and SplitStream cuts a byte stream into whole packets.
 */
#include "tests/servers/gswire.h"

#include <algorithm>

namespace testsrv {

// At least 6 bytes, so the code and length always fit. The setters write through at(), which
// throws std::out_of_range beyond the buffer; only Append grows it.
Builder::Builder(uint16_t code, size_t size) : b_(std::max<size_t>(size, 6), '\0') { U16(0, code); }

Builder& Builder::U8(size_t off, uint8_t v) {
  b_.at(off) = char(v);
  return *this;
}

Builder& Builder::U16(size_t off, uint16_t v) {
  // Low byte first: 0x1234 is stored as 0x34, 0x12.
  b_.at(off) = char(v & 0xFF);
  b_.at(off + 1) = char(v >> 8);
  return *this;
}

Builder& Builder::I32(size_t off, int32_t v) {
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) b_.at(off + i) = char((u >> (8 * i)) & 0xFF);
  return *this;
}

Builder& Builder::Text(size_t off, size_t width, std::string_view text) {
  // Cuts text to width and pads the rest with zeros, so text exactly width long leaves no
  // terminator.
  for (size_t i = 0; i < width; ++i) b_.at(off + i) = i < text.size() ? text[i] : '\0';
  return *this;
}

Builder& Builder::Append(std::string_view bytes) {
  b_.append(bytes);
  return *this;
}

std::string Builder::Done() {
  // Must come after every Append. The uint16_t cast stores the length modulo 65536.
  U16(2, uint16_t(b_.size()));
  return b_;
}

// Reading past the end yields 0, so a short packet decodes as zeros rather than failing.
uint8_t View::U8(size_t off) const { return off < p_.size() ? uint8_t(p_[off]) : 0; }
uint16_t View::U16(size_t off) const { return uint16_t(U8(off) + 256 * U8(off + 1)); }
int32_t View::I32(size_t off) const {
  return int32_t(uint32_t(U16(off)) | (uint32_t(U16(off + 2)) << 16));
}

std::string View::Text(size_t off, size_t width) const {
  std::string s;
  // Stops at the first zero byte, at width, or at the end of the packet, whichever comes first.
  for (size_t i = off; i < off + width && i < p_.size() && p_[i] != '\0'; ++i) s += p_[i];
  return s;
}

bool View::HasZero(size_t off, size_t width) const {
  for (size_t i = off; i < off + width && i < p_.size(); ++i)
    if (p_[i] == '\0') return true;
  return false;
}

std::string Simple(uint16_t code, uint16_t param) { return Builder(code, 6).U16(4, param).Done(); }
std::string Pair(uint16_t code, uint16_t a, uint16_t b) { return Builder(code, 8).U16(4, a).U16(6, b).Done(); }
std::string Hello() { return Simple(21000); }
std::string LoginOk(uint16_t index, uint16_t connNo, uint16_t capacity) {
  return Builder(21030, 12).U16(4, index).U16(6, connNo).U16(8, capacity).Done();
}

std::string UserInfo(uint16_t code, const User& u) {
  return Builder(code, 38)
      .U8(4, u.invite)
      .U8(5, u.record)
      .U8(6, u.level)
      .U8(7, u.play)
      .U16(10, u.index)
      .U16(12, u.connNo)
      .Text(20, 8, u.id)
      .Text(28, 10, u.nick)
      .Done();
}

std::string UserMsg(uint16_t target, uint16_t targetConn, uint16_t sender, uint8_t kind, std::string_view text) {
  // An 11-byte head with sender at 8 and kind at 10, then the text and one zero byte. This is the
  // form CheckClientPacket requires of code 23010.
  return Builder(23010, 11)
      .U16(4, target)
      .U16(6, targetConn)
      .U16(8, sender)
      .U8(10, kind)
      .Append(text)
      .Append(std::string_view("\0", 1))
      .Done();
}

std::string Text(uint16_t code, uint16_t sender, std::string_view text) {
  return Builder(code, 6).U16(4, sender).Append(text).Done();
}

std::string RoomInfo(uint16_t code, const Room& r) {
  return Builder(code, 60)
      .U16(4, r.room)
      .U16(6, r.state)
      .I32(8, r.player1)
      .I32(12, r.player2)
      .I32(16, r.reserved)
      .I32(20, r.owner)
      .I32(24, r.members)
      .Text(28, 32, r.title)
      .Done();
}

std::string RoomMembers(uint16_t room, const std::vector<User>& members) {
  Builder b(25040, 8);
  // The count field keeps only the low 16 bits of the member count.
  b.U16(4, room).U16(6, uint16_t(members.size()));
  for (const User& u : members) {
    // Each 34-byte entry holds the four flags at 0 to 3, the index at 6, the connection number at
    // 8, the id in 8 bytes at 16 and the nick in 10 bytes at 24. Longer ids and nicks are cut, and
    // the rest stays zero.
    std::string e(34, '\0');
    e[0] = char(u.invite);
    e[1] = char(u.record);
    e[2] = char(u.level);
    e[3] = char(u.play);
    e[6] = char(u.index & 0xFF);
    e[7] = char(u.index >> 8);
    e[8] = char(u.connNo & 0xFF);
    e[9] = char(u.connNo >> 8);
    for (size_t i = 0; i < 8 && i < u.id.size(); ++i) e[16 + i] = u.id[i];
    for (size_t i = 0; i < 10 && i < u.nick.size(); ++i) e[24 + i] = u.nick[i];
    b.Append(e);
  }
  return b.Done();
}

std::string Profile(uint16_t index, uint16_t connNo, uint8_t invite, uint8_t record, uint8_t level) {
  return Builder(26010, 14).U16(4, index).U16(6, connNo).U8(8, invite).U8(9, record).U8(10, level).Done();
}

std::string InviteFlag(uint16_t index, uint8_t invite) { return Builder(26020, 10).U16(4, index).U8(8, invite).Done(); }

std::string Invite(uint16_t code, uint16_t inviter, uint16_t inviterConn, uint16_t invitee, uint16_t inviteeConn,
                   uint16_t room) {
  return Builder(code, 14).U16(4, inviter).U16(6, inviterConn).U16(8, invitee).U16(10, inviteeConn).U16(12, room).Done();
}

std::string Refusal(uint16_t code, uint16_t invitee, uint16_t inviter, uint16_t inviterConn, std::string_view reason) {
  return Builder(code, 42).U16(4, invitee).U16(6, inviter).U16(8, inviterConn).Text(10, 32, reason).Done();
}

std::string PairRoom(uint16_t room, uint16_t a, uint16_t b, std::string_view title) {
  return Builder(32010, 48).U16(4, room).U16(6, a).U16(8, b).Text(16, 32, title).Done();
}

User ReadUserInfo(std::string_view packet) {
  View v(packet);
  User u;
  u.invite = v.U8(4);
  u.record = v.U8(5);
  u.level = v.U8(6);
  u.play = v.U8(7);
  u.index = v.U16(10);
  u.connNo = v.U16(12);
  u.id = v.Text(20, 8);
  u.nick = v.Text(28, 10);
  return u;
}

Room ReadRoomInfo(std::string_view packet) {
  View v(packet);
  Room r;
  r.room = v.U16(4);
  r.state = v.U16(6);
  r.player1 = v.I32(8);
  r.player2 = v.I32(12);
  r.reserved = v.I32(16);
  r.owner = v.I32(20);
  r.members = v.I32(24);
  r.title = v.Text(28, 32);
  return r;
}

const std::vector<SendRule>& ClientSendTable() {
  // Each rule gives a code with the smallest and largest total length it may have. Equal bounds
  // mean a fixed size; the text-carrying codes allow up to 2060 bytes, the same ceiling
  // SplitStream keeps.
  static const std::vector<SendRule> table = {
      {20010, 38, 38}, {20020, 38, 38}, {20060, 38, 38}, {21020, 6, 6},   {21050, 8, 8},
      {23010, 12, 2060}, {23020, 6, 2054}, {23030, 6, 2054}, {24010, 60, 60}, {24030, 8, 8},
      {24050, 60, 60}, {26010, 14, 14}, {31010, 14, 14}, {31020, 14, 14}, {31110, 14, 14},
      {31120, 14, 14}, {31130, 42, 42}, {31140, 42, 42}, {32030, 8, 8},   {32040, 6, 6},
      {32050, 6, 6},   {33040, 6, 6},   {33060, 8, 8},   {34010, 6, 6},   {34020, 6, 6},
  };
  return table;
}

// Returns an empty string when the packet is acceptable, otherwise a reason. The checks run in
// order: header size, known code, length field, table range, then per-code content.
std::string CheckClientPacket(std::string_view packet) {
  View v(packet);
  if (packet.size() < 6) return "shorter than a header";
  const SendRule* rule = nullptr;
  for (const SendRule& r : ClientSendTable())
    if (r.code == v.Code()) rule = &r;
  if (!rule) return "code " + std::to_string(v.Code()) + " is not one the client sends";
  // The length field must match the real size, so a packet cut short or padded is caught here.
  if (v.Length() != packet.size()) return "length field " + std::to_string(v.Length()) + " but " +
                                          std::to_string(packet.size()) + " bytes";
  if (packet.size() < rule->min || packet.size() > rule->max)
    return "length " + std::to_string(packet.size()) + " outside the table for " + std::to_string(rule->code);
  switch (rule->code) {
    case 23010:
      if (packet.back() != '\0') return "user message without its zero byte";
      // Checks the bytes from 11 up to the one before the terminator. For example, a 15-byte
      // packet checks bytes 11 to 13. The table minimum of 12 keeps size - 12 from wrapping.
      if (v.HasZero(11, packet.size() - 12)) return "user message with a zero inside its text";
      break;
    case 23020:
    case 23030:
      if (v.HasZero(6, packet.size() - 6)) return "chat text with a zero byte";
      break;
    case 24010:
    case 24050:
      // The title area, bytes 28 to 59, must hold a zero. GamePeer::CreateRoom writes only 31
      // bytes there, so byte 59 always stays zero.
      if (!v.HasZero(28, 32)) return "room title without a terminator";
      if (v.I32(16) != -1) return "room record without -1 at 16";
      break;
    case 31130:
    case 31140:
      if (!v.HasZero(10, 32)) return "refusal reason without a terminator";
      break;
    default:
      break;
  }
  return {};
}

// Moves each whole packet from the front of rest into packets and leaves a partial one in rest for
// the next call. A length below 6 or above 2060 returns false, with rest left at that packet and
// earlier packets already moved. For example, 10 bytes whose length field says 8 give one packet
// and leave 2 bytes.
bool SplitStream(std::string& rest, std::vector<std::string>& packets) {
  while (rest.size() >= 4) {
    // Four bytes are needed before the length can be read.
    size_t len = uint8_t(rest[2]) + 256 * uint8_t(rest[3]);
    if (len < 6 || len > 2060) return false;
    if (rest.size() < len) break;
    packets.push_back(rest.substr(0, len));
    rest.erase(0, len);
  }
  return true;
}

}  // namespace testsrv
