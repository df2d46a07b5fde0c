#include "gamechannel/packetq.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/codes.h"

namespace bax {
namespace {

struct Sent {
  int64_t at;
  std::string line;
};
struct Got {
  int64_t at;
  int sender;
  std::string packet;
};

// A queue on a fake clock whose lines and deliveries are recorded.
struct Fixture {
  platform::ScopedFakeClock clock{1'000'000};
  int next_key = 0;
  TPacketQ q{[this](int) { return next_key; }};
  std::vector<Sent> sent;
  std::vector<Got> got;
  Fixture() {
    q.OnSend = [this](const std::string& l) { sent.push_back({clock->Elapsed(), l}); };
    q.OnReceive = [this](int s, const std::string& p) { got.push_back({clock->Elapsed(), s, p}); };
  }
  void Frame(const std::string& body, int sender) { Line("Kim [5K] : >O<" + body + ">E<", sender); }
  void Line(const std::string& line, int sender) {
    size_t o, e;
    if (FindPacketFrame(line, o, e)) q.Receive(o, e, line, sender);
  }
};

std::string Packet(size_t total, size_t leadAt = 0) {
  std::string p = "XAABCDEFGPM";
  while (p.size() < total) p += char('a' + p.size() % 26);
  if (leadAt) {
    p[leadAt - 1] = char(0xB0);
    p[leadAt] = char(0xA1);
  }
  return p;
}

std::string Body(const std::string& frame) { return frame.substr(3, frame.size() - 6); }

// Lengths are of the wire body: the packet and its two key letters.
TEST(PacketQTest, PostsGoOutWholeOrInPiecesOnePerTick) {
  struct Case {
    size_t body;
    size_t leadAt;  // 1-based position in the body of a two-byte character's lead byte
    std::vector<std::pair<std::string, size_t>> lines;  // piece number and slice length
  } cases[] = {
      {700, 0, {{"", 700}}},
      {701, 0, {{"AB", 650}, {"DW", 51}}},
      {1400, 0, {{"AB", 650}, {"AC", 650}, {"DW", 100}}},
      {1400, 650, {{"AB", 651}, {"AC", 650}, {"DW", 99}}},
      {1301, 0, {{"AB", 650}, {"AC", 650}, {"DW", 1}}},
      {1301, 1300, {{"AB", 650}, {"DW", 651}}},  // a last 651 only to keep a character whole
  };
  for (const auto& c : cases) {
    Fixture f;
    // The body is the packet with the key after its first two letters.
    std::string p = Packet(c.body - 2, c.leadAt ? c.leadAt - 2 : 0);
    ASSERT_TRUE(f.q.Post(p));
    f.clock->Advance(2000);
    ASSERT_EQ(f.sent.size(), c.lines.size()) << c.body;
    std::string whole;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      std::string b = Body(f.sent[i].line);
      EXPECT_EQ(f.sent[i].at, int64_t(200 * (i + 1))) << c.body << " line " << i;
      if (c.lines[i].first.empty()) {
        EXPECT_EQ(b.size(), c.lines[i].second);
        whole = b;
      } else {
        EXPECT_EQ(b.substr(0, 2), c.lines[i].first) << c.body;
        EXPECT_EQ(b.size() - 7, c.lines[i].second) << c.body << " line " << i;
        whole += b.substr(7);
      }
    }
    EXPECT_EQ(whole.size(), c.body);
    EXPECT_FALSE(f.q.SendTimer().Enabled());
  }
}

TEST(PacketQTest, ScrambleFixedVectorAndRoundTrip) {
  Fixture a, b;
  a.next_key = 0;  // key "AA"
  ASSERT_TRUE(a.q.Post("XAABCDEFGPMxyz"));
  a.clock->Advance(200);
  ASSERT_EQ(a.sent.size(), 1u);
  // (key xor letter) + 65, key letter "A" for both halves.
  EXPECT_EQ(a.sent[0].line, ">O<XAAAADCFEHGPMxyz>E<");

  for (int key : {0, 27, 674}) {
    Fixture s, r;
    s.next_key = key;
    std::string p = Packet(1500, 800);
    ASSERT_TRUE(s.q.Post(p));
    s.clock->Advance(1000);
    for (const auto& l : s.sent) r.Line("Lee [1D] : " + l.line, 42);
    r.clock->Advance(200);
    ASSERT_EQ(r.got.size(), 1u) << key;
    std::string k = IntToCode2(key);
    EXPECT_EQ(r.got[0].packet, p.substr(0, 2) + k + p.substr(2));
    EXPECT_EQ(r.got[0].sender, 42);
    // The header letters never travel plain.
    EXPECT_EQ(s.sent[0].line.find("ABCDEF"), std::string::npos);
  }
}

TEST(PacketQTest, OwnEchoesAreDropped) {
  Fixture f;
  ASSERT_TRUE(f.q.Post(Packet(30)));
  ASSERT_TRUE(f.q.Post(Packet(900)));
  f.clock->Advance(1000);
  ASSERT_EQ(f.sent.size(), 3u);
  for (const auto& l : f.sent) f.Line(l.line, 1);
  f.clock->Advance(1000);
  EXPECT_TRUE(f.got.empty());
}

// Pieces "AB", "AC", "DW" of one packet in the order given.
std::vector<std::string> Pieces(int key, size_t size = 1500) {
  Fixture s;
  s.next_key = key;
  s.q.Post(Packet(size));
  s.clock->Advance(1000);
  std::vector<std::string> out;
  for (const auto& l : s.sent) out.push_back(Body(l.line));
  return out;
}

TEST(PacketQTest, ReassemblyGapsSendersAndSlotAge) {
  auto p1 = Pieces(5);
  auto p2 = Pieces(9, 1501);  // another packet: the same one again would be a repeat
  ASSERT_EQ(p1.size(), 3u);
  {  // A missing middle piece noticed by the next middle piece frees the slot.
    Fixture f;
    auto p = Pieces(5, 2100);  // AB AC AD DW
    ASSERT_EQ(p.size(), 4u);
    f.Frame(p[0], 3);
    f.Frame(p[2], 3);
    f.Frame(p[3], 3);
    f.clock->Advance(1000);
    EXPECT_TRUE(f.got.empty());
  }
  {  // A lost middle piece followed by the last: delivered without it.
    Fixture f;
    f.Frame(p1[0], 3);
    f.Frame(p1[2], 3);
    f.clock->Advance(200);
    ASSERT_EQ(f.got.size(), 1u);
    EXPECT_EQ(f.got[0].packet.size(), 1502u - 650);
  }
  {  // Interleaved packets with different headers, and one header from two senders.
    Fixture f;
    f.Frame(p1[0], 3);
    f.Frame(p2[0], 3);
    f.Frame(p1[0], 4);
    f.Frame(p1[1], 3);
    f.Frame(p2[1], 3);
    f.Frame(p1[1], 4);
    f.Frame(p2[2], 3);
    f.Frame(p1[2], 4);
    f.Frame(p1[2], 3);
    f.clock->Advance(1000);
    ASSERT_EQ(f.got.size(), 3u);
    EXPECT_EQ(f.got[0].sender, 3);
    EXPECT_EQ(f.got[1].sender, 4);
    EXPECT_EQ(f.got[2].sender, 3);
    EXPECT_EQ(f.got[0].packet.size(), 1503u);  // the second packet was complete first
    EXPECT_EQ(f.got[1].packet.size(), 1502u);
    EXPECT_EQ(f.got[2].packet.size(), 1502u);
    EXPECT_EQ(f.got[0].packet.substr(2, 2), "AJ");  // key 9
    EXPECT_EQ(f.got[1].packet.substr(2, 2), "AF");  // key 5
  }
  {  // A piece from another sender never completes someone else's packet.
    Fixture f;
    f.Frame(p1[0], 3);
    f.Frame(p1[1], 8);
    f.Frame(p1[2], 8);
    f.clock->Advance(1000);
    EXPECT_TRUE(f.got.empty());
  }
  for (int64_t idle : {30'000, 30'999, 31'000}) {
    Fixture f;
    f.Frame(p1[0], 3);
    f.Frame(p1[1], 3);
    f.clock->Advance(idle);
    f.Frame(p2[0], 3);  // any frame frees stale slots
    f.Frame(p1[2], 3);
    f.clock->Advance(200);
    EXPECT_EQ(f.got.size(), idle < 31'000 ? 1u : 0u) << idle;
  }
  {  // Two pieces in one millisecond stay in one slot.
    Fixture f;
    for (const auto& b : p1) f.Frame(b, 3);
    f.clock->Advance(200);
    EXPECT_EQ(f.got.size(), 1u);
  }
}

// With every reassembly slot busy and fresh, a new first piece takes a slot of
// whoever holds the most (its own sender's when it holds as many): one sender's
// flood of first pieces never pushes out another sender's packet under way.
TEST(PacketQTest, AFullSlotTableIsTakenFromTheBiggestHolder) {
  struct Step {
    int sender, key, piece;  // piece 0 first, 1 middle, 2 last
  };
  auto firsts = [](int sender, int from, int to) {
    std::vector<Step> s;
    for (int k = from; k <= to; ++k) s.push_back({sender, k, 0});
    return s;
  };
  auto rest = [](int sender, int key) { return std::vector<Step>{{sender, key, 1}, {sender, key, 2}}; };
  auto join = [](std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // Ten senders with one packet each, then an eleventh.
  std::vector<Step> ten;
  for (int s = 10; s <= 19; ++s) ten.push_back({s, s, 0});
  ten.push_back({20, 20, 0});
  for (int s = 10; s <= 20; ++s)
    for (const Step& st : rest(s, s)) ten.push_back(st);
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::set<std::pair<int, int>> delivered;  // (sender, key)
  } cases[] = {
      {"a flood after another's first piece evicts only the flooder's own",
       join({firsts(3, 1, 1), firsts(7, 100, 111), rest(3, 1), rest(7, 100), rest(7, 111)}),
       {{3, 1}, {7, 111}}},
      {"a first piece while one sender holds every slot takes its oldest",
       join({firsts(7, 100, 109), firsts(3, 1, 1), rest(3, 1), rest(7, 100), rest(7, 101)}),
       {{3, 1}, {7, 101}}},
      {"ten senders with one each: the eleventh takes the one untouched longest", ten,
       {{11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {18, 18}, {19, 19}, {20, 20}}},
  };
  std::map<int, std::vector<std::string>> pieces;
  for (const auto& c : cases)
    for (const Step& st : c.steps)
      if (!pieces.count(st.key)) pieces[st.key] = Pieces(st.key);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    for (const Step& st : c.steps) {
      f.Frame(pieces[st.key][size_t(st.piece)], st.sender);
      f.clock->Advance(10);
    }
    f.clock->Advance(5000);
    std::set<std::pair<int, int>> got;
    for (const auto& g : f.got) got.insert({g.sender, Code2ToInt(g.packet.substr(2, 2))});
    EXPECT_EQ(got, c.delivered);
  }
}

TEST(PacketQTest, MalformedFramesAreDropped) {
  Fixture f;
  const char* lines[] = {
      ">O<>E<", ">O<XA>E<", ">O<XAAAAD>E<", ">O<XAAAADCFE>E<",  // shorter than their headers
      ">E<XAAAADCFEHGPM>O<",                                     // end before start
      ">O<DWAAADC>E<", ">O<DW>E<", ">O<ACAAADCxx>E<",            // last or middle without a first
      ">O<AAAAADCxxxxx>E<",                                      // piece number 0
  };
  for (const char* l : lines) f.Line(l, 2);
  f.clock->Advance(1000);
  EXPECT_TRUE(f.got.empty());
  // A last piece that completes less than a header.
  f.Frame("ABAAADCx", 2);
  f.Frame("DWAAADC", 2);
  f.clock->Advance(1000);
  EXPECT_TRUE(f.got.empty());
  size_t o = 0, e = 0;
  EXPECT_FALSE(FindPacketFrame("a >E< b >O< c >E<", o, e));
  EXPECT_TRUE(FindPacketFrame("x>O<ab>E<", o, e));
  EXPECT_EQ(o, 1u);
  EXPECT_EQ(e, 6u);
}

TEST(PacketQTest, FullRingsAndOversizedPacketsRefuseTheNewOne) {
  Fixture f;
  for (int i = 0; i < 49; ++i) ASSERT_TRUE(f.q.Post(Packet(20 + i))) << i;
  EXPECT_FALSE(f.q.Post(Packet(90)));
  EXPECT_EQ(f.q.SendWaiting(), 49);
  f.clock->Advance(200 * 49);
  ASSERT_EQ(f.sent.size(), 49u);
  EXPECT_EQ(Body(f.sent[48].line).size(), 20u + 48 + 2);  // the 49th went out, in order

  EXPECT_FALSE(f.q.Post("XAABCDE"));  // shorter than its header
  // 99 numbered pieces and a last one is the most a packet can take.
  EXPECT_TRUE(f.q.Post(Packet(100 * 650 - 2)));
  EXPECT_FALSE(f.q.Post(Packet(100 * 650 - 1)));

  Fixture r;
  // From four senders, so that no one's share is what stops them.
  for (int i = 0; i < 60; ++i) r.Frame(Body(f.sent[i % 49].line), 5 + i % 4);
  EXPECT_EQ(r.q.DeliveryWaiting(), 49);
  r.clock->Advance(200 * 60);
  ASSERT_EQ(r.got.size(), 49u);
  EXPECT_EQ(r.got[0].packet.size(), 22u);  // the oldest were kept
}

// The wire body of a whole packet under a given key.
std::string Keyed(const std::string& packet, const std::string& key) {
  std::string b = packet.substr(0, 2) + key + packet.substr(2);
  for (size_t i = 4; i < 10; ++i) b[i] = ScrambleLetter(key[i % 2 == 0 ? 0 : 1], b[i]);
  return b;
}

// A client that stood still reads every resend of its opponent's held move at
// once, each under a new key, and the end of the game behind them: the
// resends take one place, and the end is delivered right after it.
TEST(PacketQTest, RepeatsOfAWaitingPacketTakeNoPlace) {
  Fixture f;
  const std::string move = "XAGAMOPPGPMACBFFFFCCCCCCCCCCD";
  for (int i = 0; i < 70; ++i) f.Frame(Keyed(move, IntToCode2(i * 9)), 2);
  f.Frame(Keyed("XAGAMOPPGCAAAAAAAAAAAAABBE", "QR"), 2);
  EXPECT_EQ(f.q.DeliveryWaiting(), 2);
  // The same letters from someone else are no repeat of it.
  f.Frame(Keyed(move, "ZZ"), 3);
  EXPECT_EQ(f.q.DeliveryWaiting(), 3);
  f.clock->Advance(1000);
  ASSERT_EQ(f.got.size(), 3u);
  EXPECT_EQ(f.got[1].packet.substr(4), "GAMOPPGCAAAAAAAAAAAAABBE");
  // Once delivered, the next copy is the receiver's to judge (it answers a repeat).
  f.Frame(Keyed(move, "AB"), 2);
  EXPECT_EQ(f.q.DeliveryWaiting(), 1);
}

// One sender's flood fills its share and no more; what the owner of the queue
// refuses takes no place at all, and never delays another sender's packet.
TEST(PacketQTest, OneSenderTakesItsShareAndRefusedPacketsNone) {
  Fixture f;
  f.q.Admit = [](int sender, const std::string&) { return sender != 4; };
  for (int i = 0; i < 60; ++i) f.Frame(Keyed("XAGAMEVEGPV" + std::to_string(i), "AA"), 3);
  EXPECT_EQ(f.q.DeliveryWaiting(), kDeliveryShare);
  for (int i = 0; i < 300; ++i) f.Frame(Keyed("XAGAMEVEGPM" + std::to_string(i), "AA"), 4);
  EXPECT_EQ(f.q.DeliveryWaiting(), kDeliveryShare);
  f.Frame(Keyed("XAGAMOPPGPMmove", "AA"), 2);
  EXPECT_EQ(f.q.DeliveryWaiting(), kDeliveryShare + 1);

  Fixture g;
  g.q.Admit = [](int sender, const std::string&) { return sender != 4; };
  for (int i = 0; i < 300; ++i) g.Frame(Keyed("XAGAMEVEGPM" + std::to_string(i), "AA"), 4);
  g.Frame(Keyed("XAGAMOPPGPMmove", "AA"), 2);
  g.clock->Advance(200);
  ASSERT_EQ(g.got.size(), 1u);
  EXPECT_EQ(g.got[0].sender, 2);
}

// A sender's newer position of a kind its owner names takes the place of the
// one still waiting: a follower woken after many steps lands on the last.
TEST(PacketQTest, ANewerStepTakesThePlaceOfTheWaitingOne) {
  Fixture f;
  f.q.Supersedes = [](const std::string& queued, const std::string& fresh) {
    return queued.compare(4, 9, "XXXXXXGBS") == 0 && fresh.compare(4, 9, "XXXXXXGBS") == 0;
  };
  f.Frame(Keyed("XAXXXXXXGBPrec\\#join", "AB"), 3);
  for (int i = 1; i <= 40; ++i) f.Frame(Keyed("XAXXXXXXGBSrec\\#" + IntToCode2(i), IntToCode2(i)), 3);
  f.Frame(Keyed("XAXXXXXXGBSrec\\#AZ", "CC"), 4);
  EXPECT_EQ(f.q.DeliveryWaiting(), 3);
  f.clock->Advance(1000);
  ASSERT_EQ(f.got.size(), 3u);
  EXPECT_EQ(f.got[1].packet.substr(4), "XXXXXXGBSrec\\#" + IntToCode2(40));
  EXPECT_EQ(f.got[2].sender, 4);
}

TEST(PacketQTest, DeliveryPacing) {
  {  // Two whole packets 100 ms apart: 200 and 400 ms after the second.
    Fixture f;
    f.Frame("XAAAADCFEHGPMone", 1);
    f.clock->Advance(100);
    f.Frame("XAAAADCFEHGPMtwo", 1);
    f.clock->Advance(1000);
    ASSERT_EQ(f.got.size(), 2u);
    EXPECT_EQ(f.got[0].at, 300);
    EXPECT_EQ(f.got[1].at, 500);
    EXPECT_EQ(f.got[0].packet, "XAAAABCDEFGPMone");
  }
  {  // A steady stream of frames cannot hold back a waiting packet.
    Fixture f;
    for (int i = 0; i < 20; ++i) {
      f.Frame("XAAAADCFEHGPM" + std::to_string(i), 1);
      f.clock->Advance(150);
    }
    ASSERT_FALSE(f.got.empty());
    EXPECT_LE(f.got[0].at, 600);
  }
}

}  // namespace
}  // namespace bax
