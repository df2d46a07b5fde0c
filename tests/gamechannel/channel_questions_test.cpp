// The questions the opponent's requests put to the local user (take-back,
// suspension, end, dead stones), the request prompt and the settings of the
// user's own request, and the resume of a suspended game: each comes up
// without a loop of its own, the channel goes on while it is up, the answer
// sends what an answer at once sends, and a question whose reason has gone
// goes unanswered.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/gibo.h"
#include "foundation/notify.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

// The packets sent, repeat answers (GPT) aside.
std::vector<std::string> Answers(World& w) {
  std::vector<std::string> out;
  for (const std::string& p : w.Sent())
    if (p.size() < 9 || p.compare(6, 3, "GPT") != 0) out.push_back(p);
  return out;
}

bool QuestionShowing() { return ConfirmForm && ConfirmForm->isVisible(); }

void Answer(bool yes) { (yes ? ConfirmForm->OkButton() : ConfirmForm->CancelBtn())->click(); }

// "me" (Black) and "opp" (White) have played three moves; White is on the
// move, and may ask.
struct Asked : World {
  Asked() {
    PlayAsBlack();
    ch->Board->MakeMove(4, 4);
    Sent();
    Arrive(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
    ch->Board->MakeMove(7, 7);
    Sent();
  }
  // The next question stays up until the test answers it.
  void LeaveUp() {
    ui->Push("ConfirmForm", [](QDialog&) { return platform::ScriptedUi::kLeaveOpen; });
  }
  // Dead stones are marked: opp asked to end, the user agreed; opp marks.
  void Scoring() {
    ui->Push("ConfirmForm", platform::kMrOk);
    Arrive(kOpp, "GAMQQQGERopp\\#E");
    Sent();
  }
};

struct Question {
  const char* name;
  bool scoring;         // asked while dead stones are marked
  const char* request;  // from opp
  const char* again;    // the same request once more, with the next letter
};
const Question kQuestions[] = {
    {"take-back", false, "GAMQQQGRRABE", "GAMQQQGRRABF"},
    {"suspension", false, "GAMQQQGCRABE", "GAMQQQGCRABF"},
    {"end", false, "GAMQQQGERopp\\#E", "GAMQQQGERopp\\#F"},
    {"dead stones", true, "GAMQQQGDR\\#F", "GAMQQQGDR\\#G"},
};

// The question is up after its packet's handling has returned: the channel
// is not held (its timers and the packets' arrival go on, a repeat of the
// request is answered as a repeat), the game's next packets wait for the
// answer, and the answer sends byte for byte what an answer at once sends.
TEST(QuestionsLeaveTheHandler, TheChannelGoesOnAndTheLateAnswerSendsWhatAnAnswerAtOnceSends) {
  for (const Question& q : kQuestions) {
    for (bool yes : {true, false}) {
      SCOPED_TRACE(std::string(q.name) + (yes ? " accepted" : " refused"));
      std::vector<std::string> atOnce;
      int movesAtOnce = 0, phaseAtOnce = 0;
      {
        Asked g;
        if (q.scoring) g.Scoring();
        g.ui->Push("ConfirmForm", yes ? platform::kMrOk : platform::kMrCancel);
        g.Arrive(kOpp, q.request);
        atOnce = Answers(g);
        movesAtOnce = g.ch->Board->GetMoveCount();
        phaseAtOnce = g.ch->ScoringPhase;
      }
      ASSERT_FALSE(atOnce.empty());

      Asked g;
      if (q.scoring) g.Scoring();
      g.LeaveUp();
      g.Arrive(kOpp, q.request);
      ASSERT_TRUE(QuestionShowing());
      EXPECT_FALSE(g.ch->Processing);
      EXPECT_TRUE(g.ui->shown.back().keyboard == false) << "the opponent's question took the keyboard";
      // The request's resend is answered as a repeat while the question is up.
      g.ch->PacketArrived(kOpp, q.request);
      const auto meanwhile = g.Sent();
      ASSERT_EQ(meanwhile.size(), 1u);
      EXPECT_EQ(meanwhile[0].substr(6, 3), "GPT");
      // The game's next packet waits in the ring for the answer.
      g.Arrive(kOpp, "GAMQQQGPVxyz\\#Z", 5000);
      EXPECT_EQ(g.ch->RingCount(), 1);
      EXPECT_TRUE(QuestionShowing());
      Answer(yes);
      EXPECT_FALSE(QuestionShowing());
      EXPECT_EQ(Answers(g), atOnce);
      EXPECT_EQ(g.ch->Board->GetMoveCount(), movesAtOnce);
      EXPECT_EQ(g.ch->ScoringPhase, phaseAtOnce);
      if (!g.ch->InputEnabled) {
        EXPECT_EQ(g.ch->RingCount(), 0);  // worked off after the answer
      }
    }
  }
}

// The question goes when its reason goes, unanswered: the game closed (the
// room left, the connection lost), the opponent gone, the window with the
// notices closed, the channel gone. Nothing is sent for it afterwards.
TEST(QuestionsGoWithTheirReason, NothingIsAnsweredForAGameThatIsGone) {
  struct Gone {
    const char* name;
    std::function<void(Asked&)> go;
  };
  const Gone gones[] = {
      {"the game closed", [](Asked& g) { g.ch->CloseGame(); }},
      {"the opponent left", [](Asked& g) { EXPECT_TRUE(g.ch->PlayerLeft("opp")); }},
      {"the local user left", [](Asked& g) { g.ch->PlayerLeft(MyId); }},
      {"the notices freed", [](Asked&) { FreeNoticeDialogs(); }},
      {"the channel gone", [](Asked& g) { g.ch.reset(); }},
  };
  for (const Question& q : kQuestions) {
    for (const Gone& gone : gones) {
      SCOPED_TRACE(std::string(q.name) + ", " + gone.name);
      Asked g;
      if (q.scoring) g.Scoring();
      g.LeaveUp();
      g.Arrive(kOpp, q.request);
      ASSERT_TRUE(QuestionShowing());
      gone.go(g);
      EXPECT_FALSE(QuestionShowing());
      if (g.ch) {
        EXPECT_FALSE(g.ch->QuestionUp());
      }
      g.clock->Advance(20'000);
      for (const std::string& p : Answers(g)) {
        const std::string cmd = p.substr(6, 3);
        EXPECT_TRUE(cmd != "GRA" && cmd != "GRC" && cmd != "GCA" && cmd != "GCC" && cmd != "GEA" && cmd != "GEC" &&
                    cmd != "GDA" && cmd != "GDC")
            << p;
      }
      CreateNoticeDialogs();
    }
  }
}

// The opponent who asks again while the question is up gets one answer: the
// second request waits behind the question and then finds it answered.
TEST(QuestionsGoWithTheirReason, ARequestAskedAgainGetsOneAnswer) {
  for (const Question& q : kQuestions) {
    SCOPED_TRACE(q.name);
    Asked g;
    if (q.scoring) g.Scoring();
    g.LeaveUp();
    g.Arrive(kOpp, q.request);
    ASSERT_TRUE(QuestionShowing());
    const size_t shown = g.ui->shown.size();
    g.Arrive(kOpp, q.again);
    EXPECT_TRUE(Answers(g).empty());
    EXPECT_EQ(g.ui->shown.size(), shown);  // still the one question
    g.ui->default_result = platform::kMrOk;  // a question after it would be accepted
    Answer(true);
    g.clock->Advance(2000);
    int answers = 0;
    for (const std::string& p : Answers(g)) {
      const std::string cmd = p.substr(6, 3);
      if (cmd == "GRA" || cmd == "GCA" || cmd == "GEA" || cmd == "GDA") ++answers;
    }
    EXPECT_EQ(answers, 1);
  }
}

// A member who is not the opponent changes nothing while the question is up:
// his forged requests and answers are refused, his leaving takes nothing
// away, and the user's answer sends what it would have sent without him.
TEST(QuestionsAndHostileSenders, AnotherMemberChangesNothingWhileTheQuestionIsUp) {
  std::vector<std::string> clean;
  {
    Asked g;
    g.ui->Push("ConfirmForm", platform::kMrOk);
    g.Arrive(kOpp, "GAMQQQGRRABE");
    clean = Answers(g);
  }
  Asked g;
  std::vector<std::pair<std::string, int>> refused;
  g.ch->RefusedTap = [&](const std::string& what, int sender) { refused.emplace_back(what, sender); };
  g.LeaveUp();
  g.Arrive(kOpp, "GAMQQQGRRABE");
  ASSERT_TRUE(QuestionShowing());
  for (const char* forged : {"GAMQQQGRRABF", "GAMQQQGRCABF", "GAMQQQGCRABG", "GAMQQQGERopp\\#H",
                             "GAMQQQGPMADBHHHHCCCCCCCCCCI", "GAMQQQGSRopp\\#AAopp\\#me\\#AAAGBBEBEAF\\#o\\#m\\#J"})
    g.ch->PacketArrived(kEve, forged);
  g.ch->PlayerLeft("eve");
  g.clock->Advance(5000);
  EXPECT_TRUE(QuestionShowing());
  EXPECT_TRUE(g.ch->QuestionUp());
  EXPECT_TRUE(Answers(g).empty());
  Answer(true);
  EXPECT_EQ(Answers(g), clean);
  EXPECT_EQ(g.ch->Board->GetMoveCount(), 1);
  for (const auto& [what, sender] : refused) EXPECT_EQ(sender, kEve) << what;
}

// While the question form shows another question, a request is refused at
// once, as the form refuses a second question; the question up keeps its own.
TEST(QuestionsLeaveTheHandler, ARequestWhileTheFormAsksSomethingElseIsRefusedAtOnce) {
  Asked g;
  g.LeaveUp();
  bool other = false, answered = false;
  AskConfirm("other", "ok", "no", platform::Keyboard::Take, [&](int result) {
    answered = true;
    other = result == platform::kMrOk;
  });
  ASSERT_TRUE(QuestionShowing());
  g.Arrive(kOpp, "GAMQQQGRRABE");
  const auto sent = Answers(g);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(6, 6), "GRCABE");
  EXPECT_EQ(g.ch->Board->GetMoveCount(), 3);
  EXPECT_FALSE(answered);
  Answer(true);
  EXPECT_TRUE(answered && other);
}

// ---- The request prompt ----

// A prompt left up by its test: the answer and the withdrawal it was given.
struct HeldPrompt {
  std::function<void(int)> answer;
  int shown = 0, withdrawn = 0;
  auto Hook() {
    return [this](const std::string&, const std::string&, const std::string&, const std::string&,
                  std::function<void(int)> answered) -> TBBS2Bax::TWithdraw {
      ++shown;
      answer = std::move(answered);
      return [this] { ++withdrawn; };
    };
  }
};

const char kSuspended[] = "OLD\\#opp\\#me\\#CAABDD\\#BDBD\\#o\\#m\\#AAAABEADBBAAAABEADBB\\#AAA\\#\r\n";
const char kRequest[] = "RQARRRGSRopp\\#AAopp\\#me\\#AAAGBBEBEAF\\#opp\\#me\\#C";

// The prompt returns at once: while it is up the game's packets wait, and the
// answer (accept, refuse, its own time-out) sends what an answer at once sends.
TEST(RequestPromptLeavesTheHandler, TheLateAnswerSendsWhatAnAnswerAtOnceSends) {
  for (int result : {platform::kMrOk, platform::kMrCancel}) {
    SCOPED_TRACE(result);
    std::vector<std::string> atOnce;
    {
      World w;
      w.ch->GameRequestPrompt = PromptAnswer([result](auto&, auto&, auto&, auto&) { return result; });
      w.Arrive(kOpp, kRequest);
      atOnce = Answers(w);
    }
    ASSERT_EQ(atOnce.size(), 1u);
    World w;
    HeldPrompt prompt;
    w.ch->GameRequestPrompt = prompt.Hook();
    w.Arrive(kOpp, kRequest);
    ASSERT_EQ(prompt.shown, 1);
    EXPECT_FALSE(w.ch->Processing);
    EXPECT_TRUE(w.ch->QuestionUp());
    w.Arrive(kOpp, "RQARRRGSRopp\\#AAopp\\#me\\#AAAGBBEBEAF\\#opp\\#me\\#D", 5000);  // asked again: it waits
    EXPECT_EQ(w.ch->RingCount(), 1);
    EXPECT_EQ(prompt.shown, 1);
    EXPECT_TRUE(Answers(w).empty());
    prompt.answer(result);
    EXPECT_EQ(Answers(w), atOnce);
    EXPECT_EQ(w.ch->IsPlaying(), result == platform::kMrOk);
    // The request asked again finds the game begun; after a refusal it is asked anew.
    EXPECT_EQ(prompt.shown, result == platform::kMrOk ? 1 : 2);
    EXPECT_EQ(w.ch->QuestionUp(), result != platform::kMrOk);
  }
}

// The prompt goes, unanswered, when its requester leaves the room, when the
// local user's room or connection goes, or the game window's use ends; the
// requester's opponent or another member leaving takes nothing away.
TEST(RequestPromptGoesWithItsReason, NothingIsAnsweredToARequesterWhoHasGone) {
  struct Gone {
    const char* name;
    std::function<void(World&)> go;
    bool withdrawn;
  };
  const Gone gones[] = {
      {"another member left", [](World& w) { w.ch->PlayerLeft("eve"); }, false},
      {"a member left the room", [](World& w) { w.model->MoveUserTo(kEve, 6); w.ch->MainTimerTick(); }, false},
      {"the requester left", [](World& w) { w.ch->PlayerLeft("opp"); }, true},
      {"the requester moved to another room", [](World& w) { w.model->MoveUserTo(kOpp, 6); w.ch->MainTimerTick(); },
       true},
      {"the local user left the room", [](World& w) { w.model->OwnRoom = 0; w.ch->MainTimerTick(); }, true},
      {"the connection went", [](World& w) { w.lobby = nullptr; w.ch->MainTimerTick(); }, true},
      {"the game closed", [](World& w) { w.ch->CloseGame(); }, true},
  };
  for (const Gone& gone : gones) {
    SCOPED_TRACE(gone.name);
    World w;
    HeldPrompt prompt;
    w.ch->GameRequestPrompt = prompt.Hook();
    w.Arrive(kOpp, kRequest);
    ASSERT_EQ(prompt.shown, 1);
    gone.go(w);
    EXPECT_EQ(prompt.withdrawn, gone.withdrawn ? 1 : 0);
    EXPECT_EQ(w.ch->QuestionUp(), !gone.withdrawn);
    w.lobby = w.model.get();
    if (gone.withdrawn) {
      // A late answer (the form was on its way) sends nothing.
      prompt.answer(platform::kMrOk);
      EXPECT_TRUE(Answers(w).empty());
      EXPECT_FALSE(w.ch->IsPlaying());
    } else {
      prompt.answer(platform::kMrCancel);
      ASSERT_EQ(Answers(w).size(), 1u);
    }
  }
}

// A member forging the requester's leave or a request of his own changes
// nothing about the prompt that is up.
TEST(RequestPromptAndHostileSenders, AForgedRequestWaitsAndTheRealOneIsAnswered) {
  World w;
  HeldPrompt prompt;
  w.ch->GameRequestPrompt = prompt.Hook();
  w.Arrive(kOpp, kRequest);
  ASSERT_EQ(prompt.shown, 1);
  w.Arrive(kEve, "EVEEEEGSRopp\\#AAopp\\#me\\#AAAGBBEBEAF\\#opp\\#me\\#C");  // eve as opp
  w.Arrive(kEve, "RQAEEEGSCeve\\#D");
  w.clock->Advance(5000);
  EXPECT_EQ(prompt.withdrawn, 0);
  EXPECT_EQ(w.ch->NowInfo.GameId, "RQA");
  prompt.answer(platform::kMrOk);
  auto sent = Answers(w);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, 3), "RQA");
  EXPECT_EQ(sent[0].substr(6, 3), "GSA");
  EXPECT_TRUE(w.ch->IsPlaying());
  EXPECT_EQ(prompt.shown, 1);
}

