// Other users' texts through the dispatcher and the router: what each kind of
// text may set off, from whom, and what is only shown or dropped.
#include "lobby/windows/memoform.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

// Fixture for the router tests: the local user (index 1) sits in room 5 with bob as the opponent,
// and every game-channel handler records its call in `calls` instead of acting, so a case can
// check exactly which handler a text set off.
class RouterTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    // The local user plays bob in room 5; carol and a user nicknamed like a
    // marker watch; dave is in the waiting room; index 6 is nobody.
    LogIn({U(4, "dave")}, {{R(5, 150, 2, 3, 2, 1), {U(2, "bob", 190), U(3, "carol"), U(7, "sly")}}});
    // A nickname that is itself a marker string, so a case can check that a marker inside the
    // sender's prefix is not taken as a request.
    LobbyManager->Users[7].NickName = ">A<GRR>B<";
    // Moving index 1 into room 5 makes it the local user's own room; the cases that hinge on
    // watchers and the opponent depend on this.
    Feed(testsrv::Pair(GS_USER_MOVE, 1, 5));
    ASSERT_EQ(LobbyManager->OwnRoom, 5);
    auto& h = channel->On;
    // Always answering "black" keeps the player-side checks fixed for every case.
    h.IsBlackPlayer = [] { return true; };
    // A user handler records "name:index", for example "record:3"; a text handler below also
    // appends the whole text, for example "time:2:>M<ADAF>T<".
    auto user = [this](const char* name) { return [this, name](int u) { calls.push_back(std::string(name) + ":" + std::to_string(u)); }; };
    auto text = [this](const char* name) {
      return [this, name](int u, const std::string& t) { calls.push_back(std::string(name) + ":" + std::to_string(u) + ":" + t); };
    };
    h.SendGameToUser = user("record");
    h.SendMultiStatus = user("status");
    h.SendReviewRecord = user("reviewrecord");
    h.AnswerReviewQuery = user("reviewquery");
    h.ReceiveChunk = text("chunk");
    h.AnswerMovesRequest = text("moves?");
    h.ApplyMoves = text("moves");
    h.ApplyTimeSetting = text("time");
    h.AnswerVersion = text("version");
    h.ChatBlockOn = text("block");
    h.ChatBlockOff = text("release");
    h.JoinReview = text("join");
    h.ReceiveFrame = text("frame");
    // The login and the move above already wrote lines and sent packets; clearing them leaves only
    // what each test feeds.
    terminal.clear();
    sent.clear();
  }
  // For example Prefix("carolN") gives "carolN [15K] : ", the chat prefix the router compares with
  // the sender's nickname.
  static std::string Prefix(const std::string& nick) { return nick + " [15K] : "; }

  std::vector<std::string> calls;
};

