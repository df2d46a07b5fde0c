// Records, length table and assembler, checked against the test server's own
// encoder and decoder.
#include "waitroom/gspacket.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/servers/gswire.h"

namespace bax {
namespace {

// Lets the decoders read a string's bytes as unsigned bytes; the pointer stays usable only while
// the string lives unchanged.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Each case pairs a code and an announced length with whether CheckPacketHeader accepts it. A
// fixed-length code takes exactly one length: GS_USER_IN takes 38 but not 37 or 39. A bounded code
// takes every length from the 6-byte bare header up to its bound inclusive: GS_ROOM_MEMBERS takes
// 6 to 1708, and GS_USER_MSG takes 6 to 2060.
TEST(GSHeaderCheck, LengthsOfTheTable) {
  struct Case {
    uint16_t code, length;
    bool ok;
  } cases[] = {
      {GS_USER_IN, 37, false},      {GS_USER_IN, 38, true},       {GS_USER_IN, 39, false},
      // The four bounded codes pass from a bare header up to their bound.
      {GS_ROOM_MEMBERS, 5, false},  {GS_ROOM_MEMBERS, 6, true},   {GS_ROOM_MEMBERS, 7, true},
      {GS_ROOM_MEMBERS, 8, true},   {GS_ROOM_MEMBERS, 1708, true}, {GS_ROOM_MEMBERS, 1709, false},
      {GS_USER_MSG, 0, false},      {GS_USER_MSG, 4, false},      {GS_USER_MSG, 5, false},
      {GS_USER_MSG, 6, true},       {GS_USER_MSG, 11, true},      {GS_USER_MSG, 12, true},
      {GS_USER_MSG, 2060, true},    {GS_USER_MSG, 2061, false},   {GS_NOTICE, 5, false},
      {GS_NOTICE, 6, true},         {GS_NOTICE, 2055, false},
      {GS_CHAT, 0, false},          {GS_CHAT, 5, false},          {GS_CHAT, 6, true},
      {GS_CHAT, 2054, true},        {GS_CHAT, 2055, false},       {GS_NOTICE, 2054, true},
      {GS_HELLO, 6, true},          {GS_HELLO, 0, false},         {GS_LOGIN_OK, 12, true},
      // Codes that only the client sends fail on receipt.
      {GS_LOGIN, 38, false},        {GS_ROOM_CREATE, 60, false},  {GS_ACCEPT_GAME, 14, false},
      {GS_LOGOUT, 6, false},        {GS_USER_REQUEST, 8, false},
      // Ignored codes pass with their lengths.
      {11010, 6, true},             {12010, 12, true},            {13000, 60, true},
      {20050, 6, true},             {26030, 10, true},            {27010, 16, true},
      {33050, 6, true},             {27010, 6, false},
      // Unknown codes.
      {0, 6, false},                {12345, 6, false},            {65535, 60, false},
  };
  // Only code and length vary; the header's third field stays 0. On failure the message shows the
  // pair.
  for (const Case& c : cases)
    EXPECT_EQ(CheckPacketHeader({c.code, c.length, 0}), c.ok) << c.code << " / " << c.length;
}

// Only entries marked Sent are compared, as (code, min, max) sets, so the order of either table
// does not matter here. The second loop checks order separately.
TEST(GSHeaderCheck, SendTableAgreesWithTheServers) {
  // Nesting the pairs makes std::set order by code, then minimum, then maximum.
  std::set<std::pair<uint16_t, std::pair<uint16_t, uint16_t>>> ours, theirs;
  for (const TGSCodeInfo& e : GSCodeTable())
    if (e.Sent) ours.insert({e.Code, {e.MinLength, e.MaxLength}});
  for (const testsrv::SendRule& r : testsrv::ClientSendTable()) theirs.insert({r.code, {r.min, r.max}});
  EXPECT_EQ(ours, theirs);
  // Sorted, so the lookup's binary search holds.
  for (size_t i = 1; i < GSCodeTable().size(); ++i) EXPECT_LT(GSCodeTable()[i - 1].Code, GSCodeTable()[i].Code);
}

// A user record built by the test server must decode field by field and encode back to the same
// bytes. A relogin built here must pass the server's own check and read back the same values.
TEST(GSRecords, UserInfoBothWays) {
  // The nickname is eight escaped bytes plus "12", ten bytes in all, so it fills its field.
  testsrv::User u{20, 30, 21, 190, 517, 40001, "abcdefgh", "\xB9\xD9\xB5\xCF\xB1\xE2\xBF\xEC" "12"};
  TGSUserInfo r;
  std::string wire = testsrv::UserInfo(GS_USER_IN, u);
  ASSERT_TRUE(TGSUserInfo::Decode(U(wire), wire.size(), r));
  EXPECT_EQ(r.Code, GS_USER_IN);
  EXPECT_EQ(r.InviteFlag, 20);
  EXPECT_EQ(r.RecordFlag, 30);
  EXPECT_EQ(r.Level, 21);
  EXPECT_EQ(r.PlayState, 190);
  EXPECT_EQ(r.UserIndex, 517);
  EXPECT_EQ(r.ConnNo, 40001);
  EXPECT_EQ(r.UserId, "abcdefgh");  // 8 bytes, no terminator
  EXPECT_EQ(r.NickName, u.nick);    // 10 bytes, no terminator
  // The bytes of the round trip match exactly, padding included.
  EXPECT_EQ(r.Encode(), wire);

  TGSUserInfo login;
  login.Code = GS_RELOGIN;
  login.UserIndex = 7;
  login.ConnNo = 9;
  login.Level = 30;
  login.UserId = "tester";
  login.NickName = "nick";
  std::string sent = login.Encode();
  // An empty answer from the server's check means it takes the packet.
  EXPECT_EQ(testsrv::CheckClientPacket(sent), "");
  testsrv::User back = testsrv::ReadUserInfo(sent);
  EXPECT_EQ(back.index, 7);
  EXPECT_EQ(back.connNo, 9);
  EXPECT_EQ(back.level, 30);
  EXPECT_EQ(back.id, "tester");
  EXPECT_EQ(back.nick, "nick");
}

// Encode cuts each string to its field instead of growing the record. The 17-byte id keeps 8 bytes
// and the 19-byte nickname keeps 10, so the record stays 38 bytes.
TEST(GSRecords, FieldsLongerThanTheirWidthAreCutInsideTheRecord) {
  TGSUserInfo r;
  r.UserId = "longer-than-eight";
  r.NickName = "nickname-of-fifteen";
  std::string s = r.Encode();
  ASSERT_EQ(s.size(), 38u);
  testsrv::User back = testsrv::ReadUserInfo(s);
  EXPECT_EQ(back.id, "longer-t");
  EXPECT_EQ(back.nick, "nickname-o");

  TGSRoomInfo room;
  room.Title = std::string(40, 'x');
  std::string w = room.Encode();
  // A 40-byte title is written as 31 bytes, one short of the 32-byte field, as the decoder reads
  // titles.
  ASSERT_EQ(w.size(), 60u);  // nothing written past the record
  EXPECT_EQ(testsrv::ReadRoomInfo(w).title, std::string(31, 'x'));
  EXPECT_EQ(testsrv::CheckClientPacket(w), "");
  // A cut never splits a two-byte character.
  room.Title = std::string(30, 'a') + "\xB0\xA1";
  // Thirty bytes plus one two-byte character make 32; the 31-byte cut would split the character,
  // so both of its bytes go and 30 remain.
  EXPECT_EQ(testsrv::ReadRoomInfo(room.Encode()).title, std::string(30, 'a'));
}

// The decoder bounds the title at 31 bytes even when no zero byte ends it.
TEST(GSRecords, TitleWithoutTerminatorIsReadWithABound) {
  testsrv::Room rm;
  rm.title = std::string(32, 'T');  // fills the field: no zero byte at all
  std::string wire = testsrv::RoomInfo(GS_ROOM_ENTRY, rm);
  TGSRoomInfo r;
  ASSERT_TRUE(TGSRoomInfo::Decode(U(wire), wire.size(), r));
  EXPECT_EQ(r.Title, std::string(31, 'T'));
  // Ending in a lead byte: the half character is left out.
  rm.title = std::string(30, 'T') + "\xB0\xA1";
  wire = testsrv::RoomInfo(GS_ROOM_ENTRY, rm);
  ASSERT_TRUE(TGSRoomInfo::Decode(U(wire), wire.size(), r));
  // The 31-byte bound falls after the lead byte of the final character, so that byte is dropped as
  // well.
  EXPECT_EQ(r.Title, std::string(30, 'T'));
}

// Every field of a room record survives a decode and an encode unchanged.
TEST(GSRecords, RoomInfoBothWays) {
  testsrv::Room rm{12, 150, 3, 4, 99, 3, 2, "\xB9\xE6 title"};
  std::string wire = testsrv::RoomInfo(GS_ROOM_OPENED, rm);
  TGSRoomInfo r;
  ASSERT_TRUE(TGSRoomInfo::Decode(U(wire), wire.size(), r));
  EXPECT_EQ(r.Code, GS_ROOM_OPENED);
  EXPECT_EQ(r.Room, 12);
  EXPECT_EQ(r.State, 150);
  EXPECT_EQ(r.Player1, 3);
  EXPECT_EQ(r.Player2, 4);
  EXPECT_EQ(r.Reserved, 99);
  EXPECT_EQ(r.Owner, 3);
  EXPECT_EQ(r.Members, 2);
  EXPECT_EQ(r.Title, rm.title);
  EXPECT_EQ(r.Encode(), wire);

  // Fields left unset go out as -1, shown by reserved and player1 in the read-back. The fields
  // that were set arrive as given.
  TGSRoomInfo create;  // as the client makes a room
  create.State = 190;
  create.Owner = 5;
  create.Title = "go";
  std::string sent = create.Encode();
  EXPECT_EQ(testsrv::CheckClientPacket(sent), "");
  testsrv::Room back = testsrv::ReadRoomInfo(sent);
  EXPECT_EQ(back.state, 190);
  EXPECT_EQ(back.reserved, -1);
  EXPECT_EQ(back.owner, 5);
  EXPECT_EQ(back.player1, -1);
  EXPECT_EQ(back.title, "go");
}

TEST(GSRecords, TextPackets) {
  // A user message: text from 11, the packet's last byte counts as the terminator.
  std::string wire = testsrv::UserMsg(4, 44, 8, 1, "hello");
  TGSUserMsg m;
  ASSERT_TRUE(TGSUserMsg::Decode(U(wire), wire.size(), m));
  EXPECT_EQ(m.Target, 4);
  EXPECT_EQ(m.TargetConnNo, 44);
  EXPECT_EQ(m.Sender, 8);
  EXPECT_EQ(m.Kind, 1);
  EXPECT_EQ(m.Text, "hello");
  EXPECT_EQ(m.Encode(), wire);
  EXPECT_EQ(testsrv::CheckClientPacket(m.Encode()), "");
  // Without its zero byte the last text byte is lost.
  std::string bare = testsrv::Builder(GS_USER_MSG, 11).U16(8, 3).Append("abc").Done();
  // Builder appends "abc" with no zero byte, so the decoder treats the final 'c' as the
  // terminator's place and keeps "ab".
  ASSERT_TRUE(TGSUserMsg::Decode(U(bare), bare.size(), m));
  EXPECT_EQ(m.Text, "ab");

  TGSText t;
  std::string chat = testsrv::Text(GS_CHAT, 17, "a [1D] : hi");
  ASSERT_TRUE(TGSText::Decode(U(chat), chat.size(), t));
  EXPECT_EQ(t.Sender, 17);
  EXPECT_EQ(t.Text, "a [1D] : hi");
  EXPECT_EQ(t.Encode(), chat);
  EXPECT_EQ(testsrv::CheckClientPacket(t.Encode()), "");
  // A notice with empty text is the bare 6-byte header: no text bytes at all, and it decodes to
  // "".
  std::string empty = testsrv::Text(GS_NOTICE, 2, "");
  ASSERT_EQ(empty.size(), 6u);
  ASSERT_TRUE(TGSText::Decode(U(empty), empty.size(), t));
  EXPECT_EQ(t.Code, GS_NOTICE);
  EXPECT_EQ(t.Text, "");
  // The text ends at its first zero byte, even though more bytes follow.
  std::string zero = testsrv::Text(GS_CHAT, 2, std::string("ab\0cd", 5));
  ASSERT_TRUE(TGSText::Decode(U(zero), zero.size(), t));
  EXPECT_EQ(t.Text, "ab");

  // The longest text fits the table; a longer one is cut to it.
  t.Text = std::string(3000, 'z');
  // Encoding cuts the text so the packet lands exactly on its code's bound: 2054 for chat, 2060
  // for a user message. The server's check still accepts both.
  std::string big = t.Encode();
  EXPECT_EQ(big.size(), 2054u);
  EXPECT_EQ(testsrv::CheckClientPacket(big), "");
  m.Text = std::string(3000, 'z');
  EXPECT_EQ(m.Encode().size(), 2060u);
  EXPECT_EQ(testsrv::CheckClientPacket(m.Encode()), "");
}

// A member list is an 8-byte head and 34 bytes per entry. Three entries make 8 + 3*34 = 110 bytes,
// and fifty make 1708, the table's bound.
TEST(GSRecords, RoomMembers) {
  std::vector<testsrv::User> users;
  for (int i = 0; i < 3; ++i)
    users.push_back({uint8_t(10 + i), 30, uint8_t(i), 10, uint16_t(100 + i), uint16_t(7 + i),
                     "user" + std::to_string(i), "12345678AB"});
  std::string wire = testsrv::RoomMembers(5, users);
  EXPECT_EQ(wire.size(), 8u + 3 * 34);
  TGSRoomMembers r;
  ASSERT_TRUE(TGSRoomMembers::Decode(U(wire), wire.size(), r));
  EXPECT_EQ(r.Room, 5);
  ASSERT_EQ(r.Entries.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.Entries[i].InviteFlag, 10 + i);
    EXPECT_EQ(r.Entries[i].RecordFlag, 30);
    EXPECT_EQ(r.Entries[i].Level, i);
    EXPECT_EQ(r.Entries[i].UserIndex, 100 + i);
    EXPECT_EQ(r.Entries[i].ConnNo, 7 + i);
    EXPECT_EQ(r.Entries[i].UserId, "user" + std::to_string(i));
    EXPECT_EQ(r.Entries[i].NickName, "12345678AB");
  }
  EXPECT_EQ(r.Encode(), wire);

