/*
 * Encodes and decodes the game-server packets: each record type reads and writes its fields at
 * fixed byte offsets after a header with the code at 0 and the total length at 2, and its text
 * fields are zero-padded byte arrays. kTable gives each code its allowed lengths and its
 * direction, and CheckPacketHeader uses it to accept a received header. TGSAssembler feeds stream
 * bytes into its buffer until a header passes that check and the announced length is complete.
 * Every Decode first rejects input shorter than its record, and every Encode starts from a zeroed
 * Blank, so bytes it does not write go out as zero.
 */
#include "waitroom/gspacket.h"

#include <algorithm>
#include <cstring>

#include "engine/cp949.h"

namespace bax {

namespace {

// code, min, max, received, sent
const std::vector<TGSCodeInfo> kTable = {
    {11010, 6, 6, true, false},
    {GS_SENT_NOTICE, 6, 6, true, false},
    {12010, 12, 12, true, false},
    {13000, 60, 60, true, false},
    {GS_LOGIN, 38, 38, false, true},
    {GS_RELOGIN, 38, 38, false, true},
    {GS_DUP_LOGIN, 6, 6, true, false},
    {GS_KICK, 6, 6, true, false},
    {20050, 6, 6, true, false},
    {GS_CHECK_LOGIN, 38, 38, false, true},
    {GS_CHECK_RESULT, 6, 6, true, false},
    {GS_HELLO, 6, 6, true, false},
    {GS_LOGOUT, 6, 6, false, true},
    {GS_LOGIN_OK, 12, 12, true, false},
    {GS_USER_REQUEST, 8, 8, false, true},
    {GS_USER_IN, 38, 38, true, false},
    {GS_USER_MOVE, 8, 8, true, false},
    // Bounded codes: the minimum is what the client sends; on receipt anything
    // from a bare header up passes (the handlers skip a packet too short for its
    // fields), so the stream stays in step.
    {GS_USER_MSG, 12, 2060, true, true},
    {GS_CHAT, 6, 2054, true, true},
    {GS_NOTICE, 6, 2054, true, true},
    {GS_ROOM_CREATE, 60, 60, false, true},
    {GS_ROOM_OPENED, 60, 60, true, false},
    {GS_ROOM_JOIN, 8, 8, false, true},
    {GS_ROOM_TITLE, 60, 60, true, true},
    {GS_ROOMS_BEGIN, 6, 6, true, false},
    {GS_ROOMS_END, 6, 6, true, false},
    {GS_ROOM_ENTRY, 60, 60, true, false},
    {GS_ROOM_MEMBERS, 8, 1708, true, false},
    {GS_PROFILE, 14, 14, true, true},
    {GS_INVITE_FLAG, 10, 10, true, false},
    {26030, 10, 10, true, false},
    {27010, 16, 16, true, false},
    {GS_INVITE_GAME, 14, 14, true, true},
    {GS_INVITE_ROOM, 14, 14, true, true},
    {GS_ACCEPT_GAME, 14, 14, false, true},
    {GS_ACCEPT_ROOM, 14, 14, false, true},
    {GS_REFUSE_ROOM, 42, 42, true, true},
    {GS_REFUSE_GAME, 42, 42, true, true},
    {GS_PAIR_ROOM, 48, 48, true, false},
    {GS_INVITE_ASK, 6, 6, true, false},
    {GS_GAME_REQUEST, 8, 8, true, true},
    {GS_REQUEST_CANCEL, 6, 6, true, true},
    {GS_REQUEST_REFUSE, 6, 6, true, true},
    {GS_GAME_END, 6, 6, true, true},
    {33050, 6, 6, true, false},
    {GS_GAME_START, 8, 8, true, true},
    {GS_REVIEW_START, 6, 6, true, true},
    {GS_REVIEW_END, 6, 6, true, true},
    {GS_USER_OUT, 6, 6, true, false},
};

// The starting point of every encoder: length zero bytes with the code at offset 0 and the length,
// cut to 16 bits, at offset 2.
std::string Blank(uint16_t code, size_t length) {
  std::string s(length, '\0');
  auto* p = reinterpret_cast<uint8_t*>(s.data());
  PutU16(p, code);
  PutU16(p + 2, uint16_t(length));
  return s;
}

uint8_t* Bytes(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }

// Bytes before the first zero, or the whole width when there is none, so a field filled to its
// last byte still reads in full.
size_t Bounded(const uint8_t* p, size_t width) {
  const void* z = std::memchr(p, 0, width);
  return z ? size_t(static_cast<const uint8_t*>(z) - p) : width;
}

}  // namespace

const std::vector<TGSCodeInfo>& GSCodeTable() { return kTable; }

// The lookup is a binary search, so kTable must stay in ascending code order; a code not in the
// table gives nullptr.
const TGSCodeInfo* FindGSCode(uint16_t code) {
  auto it = std::lower_bound(kTable.begin(), kTable.end(), code,
                             [](const TGSCodeInfo& e, uint16_t c) { return e.Code < c; });
  return it != kTable.end() && it->Code == code ? &*it : nullptr;
}

// Keeps every byte up to the first zero with no character check, so an 8-byte id that fills its
// field comes back whole.
std::string ReadField(const uint8_t* p, size_t width) {
  return std::string(reinterpret_cast<const char*>(p), Bounded(p, width));
}

// The last byte is reserved for a terminator: a 32-byte title with no zero is cut to at most 31
// bytes, dropping a lead byte whose trail would fall past that. Width 0 returns early because
// width - 1 would wrap.
std::string ReadZField(const uint8_t* p, size_t width) {
  if (width == 0) return {};
  std::string_view s(reinterpret_cast<const char*>(p), Bounded(p, width));
  return std::string(CutCp949(s, width - 1));
}

// A plain byte cut at width, with no terminator when the text fills the field; the counterpart of
// ReadField.
void WriteField(uint8_t* p, size_t width, std::string_view text) {
  std::memset(p, 0, width);
  std::memcpy(p, text.data(), std::min(width, text.size()));
}

// The cut to width - 1 leaves at least one zero byte at the end, so ReadZField reads back what was
// written.
void WriteZField(uint8_t* p, size_t width, std::string_view text) {
  std::memset(p, 0, width);
  if (width == 0) return;
  auto cut = CutCp949(text, width - 1);
  std::memcpy(p, cut.data(), cut.size());
}

// A bare header: the code, a length equal to the header size, and Param at offset 4.
std::string TGSHeader::Encode() const {
  std::string s = Blank(Code, kGSHeaderSize);
  PutU16(Bytes(s) + 4, Param);
  return s;
}

// Unknown codes and codes the client only sends fail. Bounded codes accept any length from a bare
// header to their maximum; fixed codes need the exact length. Example: GS_ROOM_ENTRY passes only
// at 60, GS_CHAT at any length from the header size to 2054.
bool CheckPacketHeader(const TGSHeader& h) {
  const TGSCodeInfo* e = FindGSCode(h.Code);
  if (!e || !e->Received) return false;
  if (e->MinLength != e->MaxLength) return h.Length >= kGSHeaderSize && h.Length <= e->MaxLength;
  return h.Length == e->MaxLength;
}

// The length at bytes 2-3 is not read; A and B sit at offsets 4 and 6.
bool TGSPair::Decode(const uint8_t* p, size_t n, TGSPair& out) {
  if (n < kSize) return false;
  out.Code = GetU16(p);
  out.A = GetU16(p + 4);
  out.B = GetU16(p + 6);
  return true;
}

std::string TGSPair::Encode() const {
  std::string s = Blank(Code, kSize);
  PutU16(Bytes(s) + 4, A);
  PutU16(Bytes(s) + 6, B);
  return s;
}

// The member-entry layout shifted by four bytes: flags at 4..7, index and connection number at 10
// and 12, id and nickname in 8- and 10-byte fields at 20 and 28.
bool TGSUserInfo::Decode(const uint8_t* p, size_t n, TGSUserInfo& out) {
  if (n < kSize) return false;
  out.Code = GetU16(p);
  out.InviteFlag = p[4];
  out.RecordFlag = p[5];
  out.Level = p[6];
  out.PlayState = p[7];
  out.UserIndex = GetU16(p + 10);
  out.ConnNo = GetU16(p + 12);
  out.UserId = ReadField(p + 20, 8);
  out.NickName = ReadField(p + 28, 10);
  return true;
}

std::string TGSUserInfo::Encode() const {
  std::string s = Blank(Code, kSize);
  uint8_t* p = Bytes(s);
  p[4] = InviteFlag;
  p[5] = RecordFlag;
  p[6] = Level;
  p[7] = PlayState;
  PutU16(p + 10, UserIndex);
  PutU16(p + 12, ConnNo);
  WriteField(p + 20, 8, UserId);
  WriteField(p + 28, 10, NickName);
  return s;
}

bool TGSLoginOk::Decode(const uint8_t* p, size_t n, TGSLoginOk& out) {
  if (n < kSize) return false;
  out.OwnIndex = GetU16(p + 4);
  out.OwnConnNo = GetU16(p + 6);
  out.Capacity = GetU16(p + 8);
  out.Extra = GetU16(p + 10);
  return true;
}

std::string TGSLoginOk::Encode() const {
  std::string s = Blank(GS_LOGIN_OK, kSize);
  uint8_t* p = Bytes(s);
  PutU16(p + 4, OwnIndex);
  PutU16(p + 6, OwnConnNo);
  PutU16(p + 8, Capacity);
  PutU16(p + 10, Extra);
  return s;
}

// Text starts at offset 11. Example: n = 20 gives avail 8, so bytes 11..18 are scanned and byte 19
// is ignored; an earlier zero ends the text sooner.
bool TGSUserMsg::Decode(const uint8_t* p, size_t n, TGSUserMsg& out) {
  if (n < kFixed) return false;
  out.Target = GetU16(p + 4);
  out.TargetConnNo = GetU16(p + 6);
  out.Sender = GetU16(p + 8);
  out.Kind = p[10];
  // The last byte stands for the terminator whatever it holds.
  size_t avail = std::min(n - 1 - 11, kGSMaxText);
  out.Text.assign(reinterpret_cast<const char*>(p + 11), Bounded(p + 11, avail));
  return true;
}

// The text is cut to kGSMaxText without splitting a two-byte character, and the packet length
// follows its size, so a short message makes a short packet.
std::string TGSUserMsg::Encode() const {
  auto text = CutCp949(Text, kGSMaxText);
  std::string s = Blank(GS_USER_MSG, kFixed + text.size());
  uint8_t* p = Bytes(s);
  PutU16(p + 4, Target);
  PutU16(p + 6, TargetConnNo);
  PutU16(p + 8, Sender);
  p[10] = Kind;
  std::memcpy(p + 11, text.data(), text.size());
  return s;
}

// Text from offset 6, at most n - kFixed and kGSMaxText bytes, ending at the first zero.
bool TGSText::Decode(const uint8_t* p, size_t n, TGSText& out) {
  if (n < kFixed) return false;
  out.Code = GetU16(p);
  out.Sender = GetU16(p + 4);
  size_t avail = std::min(n - kFixed, kGSMaxText);
  out.Text.assign(reinterpret_cast<const char*>(p + 6), Bounded(p + 6, avail));
  return true;
}

std::string TGSText::Encode() const {
  auto text = CutCp949(Text, kGSMaxText);
  std::string s = Blank(Code, kFixed + text.size());
  PutU16(Bytes(s) + 4, Sender);
  std::memcpy(Bytes(s) + 6, text.data(), text.size());
  return s;
}

// Players, owner and members are read as signed 32-bit values, so -1 survives the round trip;
// bytes 16..19 are kept in Reserved and written back as they came.
bool TGSRoomInfo::Decode(const uint8_t* p, size_t n, TGSRoomInfo& out) {
  if (n < kSize) return false;
  out.Code = GetU16(p);
  out.Room = GetU16(p + 4);
  out.State = GetU16(p + 6);
  out.Player1 = GetI32(p + 8);
  out.Player2 = GetI32(p + 12);
  out.Reserved = GetI32(p + 16);
  out.Owner = GetI32(p + 20);
  out.Members = GetI32(p + 24);
  out.Title = ReadZField(p + 28, 32);
  return true;
}

std::string TGSRoomInfo::Encode() const {
  std::string s = Blank(Code, kSize);
  uint8_t* p = Bytes(s);
  PutU16(p + 4, Room);
  PutU16(p + 6, State);
  PutI32(p + 8, Player1);
  PutI32(p + 12, Player2);
  PutI32(p + 16, Reserved);
  PutI32(p + 20, Owner);
  PutI32(p + 24, Members);
  WriteZField(p + 28, 32, Title);
  return s;
}

// Offsets are relative to the entry's start; the caller steps through entries by
// kGSMemberEntrySize.
void TGSMemberEntry::Read(const uint8_t* p) {
  InviteFlag = p[0];
  RecordFlag = p[1];
  Level = p[2];
  PlayState = p[3];
  UserIndex = GetU16(p + 6);
  ConnNo = GetU16(p + 8);
  UserId = ReadField(p + 16, 8);
  NickName = ReadField(p + 24, 10);
}

// The entry is zeroed first, so the unused bytes 4-5 and 10-15 go out as zero.
void TGSMemberEntry::Write(uint8_t* p) const {
  std::memset(p, 0, kGSMemberEntrySize);
  p[0] = InviteFlag;
  p[1] = RecordFlag;
  p[2] = Level;
  p[3] = PlayState;
  PutU16(p + 6, UserIndex);
  PutU16(p + 8, ConnNo);
  WriteField(p + 16, 8, UserId);
  WriteField(p + 24, 10, NickName);
}

bool TGSRoomMembers::Decode(const uint8_t* p, size_t n, TGSRoomMembers& out) {
  if (n < kFixed) return false;
  out.Room = GetU16(p + 4);
  out.Count = GetU16(p + 6);
  // Entries read are the least of the announced Count, the whole entries the packet holds and
  // kGSMaxMembers, so a Count larger than the payload never reads past n. Example: Count 10 with
  // room for 3 entries yields 3 entries while Count stays 10.
  size_t k = std::min({size_t(out.Count), (n - kFixed) / kGSMemberEntrySize, kGSMaxMembers});
  out.Entries.resize(k);
  for (size_t i = 0; i < k; ++i) out.Entries[i].Read(p + kFixed + i * kGSMemberEntrySize);
  return true;
}

std::string TGSRoomMembers::Encode() const {
  // The count field is written from the entries actually encoded, so a list over kGSMaxMembers is
  // cut and the length and count agree.
  size_t k = std::min(Entries.size(), kGSMaxMembers);
  std::string s = Blank(GS_ROOM_MEMBERS, kFixed + k * kGSMemberEntrySize);
  uint8_t* p = Bytes(s);
  PutU16(p + 4, Room);
  PutU16(p + 6, uint16_t(k));
  for (size_t i = 0; i < k; ++i) Entries[i].Write(p + kFixed + i * kGSMemberEntrySize);
  return s;
}

// Invite flag, record flag and level follow the index and connection number at offsets 8..10.
bool TGSProfile::Decode(const uint8_t* p, size_t n, TGSProfile& out) {
  if (n < kSize) return false;
  out.UserIndex = GetU16(p + 4);
  out.ConnNo = GetU16(p + 6);
  out.InviteFlag = p[8];
  out.RecordFlag = p[9];
  out.Level = p[10];
  return true;
}

std::string TGSProfile::Encode() const {
  std::string s = Blank(GS_PROFILE, kSize);
  uint8_t* p = Bytes(s);
  PutU16(p + 4, UserIndex);
  PutU16(p + 6, ConnNo);
  p[8] = InviteFlag;
  p[9] = RecordFlag;
  p[10] = Level;
  return s;
}

// Bytes 6-7 are skipped; the flag sits at offset 8.
bool TGSInviteFlag::Decode(const uint8_t* p, size_t n, TGSInviteFlag& out) {
  if (n < kSize) return false;
  out.UserIndex = GetU16(p + 4);
  out.InviteFlag = p[8];
  return true;
}

std::string TGSInviteFlag::Encode() const {
  std::string s = Blank(GS_INVITE_FLAG, kSize);
  PutU16(Bytes(s) + 4, UserIndex);
  Bytes(s)[8] = InviteFlag;
  return s;
}

bool TGSInvite::Decode(const uint8_t* p, size_t n, TGSInvite& out) {
  if (n < kSize) return false;
  out.Code = GetU16(p);
  out.InviterIndex = GetU16(p + 4);
  out.InviterConnNo = GetU16(p + 6);
  out.InviteeIndex = GetU16(p + 8);
  out.InviteeConnNo = GetU16(p + 10);
  out.InviterRoom = GetU16(p + 12);
  return true;
}

std::string TGSInvite::Encode() const {
  std::string s = Blank(Code, kSize);
  uint8_t* p = Bytes(s);
  PutU16(p + 4, InviterIndex);
  PutU16(p + 6, InviterConnNo);
  PutU16(p + 8, InviteeIndex);
  PutU16(p + 10, InviteeConnNo);
  PutU16(p + 12, InviterRoom);
  return s;
}

// Builds the answer to an invitation from its indices; the reason is cut to 31 bytes so it fits
// the 32-byte field with its terminator.
TGSRefusal TGSRefusal::For(const TGSInvite& invitation, uint16_t code, std::string_view reason) {
  TGSRefusal r;
  r.Code = code;
  r.InviteeIndex = invitation.InviteeIndex;
  r.InviterIndex = invitation.InviterIndex;
  r.InviterConnNo = invitation.InviterConnNo;
  r.Reason = std::string(CutCp949(reason, 31));
  return r;
}

bool TGSRefusal::Decode(const uint8_t* p, size_t n, TGSRefusal& out) {
  if (n < kSize) return false;
  out.Code = GetU16(p);
  out.InviteeIndex = GetU16(p + 4);
  out.InviterIndex = GetU16(p + 6);
  out.InviterConnNo = GetU16(p + 8);
  // The whole field may hold text: the zero byte is not counted on. A lead
  // byte left without its trail is dropped (the zero stands for what is past it).
  std::string reason = ReadField(p + 10, 32);
  out.Reason = std::string(CutCp949(reason + '\0', reason.size()));
  return true;
}

std::string TGSRefusal::Encode() const {
  std::string s = Blank(Code, kSize);
  uint8_t* p = Bytes(s);
  PutU16(p + 4, InviteeIndex);
  PutU16(p + 6, InviterIndex);
  PutU16(p + 8, InviterConnNo);
  WriteZField(p + 10, 32, Reason);
  return s;
}

// The title at 16 is read like the room title, as a 32-byte terminated field; bytes 10..15 are not
// read.
bool TGSPairRoom::Decode(const uint8_t* p, size_t n, TGSPairRoom& out) {
  if (n < kSize) return false;
  out.Room = GetU16(p + 4);
  out.UserA = GetU16(p + 6);
  out.UserB = GetU16(p + 8);
  out.Title = ReadZField(p + 16, 32);
  return true;
}

std::string TGSPairRoom::Encode() const {
  std::string s = Blank(GS_PAIR_ROOM, kSize);
  uint8_t* p = Bytes(s);
  PutU16(p + 4, Room);
  PutU16(p + 6, UserA);
  PutU16(p + 8, UserB);
  WriteZField(p + 16, 32, Title);
  return s;
}

// Consumes bytes until one packet completes or the data runs out; used reports how many were
// taken, so the caller passes the rest to the next call. Example: a 60-byte packet arriving as 4
// and then 56 bytes returns NeedMore with used 4, then Packet with used 56.
TGSAssembler::Result TGSAssembler::Take(const uint8_t* data, size_t n, size_t& used) {
  used = 0;
  while (used < n) {
    // Up to the header first, then up to the announced length.
    size_t want = (expected_ ? expected_ : kGSHeaderSize) - count_;
    size_t k = std::min(want, n - used);
    std::memcpy(buf_ + count_, data + used, k);
    count_ += k;
    used += k;
    if (!expected_ && count_ == kGSHeaderSize) {
      TGSHeader h = TGSHeader::Read(buf_);
      // A zero length would leave expected_ at 0, the marker for a header not yet read, so it is
      // refused too; on BadHeader the bytes gathered so far are dropped.
      if (!CheckPacketHeader(h) || h.Length == 0) {
        Reset();
        return Result::BadHeader;
      }
      expected_ = h.Length;
    }
    // A header-only packet completes in the same pass, since count_ already equals its length.
    if (expected_ && count_ == expected_) {
      // The finished length is recorded before Reset prepares for the next packet.
      packet_len_ = count_;
      Reset();
      return Result::Packet;
    }
  }
  return Result::NeedMore;
}

}  // namespace bax