TEST_F(RouterTest, EachMarkerFromItsSenderOnly) {
  enum Kind { Chat, Notice, Memo, Control };
  struct Case {
    const char* name;
    Kind kind;
    int sender;
    std::string text;
    std::string call;  // the handler call expected, "" for none
    bool shown;
  };
  // The header that marks a user message as a memo; the memo cases put it before "nick(id) [rank]
  // " and the body.
  const std::string memoHead = K("   ### [메모] ");
  const std::vector<Case> cases = {
      {"plain chat", Chat, 3, Prefix("carolN") + "hello", "", true},
      {"watch request from a watcher", Chat, 3, Prefix("carolN") + ">A<GRR>B<x", "record:3", false},
      {"watch request from the waiting room", Chat, 4, Prefix("daveN") + ">A<GRR>B<", "", false},
      {"another's nickname in the prefix", Chat, 3, Prefix("bobN") + ">A<GRR>B<", "", false},
      {"no prefix at all", Chat, 3, ">A<GRR>B<", "", false},
      {"from nobody present", Chat, 6, Prefix("u6N") + "hello", "", false},
      {"a marker in the nickname counts for nothing", Chat, 7, Prefix(">A<GRR>B<") + "hi", "", true},
      {"a notice is only shown", Notice, 4, ">A<GRR>B<", "", true},
      {"a memo goes to its window and sets off nothing", Memo, 3, memoHead + "carolN(carol) [5K] >A<GRR>B<", "", false},
      {"a memo naming another sender", Memo, 3, memoHead + "bobN(bob) [5K] hi", "", false},
      {"time setting from the opponent", Chat, 2, Prefix("bobN") + ">M<ADAF>T<", "time:2:>M<ADAF>T<", false},
      {"time setting from a watcher", Chat, 3, Prefix("carolN") + ">M<ADAF>T<", "", false},
      {"time setting by memo", Control, 2, ">M<ADAF>T<", "", false},
      {"chat block in its own name", Chat, 3, Prefix("carolN") + ">M<carolN>Z<", "block:3:>M<carolN>Z<", false},
      {"chat block in another's name", Chat, 3, Prefix("carolN") + ">M<bobN>Z<", "", false},
      {"release in its own name", Control, 3, ">M<carolN>R<", "release:3:>M<carolN>R<", false},
      {"version question for itself", Chat, 3, Prefix("carolN") + ">M<carol>X<", "version:3:>M<carol>X<", false},
      {"version answer aimed at another", Chat, 3, Prefix("carolN") + ">M<bob>X<", "", false},
      {"moves wanted for itself", Control, 3, ">M<AAcarol\\#>D<", "moves?:3:>M<AAcarol\\#>D<", false},
      {"moves wanted for another", Control, 3, ">M<AAbob\\#>D<", "", false},
      {"moves wanted in chat", Chat, 3, Prefix("carolN") + ">M<AAcarol\\#>D<", "", false},
      {"moves offered by someone unasked", Control, 3, ">M<ABDD\\#>B<", "", false},
      {"record part unasked", Chat, 3, Prefix("carolN") + ">C<GID\\#BB\\#xx>D<", "", false},
      {"version answer shown", Control, 3, ">M<carolN(carol)VeyBax Beta 1.8 c >Y<", "", true},
      {"version answer in chat", Chat, 3, Prefix("carolN") + ">M<x>Y<", "", false},
      {"review record for itself", Chat, 3, Prefix("carolN") + ">B<A(carol)>G<", "reviewrecord:3", false},
      {"review record for another", Chat, 3, Prefix("carolN") + ">B<A(bob)>G<", "", false},
      {"review question", Chat, 3, Prefix("carolN") + ">B<carolN(carol)>I<", "reviewquery:3", false},
      {"review question from the waiting room", Chat, 4, Prefix("daveN") + ">B<x>I<", "", false},
      {"review announced by a non-reviewer", Control, 3, ">B<\\#r.bax\\#>H<", "", false},
      {"an unknown marker of a family", Chat, 3, Prefix("carolN") + ">M<what", "", false},
      {"a frame from the opponent", Chat, 2, Prefix("bobN") + "x>O<XAbody>E<y", "frame:2:>O<XAbody>E<", false},
      {"a frame from the waiting room", Chat, 4, Prefix("daveN") + ">O<XAbody>E<", "", false},
      {"a frame by memo", Control, 2, ">O<XAbody>E<", "", false},
      {"markers inside a frame", Chat, 3, Prefix("carolN") + ">O<>A<GRR>B<>E<", "frame:3:>O<>A<GRR>B<>E<", false},
      {"a frame from oneself", Chat, 1, Prefix("meNick") + ">O<XAbody>E<", "", false},
      {"an answer without markers", Control, 3, "   ###   stats", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    terminal.clear();
    form->Answers.Clear();
    // Chat and notice go as text packets stamped with the sender; memo and control texts go as
    // user messages to index 1 under connection number 101, with the fourth argument 1 for a memo
    // and 0 otherwise.
    if (c.kind == Chat || c.kind == Notice)
      Feed(testsrv::Text(c.kind == Chat ? GS_CHAT : GS_NOTICE, uint16_t(c.sender), c.text));
    else
      Feed(testsrv::UserMsg(1, 101, uint16_t(c.sender), c.kind == Memo ? 1 : 0, c.text));
    // Exactly one call or none: a second handler firing on the same text would also fail the
    // check.
    EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
    // For carol's chat the terminal is searched for "hello" rather than for the whole text; every
    // other case looks for its full text.
    EXPECT_EQ(TerminalHas(c.kind == Chat && c.sender == 3 ? "hello" : c.text), c.shown);
  }
  // Of the two memos in the table, only the one whose header names carol as the sender set the
  // memo window: "carolN(carol) [5K] >A<GRR>B<" leaves "<-- >A<GRR>B<", and the memo naming bob
  // did not replace it.
  ASSERT_NE(form->MemoForms[0], nullptr);
  EXPECT_EQ(form->MemoForms[0]->UserIndex, 3);
  EXPECT_EQ(form->MemoForms[0]->MemoText(), "<-- >A<GRR>B<");
}

// The answer to "who takes part" is shown only under its sender's own name.
TEST_F(RouterTest, ParticipationLinesOnlyUnderTheSendersOwnName) {
  const std::string join = K("참여: ");
  const struct {
    std::string text;
    bool shown;
  } cases[] = {
      {">B<" + join + "carolN(carol)>P<", true},
      {">B<" + join + "bobN(bob)>P<", false},
      {">B<" + join + "carolN(carol) 9D>P<", false},
      {">B<" + K("마침: ") + "carolN(carol)>P<", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    terminal.clear();
    Feed(testsrv::UserMsg(1, 101, 3, 0, c.text));
    // substr(3, size - 6) drops the three-character ">B<" and ">P<", so the search is for the line
    // without its markers.
    EXPECT_EQ(TerminalHas(c.text.substr(3, c.text.size() - 6)), c.shown);
    // `calls` is not cleared in this loop, so this checks that no case, taken together, set off
    // any handler.
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(RouterTest, UserMessagesForAnotherLoginAreDropped) {
  const std::string memo = K("   ### [메모] ") + "carolN(carol) [5K] hi";
  // The same memo text is accepted further down once it carries index 1 and connection 101; only
  // those two fields differ.
  Feed(testsrv::UserMsg(1, 999, 3, 1, memo));  // an older login's connection number
  Feed(testsrv::UserMsg(2, 102, 3, 1, memo));  // meant for bob
  EXPECT_TRUE(terminal.empty());
  EXPECT_TRUE(calls.empty());
  // -1 shows that neither dropped memo bound the memo window to a user.
  EXPECT_EQ(form->MemoForms[0]->UserIndex, -1);
  Feed(testsrv::UserMsg(1, 101, 3, 1, memo));
  EXPECT_EQ(form->MemoForms[0]->MemoText(), "<-- hi");
}

// The program's end leaves no memo window open behind the closed main window.
TEST_F(RouterTest, AnOpenMemoWindowClosesWithTheProgram) {
  Feed(testsrv::UserMsg(1, 101, 3, 1, K("   ### [메모] ") + "carolN(carol) [5K] hi"));
  ASSERT_NE(form->MemoForms[0], nullptr);
  // Shown without reaching the screen, so the test can see whether the close hides it.
  form->MemoForms[0]->setAttribute(Qt::WA_DontShowOnScreen);
  form->MemoForms[0]->show();
  // Set only around the close, so the main window takes the close as the program's end.
  ExitRequested = true;
  EXPECT_TRUE(form->close());
  ExitRequested = false;
  EXPECT_FALSE(form->MemoForms[0]->isVisible());
}

TEST_F(RouterTest, AnswersGoOnlyToTheAskerAndAtMostOnceInFiveSeconds) {
  // Twenty requests 200 ms apart span 3800 ms, all inside five seconds of the first, so only the
  // first is answered.
  for (int i = 0; i < 20; ++i) {
    Feed(testsrv::Text(GS_CHAT, 3, Prefix("carolN") + ">A<GRR>B<" + std::to_string(i)));
    clock->Set(clock->NowTick() + 200);
  }
  EXPECT_EQ(calls, std::vector<std::string>{"record:3"});
  // The clock now stands 6000 ms after the first answer, past the five seconds, so carol is
  // answered again.
  clock->Set(clock->NowTick() + 2000);
  Feed(testsrv::Text(GS_CHAT, 3, Prefix("carolN") + ">A<GRR>B<"));
  // User 7's nickname is the marker, so Prefix(">A<GRR>B<") is its own correct prefix and the
  // request is valid.
  Feed(testsrv::Text(GS_CHAT, 7, Prefix(">A<GRR>B<") + ">A<GRR>B<"));  // another asker has its own allowance
  EXPECT_EQ(calls, (std::vector<std::string>{"record:3", "record:3", "record:7"}));
  // A statistics question is answered to the stamped sender whatever the text says.
  LoginInfo.totalt = 12;
  Feed(testsrv::UserMsg(1, 101, 3, 0, ">M<\\#carol\\#>P<"));
  Feed(testsrv::UserMsg(1, 101, 3, 0, ">M<\\#carol\\#>P<"));
  // Two identical statistics questions with no time between them give a single reply.
  ASSERT_EQ(sent.size(), 1u);
  testsrv::View v(sent[0]);
  EXPECT_EQ(v.Code(), GS_USER_MSG);
  // The reply goes to index 3, the sender stamped on the packet.
  EXPECT_EQ(v.U16(4), 3);
  EXPECT_EQ(v.U16(6), 103);
  EXPECT_NE(SentTexts(GS_USER_MSG)[0].find(K(":: 총 12전 ")), std::string::npos);
  // A newcomer gets the record once too, however often it comes and goes.
  calls.clear();
  // The clock does not move here, so all six moves fall within one allowance for index 4.
  for (int i = 0; i < 3; ++i) {
    Feed(testsrv::Pair(GS_USER_MOVE, 4, 5));
    Feed(testsrv::Pair(GS_USER_MOVE, 4, 0));
  }
  EXPECT_EQ(calls, std::vector<std::string>{"record:4"});
}

TEST_F(RouterTest, TheReviewerAnnouncesItsReviewWithABareName) {
  TSlotNode& room = LobbyManager->Rooms[5];
  room.State = kRoomReview;
  room.Player1 = 3;
  // From the reviewer, but a path that climbs out of its directory is refused.
  Feed(testsrv::UserMsg(1, 101, 3, 0, ">B<\\#../x.bax\\#>H<"));
  EXPECT_TRUE(calls.empty());
  // A bare name, but index 2 is not Player1 of the review room.
  Feed(testsrv::UserMsg(1, 101, 2, 0, ">B<\\#r.bax\\#>H<"));
  EXPECT_TRUE(calls.empty());
  Feed(testsrv::UserMsg(1, 101, 3, 0, ">B<\\#r.bax\\#>H<"));
  // The handler gets the bare file name, not the whole marked text.
  EXPECT_EQ(calls, std::vector<std::string>{"join:3:r.bax"});
}

TEST_F(RouterTest, ChannelFactsOpenWhatOnlyItCanJudge) {
  // Moves for a watcher and record parts need the game channel's word.
  channel->On.SenderFacts = [](int sender, std::string_view marker, const std::string&) -> uint32_t {
    if (sender == 2 && marker == ">M<>B<") return sfBlack | sfAsked;
    if (sender == 2 && marker == ">C<>D<") return sfNamedPlayer;
    return 0;
  };
  Feed(testsrv::UserMsg(1, 101, 2, 0, ">M<ABDD\\#>B<"));
  // Same text from index 3: the facts give 0, so no call is expected.
  Feed(testsrv::UserMsg(1, 101, 3, 0, ">M<ABDD\\#>B<"));
  Feed(testsrv::Text(GS_CHAT, 2, Prefix("bobN") + ">C<GID\\#BB\\#xx>D<"));
  EXPECT_EQ(calls, (std::vector<std::string>{"moves:2:>M<ABDD\\#>B<", "chunk:2:>C<GID\\#BB\\#xx>D<"}));
}

TEST_F(RouterTest, GamePacketsLoseTheirTypeAndKeyLetters) {
  std::vector<std::string> got;
  channel->On.PacketArrived = [&](int s, const std::string& p) { got.push_back(std::to_string(s) + ":" + p); };
  // Four leading letters are stripped and the second must be 'A': "XAKKGPMbody12" (13 letters)
  // arrives as "GPMbody12"; the "XB" packet is dropped.
  form->GamePacket(2, "XAKKGPMbody1");  // 12 letters: too short
  form->GamePacket(2, "XBKKGPMbody12");
  form->GamePacket(2, "XAKKGPMbody12");
  EXPECT_EQ(got, std::vector<std::string>{"2:GPMbody12"});
}

}  // namespace
}  // namespace bax