// The user's own request set up while another's prompt is up: the suspended
// game cannot be asked about then and stays on file, the new request goes
// out, and the prompt, whose game is no longer the one in hand, goes.
TEST(RequestPromptGoesWithItsReason, TheUsersOwnRequestMeanwhileTakesThePromptAway) {
  World w;
  const QString file = QDir(w.records.path()).filePath("oppme.tmp");
  WriteRecordText(file.toStdString(), kSuspended);
  HeldPrompt prompt;
  w.ch->GameRequestPrompt = prompt.Hook();
  w.Arrive(kEve, "RQBEEEGSReve\\#AAeve\\#me\\#AAAGBBEBEAF\\#eve\\#me\\#C");
  ASSERT_EQ(prompt.shown, 1);
  w.ch->GameSettingsDialog = SettingsAsBlack();
  w.ch->SetUpGameRequest("opp");
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_FALSE(QuestionShowing());
  EXPECT_TRUE(AwaitingGameAnswer);
  w.ch->MainTimerTick();
  EXPECT_EQ(prompt.withdrawn, 1);
  prompt.answer(platform::kMrOk);  // too late
  auto sent = Answers(w);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(6, 3), "GSR");
  EXPECT_FALSE(GameWindowOpen);
}

// ---- The settings of the user's own request ----

