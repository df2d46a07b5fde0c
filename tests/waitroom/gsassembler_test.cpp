// The byte-wise assembler: packets split anywhere arrive once and in order; a bad
// header drops the rest of its read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "waitroom/gspacket.h"
#include "tests/servers/gswire.h"

namespace bax {
namespace {

// Feeds each read in turn, as the socket reader does; returns the packets.
std::vector<std::string> Collect(TGSAssembler& a, const std::vector<std::string>& reads, int* bad = nullptr) {
  std::vector<std::string> out;
  for (const std::string& r : reads) {
    const auto* p = reinterpret_cast<const uint8_t*>(r.data());
    size_t pos = 0;
    while (pos < r.size()) {
      size_t used = 0;
      auto res = a.Take(p + pos, r.size() - pos, used);
      pos += used;
      if (res == TGSAssembler::Result::BadHeader) {
        if (bad) ++*bad;
        break;
      }
      if (res == TGSAssembler::Result::Packet)
        out.emplace_back(reinterpret_cast<const char*>(a.Packet()), a.PacketLength());
    }
  }
  return out;
}

std::vector<std::string> Mixed() {
  testsrv::User u{20, 10, 5, 10, 3, 4, "someone", "nick"};
  return {
      testsrv::Hello(),
      testsrv::Text(GS_CHAT, 3, "someone [14K] : \xBE\xC8\xB3\xE7"),
      testsrv::UserInfo(GS_USER_IN, u),
      testsrv::RoomMembers(2, {u, u, u}),
      testsrv::UserMsg(1, 2, 3, 1, std::string(700, 'm')),
      testsrv::Pair(GS_GAME_START, 3, 4),
      testsrv::Simple(GS_ROOMS_END),
  };
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x;
  return s;
}

TEST(GSAssembler, SeveralPacketsInOneRead) {
  TGSAssembler a;
  auto packets = Mixed();
  EXPECT_EQ(Collect(a, {Join(packets)}), packets);
  EXPECT_EQ(a.Count(), 0u);
}

TEST(GSAssembler, SplitAtEveryByteBoundary) {
  auto packets = Mixed();
  std::string all = Join(packets);
  for (size_t k = 0; k <= all.size(); ++k) {
    TGSAssembler a;
    ASSERT_EQ(Collect(a, {all.substr(0, k), all.substr(k)}), packets) << "split at " << k;
  }
  TGSAssembler bytewise;
  std::vector<std::string> single;
  for (char c : all) single.emplace_back(1, c);
  EXPECT_EQ(Collect(bytewise, single), packets);
}

TEST(GSAssembler, ChatSplitInHeaderAndText) {
  std::string chat = testsrv::Text(GS_CHAT, 9, "split across three reads");
  TGSAssembler a;
  EXPECT_EQ(Collect(a, {chat.substr(0, 3), chat.substr(3, 12), chat.substr(15)}), std::vector<std::string>{chat});
}

TEST(GSAssembler, BadHeaderDropsTheRestOfTheRead) {
  std::string good = testsrv::Simple(GS_USER_OUT, 5);
  std::string bad_len = testsrv::Builder(GS_USER_MSG, 6).Done();
  bad_len[2] = 4;  // a user message announcing 4 bytes
  std::string cases[] = {
      bad_len,
      testsrv::Builder(GS_USER_IN, 37).Done(),          // wrong fixed length
      testsrv::Builder(12345, 6).Done(),                // unknown code
      testsrv::UserInfo(GS_LOGIN, {}),                  // a code only the client sends
      testsrv::Builder(GS_ROOM_MEMBERS, 1709).Done(),   // over the bound
  };
  for (const std::string& b : cases) {
    TGSAssembler a;
    int bad = 0;
    // The good packet behind the bad header in the same read is lost; the next
    // read starts cleanly.
    auto got = Collect(a, {good + b + good, good}, &bad);
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(got, (std::vector<std::string>{good, good}));
  }
}

TEST(GSAssembler, BadHeaderCompletedByALaterRead) {
  std::string bad = testsrv::Builder(GS_HELLO, 8).Done();
  std::string good = testsrv::Hello();
  TGSAssembler a;
  int n = 0;
  auto got = Collect(a, {bad.substr(0, 4), bad.substr(4) + good, good}, &n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(got, std::vector<std::string>{good});
}

TEST(GSAssembler, LongestPacketsFit) {
  std::string msg = testsrv::UserMsg(1, 1, 1, 1, std::string(2048, 'q'));
  ASSERT_EQ(msg.size(), kGSMaxPacket);
  std::string members = testsrv::RoomMembers(1, std::vector<testsrv::User>(50));
  ASSERT_EQ(members.size(), 1708u);
  TGSAssembler a;
  EXPECT_EQ(Collect(a, {msg + members}), (std::vector<std::string>{msg, members}));
}

}  // namespace
}  // namespace bax
