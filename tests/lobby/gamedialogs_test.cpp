// The dialogs on the road of a game: request settings, the two timed prompts
// and the dead-stone notice.
#include <QApplication>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/prompts/dmconfirmform.h"
#include "lobby/prompts/gamerequestform.h"
#include "lobby/prompts/gamesetform.h"
#include "lobby/prompts/inviteform.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {
namespace {

// Reads UTF-8 literals, so the Korean text in this file compares equal to the widgets' text.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Saves a picture of the widget into the build directory as <name>_screenshot.png.
void SaveShot(QWidget& w, const char* name) {
  w.grab().save(QString(BAX_BIN_DIR) + "/" + name + "_screenshot.png");
}

// A user's picks on the settings dialog, in order, then OK.
struct GameSetCase {
  const char* name;
  std::vector<int> handicaps;  // items picked in the handicap list
  const char* radio;           // radio button clicked after the picks, or nullptr
  const char* host;
  int draw;
  // Expected after OK.
  const char* black;
  int handicap, komi;
  bool black_checked;
};

// Gives gtest the case name to print when a parameterised case fails.
void PrintTo(const GameSetCase& c, std::ostream* os) { *os << c.name; }

class GameSetTable : public ::testing::TestWithParam<GameSetCase> {};

// A pick is made by setting the index and then emitting activated by hand, because setCurrentIndex
// does not emit activated. DrawNumber fixes the random draw for automatic colour.
TEST_P(GameSetTable, PicksAndColour) {
  const GameSetCase& c = GetParam();
  TGameSetForm f;
  f.SetPlayers("me", "opp", c.host);
  f.DrawNumber = [&] { return c.draw; };
  f.show();
  for (int item : c.handicaps) {
    f.cbHandi->setCurrentIndex(item);
    emit f.cbHandi->activated(item);
  }
  if (c.radio) f.findChild<QRadioButton*>(c.radio)->click();
  EXPECT_EQ(f.rbBlack->isChecked(), c.black_checked);
  f.OkButton->click();
  EXPECT_EQ(f.result(), platform::kMrOk);
  EXPECT_EQ(f.BlackId, c.black);
  EXPECT_EQ(f.WhiteId, std::string(c.black) == "me" ? "opp" : "me");
  EXPECT_EQ(f.Handicap, c.handicap);
  EXPECT_EQ(f.Komi, c.komi);
}

// With automatic colour and no host, an even draw gives me black (998) and an odd draw gives black
// to the opponent (1). When a host is set, an odd draw leaves me black. Picking a handicap checks
// Black and sets komi to 0, and going back to even sets it to 6. Checking Auto after handicap 5
// clears the handicap but leaves komi at 0.
const GameSetCase kGameSet[] = {
    {"EvenAutoEvenDraw", {}, nullptr, "", 998, "me", 0, 6, false},
    {"EvenAutoOddDraw", {}, nullptr, "", 1, "opp", 0, 6, false},
    {"AutoWithHostNeverSwaps", {}, nullptr, "host", 1, "me", 0, 6, false},
    {"HandicapTakesBlackKomiZero", {3}, nullptr, "", 1, "me", 3, 0, true},
    {"EvenAgainKomiSix", {3, 0}, nullptr, "", 1, "me", 0, 6, true},
    {"AutoResetsHandicapKeepsKomi", {5}, "rbAuto", "", 1, "opp", 0, 0, false},
    {"WhiteGivesTheOpponentBlack", {}, "rbWhite", "", 0, "opp", 0, 6, false},
    {"BlackKeepsOrder", {}, "rbBlack", "", 1, "me", 0, 6, true},
    {"ThirteenStones", {10}, nullptr, "", 1, "me", 10, 0, true},
};

INSTANTIATE_TEST_SUITE_P(GameSet, GameSetTable, ::testing::ValuesIn(kGameSet),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameSetForm, ShowsItsValuesAndStoresOnlyTheShownTimePage) {
  TGameSetForm f;
  // The name is given in CP949 bytes, and the window title must show it converted.
  f.SetPlayers("me", "\xB9\xD9\xB5\xCF", "");  // "바둑"
  f.TimeKind = 2;
  f.Handicap = 4;
  f.show();
  EXPECT_EQ(f.windowTitle(), U("바둑 님에게 대국신청 설정"));
  EXPECT_EQ(f.SheetTL->currentWidget(), f.SheetTC);
  EXPECT_TRUE(f.rbAuto->isChecked());
  // The Handicap of 4 set before show() does not survive, because automatic colour is checked.
  EXPECT_EQ(f.cbHandi->currentIndex(), 0) << "checking automatic colour resets the handicap";
  EXPECT_EQ(f.focusWidget(), f.cbHandi);
  EXPECT_EQ(f.seKBase->value(), 30);

  // Ranges and steps of the fields.
  const struct {
    QSpinBox* s;
    int min, max, step;
  } fields[] = {{f.seKBase, 1, 500, 5}, {f.seKSec, 10, 60, 10}, {f.seKSecC, 1, 99, 1}, {f.seCBase, 0, 500, 1},
                {f.seCMin, 0, 90, 1},   {f.seCMove, 0, 99, 1},  {f.cbDumV, 0, 99, 1}};
  for (const auto& fd : fields) {
    EXPECT_EQ(fd.s->minimum(), fd.min);
    EXPECT_EQ(fd.s->maximum(), fd.max);
    EXPECT_EQ(fd.s->singleStep(), fd.step);
  }
  // seKBase steps by 5, so stepping up from 30 gives 35.
  f.seKBase->stepUp();
  EXPECT_EQ(f.seKBase->value(), 35);

  f.seKBase->setValue(100);  // a page that is not shown keeps its stored values
  f.seCBase->setValue(3);
  f.seCMin->setValue(1);
  f.seCMove->setValue(25);
  f.SheetTL->setCurrentWidget(f.SheetTN);
  // STLMU moves the focus to the shown page: OkButton on SheetTN, and the first field on SheetTC.
  f.STLMU();
  EXPECT_EQ(f.focusWidget(), f.OkButton);
  f.SheetTL->setCurrentWidget(f.SheetTC);
  f.STLMU();
  EXPECT_EQ(f.focusWidget(), f.seCBase);
  f.OkButton->click();
  // Only SheetTC is shown when OK is pressed, so seKBase's 100 is dropped and KoreanMinutes keeps
  // 30.
  EXPECT_EQ(f.TimeKind, 2);
  EXPECT_EQ(f.IntlMinutes, 3);
  EXPECT_EQ(f.IntlPeriodMinutes, 1);
  EXPECT_EQ(f.IntlPeriodMoves, 25);
  EXPECT_EQ(f.KoreanMinutes, 30);
  SaveShot(f, "gamesetform");
}

TEST(GameSetForm, CloseBoxCancels) {
  platform::ScopedScriptedUi ui;
  TGameSetForm f;
  // The scripted UI runs this step when Exec is called with the matching tag. Closing the dialog
  // through its close box counts as Cancel.
  ui->Push("GameSetForm", [](QDialog& d) {
    d.close();
    return 0;
  });
  EXPECT_EQ(platform::CurrentUi().Exec(f, "GameSetForm"), platform::kMrCancel);
}

// The prompts count on the fake clock: a scripted user waits `ticks` seconds and
// then presses the button named, or nothing.
struct PromptRun {
  std::vector<int> gauge;  // the gauge after each tick while showing
  int result = 0;
};

// Each tick moves the fake clock on by 1000 ms, and the gauge is recorded only while the prompt is
// still visible. After the ticks, the button is pressed only if the prompt has not already closed.
template <class Form>
PromptRun RunPrompt(Form& f, platform::FakeClock& clock, int ticks, QPushButton* press) {
  platform::ScopedScriptedUi ui;
  PromptRun run;
  ui->Push("Prompt", [&](QDialog& d) {
    for (int i = 0; i < ticks && d.isVisible(); ++i) {
      clock.Advance(1000);
      if (d.isVisible()) run.gauge.push_back(f.Gauge->value());
    }
    if (press && d.isVisible()) press->click();
    return 0;
  });
  run.result = platform::CurrentUi().Exec(f, "Prompt");
  return run;
}

TEST(TimedPrompts, RefuseAtTheLimitAcceptBefore) {
  platform::ScopedFakeClock clock;
  {
    TGameRequestForm f;
    const PromptRun run = RunPrompt(f, *clock, 20, nullptr);
    EXPECT_EQ(run.result, platform::kMrCancel);
    // The gauge rises by 10 each second, and the prompt closes itself on the tenth second with
    // Cancel.
    EXPECT_EQ(run.gauge, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_FALSE(f.Countdown.Running());
  }
  {
    TGameRequestForm f;
    const PromptRun run = RunPrompt(f, *clock, 9, f.AcceptBtn);
    EXPECT_EQ(run.result, platform::kMrOk);
    EXPECT_FALSE(f.Countdown.Running()) << "an answered prompt stops counting";
  }
  {
    TGameRequestForm f;
    EXPECT_EQ(RunPrompt(f, *clock, 2, f.RefuseBtn).result, platform::kMrCancel);
  }
  // The invitation counts to its setter's limit; a limit below 1 counts as 1.
  const struct {
    int limit;
    std::vector<int> gauge;
  } limits[] = {{3, {33, 66}}, {1, {}}, {0, {}}, {-5, {}}};
  for (const auto& l : limits) {
    TInviteForm f;
    f.SetRoomInvite("a", "7", l.limit);
    const PromptRun run = RunPrompt(f, *clock, 20, nullptr);
    EXPECT_EQ(run.result, platform::kMrCancel) << l.limit;
    EXPECT_EQ(run.gauge, l.gauge) << l.limit;
  }
}

TEST(TimedPrompts, Texts) {
  InitBaxGlobal();
  // SorryText() returns the stored refusal message unchanged.
  EnvSetInfo.rejectmsg = platform::Utf8ToCp949("지금은 바쁩니다");
  platform::ScopedFakeClock clock;
  TInviteForm room;
  room.SetRoomInvite(platform::Utf8ToCp949("철수(kim)"), "12", 10);
  room.show();
  EXPECT_EQ(room.FILabel->text(), U("철수(kim) 님이"));
  EXPECT_EQ(room.RILabel->text(), U("12번 방에서 초대합니다."));
  EXPECT_EQ(room.SorryText(), EnvSetInfo.rejectmsg);
  EXPECT_EQ(room.windowTitle(), U("확인 하세요"));
  SaveShot(room, "inviteform");
  TInviteForm game;
  game.SetGameInvite("kim", "12", 10);
  game.show();
  EXPECT_EQ(game.FILabel->text(), U("kim 님의"));
  EXPECT_EQ(game.RILabel->text(), U("대국신청 초대입니다."));

  TGameRequestForm req;
  req.SetBlackText(platform::Utf8ToCp949("철수(kim) 5K"));
  req.SetWhiteText("lee 3K");
  req.SetMethodText(platform::Utf8ToCp949("호선 6집 반 공제"));
  req.SetTimeText(platform::Utf8ToCp949("30분 30초 5개"));
  req.show();
  EXPECT_EQ(req.PanelBlack->text(), U("철수(kim) 5K"));
  EXPECT_EQ(req.PanelTLimit->text(), U("30분 30초 5개"));
  SaveShot(req, "gamerequestform");

  TDMConfirmForm dm;
  dm.show();
  SaveShot(dm, "dmconfirmform");
  dm.OkButton->click();
  EXPECT_EQ(dm.result(), platform::kMrOk);
}

}  // namespace
}  // namespace bax