struct HeldSettings {
  std::function<void(int, const TBBS2Bax::TGameSettings&)> answer;
  int shown = 0, withdrawn = 0;
  auto Hook() {
    return [this](const std::string&, std::function<void(int, const TBBS2Bax::TGameSettings&)> answered)
               -> TBBS2Bax::TWithdraw {
      ++shown;
      answer = std::move(answered);
      return [this] { ++withdrawn; };
    };
  }
  void Ok() {
    TBBS2Bax::TGameSettings g;
    g.BlackId = "me";
    g.WhiteId = "opp";
    answer(platform::kMrOk, g);
  }
};

// The settings come up and the set-up goes on once they are answered, with
// the request an answer at once sends; one set-up at a time; the room gone
// takes them away, and nothing goes to the server for them.
TEST(SettingsLeaveTheHandler, TheRequestGoesOutOnceTheSettingsAreAnswered) {
  std::vector<std::string> atOnce;
  {
    World w;
    w.ch->GameSettingsDialog = SettingsAsBlack();
    w.ch->SetUpGameRequest("opp");
    atOnce = Answers(w);
  }
  ASSERT_EQ(atOnce.size(), 1u);
  {
    World w;
    HeldSettings settings;
    w.ch->GameSettingsDialog = settings.Hook();
    w.ch->SetUpGameRequest("opp");
    ASSERT_EQ(settings.shown, 1);
    EXPECT_FALSE(AwaitingGameAnswer);
    w.ch->SetUpGameRequest("eve");  // the server's word of a second request changes nothing
    EXPECT_EQ(settings.shown, 1);
    w.clock->Advance(5000);
    EXPECT_TRUE(Answers(w).empty());
    settings.Ok();
    EXPECT_TRUE(AwaitingGameAnswer);
    EXPECT_EQ(Answers(w), atOnce);
  }
  for (bool connection : {false, true}) {
    SCOPED_TRACE(connection ? "the connection went" : "the room was left");
    World w;
    HeldSettings settings;
    std::vector<int> simple;
    w.ch->SendSimple = [&](uint16_t code) { simple.push_back(code); };
    w.ch->GameSettingsDialog = settings.Hook();
    w.ch->SetUpGameRequest("opp");
    if (connection)
      w.lobby = nullptr;
    else
      w.model->OwnRoom = 0;
    w.ch->MainTimerTick();
    EXPECT_EQ(settings.withdrawn, 1);
    w.lobby = w.model.get();
    w.model->OwnRoom = kOwnRoom;
    settings.Ok();  // too late
    EXPECT_TRUE(Answers(w).empty());
    EXPECT_TRUE(simple.empty());
    EXPECT_FALSE(AwaitingGameAnswer);
  }
  {
    HeldSettings settings;
    {
      World w;
      w.ch->GameSettingsDialog = settings.Hook();
      w.ch->SetUpGameRequest("opp");
    }
    EXPECT_EQ(settings.withdrawn, 1);  // the channel went first
  }
}