  // A count beyond what the packet holds reads only the entries present.
  std::string lying = wire;
  // Byte 6 holds the entry count. Decode keeps the announced 200 in Count but builds Entries only
  // from the three whole entries the buffer holds.
  lying[6] = char(200);
  ASSERT_TRUE(TGSRoomMembers::Decode(U(lying), lying.size(), r));
  EXPECT_EQ(r.Count, 200);
  EXPECT_EQ(r.Entries.size(), 3u);
  // An empty list.
  std::string none = testsrv::RoomMembers(9, {});
  ASSERT_TRUE(TGSRoomMembers::Decode(U(none), none.size(), r));
  EXPECT_TRUE(r.Entries.empty());
  // Never more than 50 entries, even in a longer buffer.
  std::vector<testsrv::User> many(60);
  // Sixty entries make 8 + 60*34 = 2048 bytes, more than the bound. Decode still stops at 50
  // entries.
  std::string huge = testsrv::RoomMembers(1, many);
  ASSERT_TRUE(TGSRoomMembers::Decode(U(huge), huge.size(), r));
  EXPECT_EQ(r.Entries.size(), 50u);
}

// Each small record decodes field by field and encodes back to the server's exact bytes.
TEST(GSRecords, SmallRecords) {
  TGSLoginOk ok;
  std::string w = testsrv::LoginOk(12, 345, 600);
  ASSERT_TRUE(TGSLoginOk::Decode(U(w), w.size(), ok));
  EXPECT_EQ(ok.OwnIndex, 12);
  EXPECT_EQ(ok.OwnConnNo, 345);
  EXPECT_EQ(ok.Capacity, 600);
  EXPECT_EQ(ok.Encode(), w);

  TGSProfile pr;
  w = testsrv::Profile(3, 4, 10, 30, 25);
  ASSERT_TRUE(TGSProfile::Decode(U(w), w.size(), pr));
  EXPECT_EQ(pr.UserIndex, 3);
  EXPECT_EQ(pr.ConnNo, 4);
  EXPECT_EQ(pr.InviteFlag, 10);
  EXPECT_EQ(pr.RecordFlag, 30);
  EXPECT_EQ(pr.Level, 25);
  EXPECT_EQ(pr.Encode(), w);
  EXPECT_EQ(testsrv::CheckClientPacket(w), "");

  TGSInviteFlag fl;
  w = testsrv::InviteFlag(77, 10);
  ASSERT_TRUE(TGSInviteFlag::Decode(U(w), w.size(), fl));
  EXPECT_EQ(fl.UserIndex, 77);
  EXPECT_EQ(fl.InviteFlag, 10);
  EXPECT_EQ(fl.Encode(), w);

  TGSInvite inv;
  w = testsrv::Invite(GS_INVITE_ROOM, 1, 2, 3, 4, 5);
  ASSERT_TRUE(TGSInvite::Decode(U(w), w.size(), inv));
  EXPECT_EQ(inv.Code, GS_INVITE_ROOM);
  EXPECT_EQ(inv.InviterIndex, 1);
  EXPECT_EQ(inv.InviterConnNo, 2);
  EXPECT_EQ(inv.InviteeIndex, 3);
  EXPECT_EQ(inv.InviteeConnNo, 4);
  EXPECT_EQ(inv.InviterRoom, 5);
  EXPECT_EQ(inv.Encode(), w);

  // The refusal takes its indexes from the invitation.
  TGSRefusal ref = TGSRefusal::For(inv, GS_REFUSE_ROOM, "busy");
  std::string sent = ref.Encode();
  // The expected packet carries 3, 1 and 2: the invitation's invitee index, inviter index and
  // inviter connection number.
  EXPECT_EQ(sent, testsrv::Refusal(GS_REFUSE_ROOM, 3, 1, 2, "busy"));
  EXPECT_EQ(testsrv::CheckClientPacket(sent), "");
  TGSRefusal back;
  ASSERT_TRUE(TGSRefusal::Decode(U(sent), sent.size(), back));
  EXPECT_EQ(back.Reason, "busy");
  // A reason that fills its field is read whole; one cut before a lead byte
  // keeps its characters whole.
  std::string full = testsrv::Refusal(GS_REFUSE_GAME, 3, 1, 2, std::string(32, 'r'));
  ASSERT_TRUE(TGSRefusal::Decode(U(full), full.size(), back));
  // Unlike a room title, which is read to 31 bytes, a reason filling all 32 bytes of its field is
  // read whole.
  EXPECT_EQ(back.Reason, std::string(32, 'r'));
  // Thirty-one 'r' bytes plus a two-byte character make 33 bytes, one over the field. The cut
  // lands after the lead byte, so the whole character goes.
  std::string halfChar = testsrv::Refusal(GS_REFUSE_GAME, 3, 1, 2, std::string(31, 'r') + "\xB0\xA1");
  ASSERT_TRUE(TGSRefusal::Decode(U(halfChar), halfChar.size(), back));
  EXPECT_EQ(back.Reason, std::string(31, 'r'));

  TGSPairRoom pair;
  w = testsrv::PairRoom(8, 9, 10, "pair");
  ASSERT_TRUE(TGSPairRoom::Decode(U(w), w.size(), pair));
  EXPECT_EQ(pair.Room, 8);
  EXPECT_EQ(pair.UserA, 9);
  EXPECT_EQ(pair.UserB, 10);
  EXPECT_EQ(pair.Title, "pair");
  EXPECT_EQ(pair.Encode(), w);

  TGSPair two;
  w = testsrv::Pair(GS_GAME_START, 600, 601);
  ASSERT_TRUE(TGSPair::Decode(U(w), w.size(), two));
  EXPECT_EQ(two.Code, GS_GAME_START);
  EXPECT_EQ(two.A, 600);
  EXPECT_EQ(two.B, 601);
  EXPECT_EQ(two.Encode(), w);
  // A bare header's third field lands where the server's Simple puts its second argument.
  EXPECT_EQ((TGSHeader{GS_LOGOUT, 6, 42}.Encode()), testsrv::Simple(GS_LOGOUT, 42));

  // Short buffers are refused, never read past.
  std::string user = testsrv::UserInfo(GS_USER_IN, {});
  TGSUserInfo ui;
  // The user record is 38 bytes. One byte short, the decode is refused before any field is read.
  EXPECT_FALSE(TGSUserInfo::Decode(U(user), 37, ui));
  TGSRoomInfo ri;
  // The same 38 bytes fall short of the 60-byte room record.
  EXPECT_FALSE(TGSRoomInfo::Decode(U(user), 38, ri));
  TGSUserMsg um;
  // Eleven bytes reach only to where a user message's text begins, leaving no byte for text or
  // terminator.
  EXPECT_FALSE(TGSUserMsg::Decode(U(user), 11, um));
}

}  // namespace
}  // namespace bax
