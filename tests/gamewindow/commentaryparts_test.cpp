// The live game's commentary list and its merge, the letter palette and the two
// confirmations.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "gamewindow/commentaryforms.h"
#include "gamewindow/helplist.h"
#include "platform/secretstore.h"
#include "platform/settings.h"

namespace bax {
namespace {

// Add keeps the line without its three-letter game key, and Lines counts from 1. A line with a
// different key starts the list again, so Count falls back to 1. FlushInto moves lines only when
// the key matches the list's own; each node then holds the stored line minus its first four
// letters.
TEST(HelpListTest, LinesOfOneGameByKey) {
  THelpList h;
  h.Add("ABCVHACAA\\#AA\\#one");
  h.Add("ABCVHADAA\\#AA\\#two");
  EXPECT_EQ(h.Count, 2);
  EXPECT_EQ(h.Lines[2], "VHADAA\\#AA\\#two");
  h.Add("ABDVHAEAA\\#AA\\#three");  // another game
  EXPECT_EQ(h.Key, "ABD");
  EXPECT_EQ(h.Count, 1);
  EXPECT_EQ(h.Lines[1], "VHAEAA\\#AA\\#three");
  TGiboList list;
  h.FlushInto("ABC", list);
  // A head whose Next is the head itself means the list is still empty: the "ABC" flush found no
  // lines of that game.
  EXPECT_EQ(list.Head->Next, list.Head);
  EXPECT_EQ(h.Count, 1);
  h.FlushInto("ABD", list);
  EXPECT_EQ(h.Count, 0);
  ASSERT_NE(list.Head->Next, list.Head);
  EXPECT_EQ(list.Head->Next->Data, "AA\\#AA\\#three");
}

// Of 201 lines of one game, only the first 200 are kept; the 201st is dropped, so Lines[200] still
// holds the 200th.
TEST(HelpListTest, KeepsTheFirstTwoHundred) {
  THelpList h;
  for (int i = 1; i <= 201; ++i) h.Add("ABCVH" + std::to_string(i));
  EXPECT_EQ(h.Count, 200);
  EXPECT_EQ(h.Lines[200], "VH200");
}

class MergeTest : public ::testing::Test {
 protected:
  // Each test works on a fresh copy in a temporary directory, given owner read and write so the
  // merge can rewrite it; before holds the copy's lines for comparison.
  void SetUp() override {
    path = dir.filePath("record.bax").toStdString();
    QFile::copy(BAX_TEST_DATA "/gibo/record.bax", QString::fromStdString(path));
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner);
    before = ReadRecordLines(path);
  }
  QTemporaryDir dir;
  std::string path;
  std::vector<std::string> before;
};

// Each commentary line is put directly after the move line ("PM" plus its move letters) that it
// names. The record grows by exactly two lines, and the help list is emptied.
TEST_F(MergeTest, LinesGoInAfterTheirMoves) {
  THelpList h;
  h.Add("ABCVHABAB\\#AA\\#after one\\!:: me");
  h.Add("ABCVHAFAB\\#AA\\#after five\\!:: me");
  MergeHelpList(h, "ABC", path);
  EXPECT_EQ(h.Count, 0);
  const auto lines = ReadRecordLines(path);
  ASSERT_EQ(lines.size(), before.size() + 2);
  EXPECT_EQ(lines[1].substr(0, 4), "PMAB");
  EXPECT_EQ(lines[2], "VHABAB\\#AA\\#after one\\!:: me");
  auto at = std::find(lines.begin(), lines.end(), "VHAFAB\\#AA\\#after five\\!:: me");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(at[-1].substr(0, 4), "PMAF");
}

// The "ABD" line restarted the list, so only z is left. Merging for "ABC" adds nothing, and z
// stays.
TEST_F(MergeTest, AnotherGamesKeyChangesNothing) {
  THelpList h;
  h.Add("ABCVHABAB\\#AA\\#x");
  h.Add("ABCVHABAB\\#AA\\#y");
  h.Add("ABDVHABAB\\#AA\\#z");
  MergeHelpList(h, "ABC", path);
  EXPECT_EQ(ReadRecordLines(path), before);
  EXPECT_EQ(h.Count, 1);
}

// A record that cannot be opened throws TRecordFileError without emptying the list, so the next
// merge, on the real file, still adds the line.
TEST_F(MergeTest, AFileThatWillNotOpenRaisesOnceAndKeepsTheLines) {
  THelpList h;
  h.Add("ABCVHABAB\\#AA\\#x");
  EXPECT_THROW(MergeHelpList(h, "ABC", dir.filePath("missing.bax").toStdString()), TRecordFileError);
  EXPECT_EQ(h.Count, 1);
  MergeHelpList(h, "ABC", path);  // the next try finds them
  EXPECT_EQ(ReadRecordLines(path).size(), before.size() + 1);
}

// Showing the form sets MarkerLetter from 7 to 0 in Ascending mode. Stop keeps the letter; Back
// steps down at once (2 to 1); Descending wraps 0 to 25; Fore then goes from 25 to 0. The stop
// button shows the current letter.
TEST(MarkerFormTest, LettersByMode) {
  TMarkerForm f;
  MarkerLetter = 7;
  f.show();
  using S = TMarkerForm::TStep;
  EXPECT_EQ(f.Mode(), S::Ascending);
  EXPECT_EQ(MarkerLetter, 0);
  EXPECT_EQ(f.size(), QSize(105, 24));
  EXPECT_TRUE(f.ForeBtn->isChecked());
  struct {
    void (TMarkerForm::*act)();
    TMarkerForm::TStep mode;
    int letter;
    const char* shown;
  } steps[] = {
      {&TMarkerForm::Advance, S::Ascending, 1, "B"},     {&TMarkerForm::Advance, S::Ascending, 2, "C"},
      {&TMarkerForm::StopBtnClick, S::Fixed, 2, "C"},    {&TMarkerForm::Advance, S::Fixed, 2, "C"},
      {&TMarkerForm::Advance, S::Fixed, 2, "C"},         {&TMarkerForm::BackBtnClick, S::Descending, 1, "B"},
      {&TMarkerForm::Advance, S::Descending, 0, "A"},    {&TMarkerForm::Advance, S::Descending, 25, "Z"},
      {&TMarkerForm::ForeBtnClick, S::Ascending, 0, "A"},
  };
  // Each step calls its action through a member pointer, then checks mode, letter and button text
  // together.
  for (const auto& s : steps) {
    (f.*s.act)();
    EXPECT_EQ(f.Mode(), s.mode);
    EXPECT_EQ(MarkerLetter, s.letter);
    EXPECT_EQ(f.StopBtn->text(), s.shown);
  }
  f.SetMode(S::Descending);
  EXPECT_TRUE(f.BackBtn->isChecked());
}

class ConfirmTest : public ::testing::Test {
 protected:
  // The raw store pointer is taken before ownership moves into TBaxStatus, so tests can read back
  // what was written. TearDown clears the global BaxStatus before status is destroyed.
  void SetUp() override {
    EnvSetInfo = FirstRunEnvSetInfo();
    auto s = std::make_unique<platform::SettingsStore>(dir.filePath("s.conf"));
    store = s.get();
    status = std::make_unique<TBaxStatus>(std::move(s), &secrets);
    BaxStatus = status.get();
  }
  void TearDown() override {
    BaxStatus = nullptr;
    EnvSetInfo = FirstRunEnvSetInfo();
  }
  // Answer sets the dialog's check box and returns OK or Cancel, as a user's click would.
  static platform::ScriptedUi::Action Answer(bool tick, bool ok) {
    return [tick, ok](QDialog& d) {
      d.findChild<QCheckBox*>()->setChecked(tick);
      return ok ? platform::kMrOk : platform::kMrCancel;
    };
  }
  QTemporaryDir dir;
  platform::MemorySecretStore secrets;
  platform::SettingsStore* store = nullptr;
  std::unique_ptr<TBaxStatus> status;
  platform::ScopedScriptedUi ui;
};

// The tick is stored even on cancel. A ticked box writes sendvhelp 0, and an unticked one writes
// 1.
TEST_F(ConfirmTest, SendQuestionStoresTheCheckBoxEitherWay) {
  ui->Push("SConfirmForm", Answer(true, false));  // cancel, "다음부터 확인 안함" ticked
  EXPECT_FALSE(AskSendCommentary(nullptr));
  EXPECT_FALSE(EnvSetInfo.sendvhelp);
  EXPECT_EQ(store->ReadInteger(kEnvironmentInfo, "sendvhelp", -1), 0);
  ui->Push("SConfirmForm", Answer(false, true));
  EXPECT_TRUE(AskSendCommentary(nullptr));
  EXPECT_TRUE(EnvSetInfo.sendvhelp);
  EXPECT_EQ(store->ReadInteger(kEnvironmentInfo, "sendvhelp", -1), 1);
  ASSERT_EQ(ui->shown.size(), 2u);
  EXPECT_EQ(ui->shown[0].title, QStringLiteral("확인해 주세요"));
}

// Only recvvhelp changes; sendvhelp keeps its first-run value.
TEST_F(ConfirmTest, ShownNoticeStoresTheCheckBox) {
  ui->Push("NConfirmForm", Answer(true, true));
  NoticeCommentaryShown(nullptr);
  EXPECT_FALSE(EnvSetInfo.recvvhelp);
  EXPECT_TRUE(EnvSetInfo.sendvhelp);
  EXPECT_EQ(store->ReadInteger(kEnvironmentInfo, "recvvhelp", -1), 0);
}

}  // namespace
}  // namespace bax