// ---- The resume of a suspended game ----


// The question follows the user's own request, and takes the keyboard; it is
// up after the handler returned, and its answer sends what an answer at once
// sends; with the game closed meanwhile nothing is sent and the game stays on
// file.
TEST(ResumeQuestionLeavesTheHandler, TheLateAnswerSendsWhatAnAnswerAtOnceSends) {
  auto settings = SettingsAsBlack();
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "resumed" : "a new game");
    // The resumed game's record goes to the room as chat; a new game's request as a packet.
    std::vector<std::string> atOnce, chatAtOnce;
    {
      World w;
      WriteRecordText(QDir(w.records.path()).filePath("oppme.tmp").toStdString(), kSuspended);
      w.ch->GameSettingsDialog = settings;
      w.ch->SendChat = [&](const std::string& t) { chatAtOnce.push_back(t); };
      w.ui->Push("ConfirmForm", yes ? platform::kMrOk : platform::kMrCancel);
      w.ch->SetUpGameRequest("opp");
      atOnce = Answers(w);
    }
    ASSERT_FALSE(atOnce.empty() && chatAtOnce.empty());
    World w;
    const QString file = QDir(w.records.path()).filePath("oppme.tmp");
    WriteRecordText(file.toStdString(), kSuspended);
    std::vector<std::string> chat;
    w.ch->SendChat = [&](const std::string& t) { chat.push_back(t); };
    w.ch->GameSettingsDialog = settings;
    w.ui->Push("ConfirmForm", [](QDialog&) { return platform::ScriptedUi::kLeaveOpen; });
    w.ch->SetUpGameRequest("opp");
    ASSERT_TRUE(QuestionShowing());
    EXPECT_TRUE(w.ui->shown.back().keyboard);
    w.clock->Advance(5000);
    EXPECT_TRUE(Answers(w).empty());
    EXPECT_TRUE(chat.empty());
    Answer(yes);
    auto sent = Answers(w);
    EXPECT_EQ(chat, chatAtOnce);
    // A new game draws its own id: compare past it.
    ASSERT_EQ(sent.size(), atOnce.size());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].substr(yes ? 0 : 6), atOnce[i].substr(yes ? 0 : 6));
    EXPECT_EQ(QFile::exists(file), yes);
    EXPECT_EQ(w.ch->IsPlaying(), yes);
  }
  {
    World w;
    const QString file = QDir(w.records.path()).filePath("oppme.tmp");
    WriteRecordText(file.toStdString(), kSuspended);
    w.ch->GameSettingsDialog = settings;
    w.ui->Push("ConfirmForm", [](QDialog&) { return platform::ScriptedUi::kLeaveOpen; });
    w.ch->SetUpGameRequest("opp");
    ASSERT_TRUE(QuestionShowing());
    w.ch->CloseGame();  // the connection lost
    EXPECT_FALSE(QuestionShowing());
    EXPECT_TRUE(Answers(w).empty());
    EXPECT_TRUE(QFile::exists(file));
  }
}

}  // namespace
}  // namespace bax
