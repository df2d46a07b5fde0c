// The login and profile dialogs: their key filters (typed, pasted and
// input-method text), the ID and nickname limits, the confirmations and the
// friend list.
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "waitroom/lobbytext.h"
#include "lobby/dialogs/logindialog.h"
#include "lobby/dialogs/profiledialog.h"
#include "platform/codec.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace bax {
namespace {

using platform::Cp949ToUnicode;
using platform::UnicodeToCp949;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// One typed key, as the keyboard delivers it.
void Key(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &release);
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    LoginInfo = TLoginInfo{};
    FriendsInfo = TFriendsInfo{};
    AdvnHostInfo = TAdvnHostInfo{};
    EnvSetInfo = TEnvSetInfo{};
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (auto& s : ui->shown) out.push_back(UnicodeToCp949(s.text));
    return out;
  }
  platform::ScopedScriptedUi ui;
};

TEST_F(DialogTest, IdFieldKeys) {
  TLoginForm f;
  f.show();
  f.eUser->clear();
  f.eUser->setFocus();
  Key(f.eUser, Qt::Key_K, "K", Qt::ShiftModifier);  // a capital K
  Key(f.eUser, Qt::Key_7, "7");
  EXPECT_EQ(f.eUser->text(), "k7");
  Key(f.eUser, Qt::Key_Minus, "-");
  EXPECT_EQ(f.eUser->text(), "k7");
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(ui->shown[0].name, "NotifyForm");
  EXPECT_EQ(Texts()[0], Kr("아이디는 영문자와 숫자만 가능합니다"));
  Key(f.eUser, Qt::Key_Backspace, "\b");
  EXPECT_EQ(f.eUser->text(), "k");
  // Enter moves on to the next control.
  Key(f.eUser, Qt::Key_Return, "\r");
  EXPECT_FALSE(f.eUser->hasFocus());
}

TEST_F(DialogTest, PastedAndInputMethodTextIsFiltered) {
  TLoginForm f;
  f.show();
  f.eUser->clear();
  // A paste goes through the same rules: capitals lowered, the rest dropped.
  QApplication::clipboard()->setText(U("Ab-c가1"));
  f.eUser->paste();
  EXPECT_EQ(f.eUser->text(), "abc1");
  ASSERT_FALSE(ui->shown.empty());
  EXPECT_EQ(Texts().back(), Kr("아이디는 영문자와 숫자만 가능합니다"));
  // The input method's commit into the nickname field.
  ui->shown.clear();
  f.eAlias->clear();
  f.eAlias->setFocus();
  QInputMethodEvent commit;
  commit.setCommitString(U("바둑!왕"));
  QCoreApplication::sendEvent(f.eAlias, &commit);
  EXPECT_EQ(f.eAlias->text(), U("바둑왕"));
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(Texts()[0], "'!" + Kr("' 는 대화명에 사용할 수 없습니다."));
}

// The input method asks the focused field whether it takes composed text
// (with the hints in the same question or alone): the ID and password fields
// of both dialogs say no and Latin only, so Hangul mode leaves "h2user" as it
// is typed; the nickname fields take Korean.
TEST_F(DialogTest, IdFieldsKeepTheInputMethodAway) {
  TLoginForm login;
  TMyInfoForm profile;
  login.show();
  profile.show();
  struct Case {
    const char* name;
    QLineEdit* field;
    bool takes;
  } cases[] = {
      {"login ID", login.eUser, false},     {"login nickname", login.eAlias, true},
      {"profile ID", profile.eUser, false}, {"profile password", profile.ePass, false},
      {"profile nickname", profile.eAlias, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QInputMethodQueryEvent alone(Qt::ImEnabled);
    QCoreApplication::sendEvent(c.field, &alone);
    EXPECT_EQ(alone.value(Qt::ImEnabled).toBool(), c.takes);
    QInputMethodQueryEvent both(Qt::ImEnabled | Qt::ImHints);
    QCoreApplication::sendEvent(c.field, &both);
    EXPECT_EQ(both.value(Qt::ImEnabled).toBool(), c.takes);
    const auto hints = Qt::InputMethodHints(both.value(Qt::ImHints).toInt());
    EXPECT_EQ(hints.testFlag(Qt::ImhLatinOnly), !c.takes);
    if (c.takes) continue;
    // The keys then come as they are; a late commit from an input method is no text.
    c.field->clear();
    c.field->setFocus();
    for (char ch : std::string("h2user")) Key(c.field, Qt::Key_unknown, QString(QChar(ch)));
    QInputMethodEvent late;
    late.setCommitString(U("ㅗ"));
    QCoreApplication::sendEvent(c.field, &late);
    EXPECT_EQ(c.field->text(), "h2user");
  }
}

TEST_F(DialogTest, NicknameKeys) {
  TLoginForm f;
  f.show();
  f.eAlias->clear();
  f.eAlias->setFocus();
  Key(f.eAlias, Qt::Key_G, "G", Qt::ShiftModifier);
  Key(f.eAlias, Qt::Key_O, "o");
  Key(f.eAlias, Qt::Key_9, "9");
  Key(f.eAlias, Qt::Key_Exclam, "!", Qt::ShiftModifier);
  EXPECT_EQ(f.eAlias->text(), "Go9");
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(Texts()[0], "'!" + Kr("' 는 대화명에 사용할 수 없습니다."));
}

TEST_F(DialogTest, LoginShowsStoredIdentityAndNotice) {
  LoginInfo.userid = "baduk";
  LoginInfo.nickname = "";
  AdvnHostInfo.notemsg1 = "line one\\!line two";
  TLoginForm f;
  f.show();
  EXPECT_EQ(f.eUser->text(), "baduk");
  EXPECT_EQ(f.focusWidget(), f.eAlias);  // the empty nickname first
  EXPECT_EQ(f.Memo->toPlainText(), "line one\nline two");
}

struct IdCase {
  const char* id;
  const char* nick;  // UTF-8
  bool accepted;
  const char* stored_nick;  // UTF-8
};

TEST_F(DialogTest, LoginLimits) {
  const IdCase cases[] = {
      {"abc", "x", false, ""},
      {"abcdefghi", "x", false, ""},
      {"abcd", "", true, "abcd"},              // an empty nickname becomes the ID
      {"abcdefgh", "abcdefghijkl", true, "abcdefgh"},  // 12 bytes stored as the 8 a login sends
      {"abcd", "a가나다라마", true, "a가나다"},  // never half a character
  };
  for (const IdCase& c : cases) {
    ui->shown.clear();
    LoginInfo = TLoginInfo{};
    TLoginForm f;
    f.show();
    f.eUser->setText(c.id);
    f.eAlias->setText(U(c.nick));
    f.result();
    f.OkButtonClick();
    if (c.accepted) {
      EXPECT_EQ(f.result(), platform::kMrOk) << c.id;
      EXPECT_EQ(LoginInfo.userid, c.id);
      EXPECT_EQ(LoginInfo.nickname, UnicodeToCp949(U(c.stored_nick))) << c.nick;
      EXPECT_TRUE(ui->shown.empty());
    } else {
      EXPECT_TRUE(f.isVisible()) << c.id;
      ASSERT_EQ(ui->shown.size(), 1u);
      EXPECT_EQ(ui->shown[0].name, "CNotifyForm");
      EXPECT_EQ(Texts()[0], Kr("아이디를 4 byte ~ 8 byte 로 입력하세요"));
      EXPECT_EQ(LoginInfo.userid, "");
    }
  }
}

TEST_F(DialogTest, LoginIsSavedToTheSettings) {
  QTemporaryDir dir;
  platform::MemorySecretStore secrets;
  auto store = std::make_unique<platform::SettingsStore>(dir.filePath("s.conf"));
  platform::SettingsStore* raw = store.get();
  TBaxStatus status(std::move(store), &secrets);
  BaxStatus = &status;
  TLoginForm f;
  f.show();
  f.eUser->setText("player1");
  f.eAlias->setText(U("기사"));
  f.OkButtonClick();
  BaxStatus = nullptr;
  EXPECT_EQ(raw->ReadString(kLoginInfo, "userid", ""), "player1");
  EXPECT_EQ(raw->ReadString(kLoginInfo, "nickname", ""), UnicodeToCp949(U("기사")));
}

// The profile dialog is where the saved password is first needed: it fetches it.
TEST_F(DialogTest, TheProfileDialogFetchesTheSavedPassword) {
  QTemporaryDir dir;
  platform::MemorySecretStore secrets;
  {
    platform::SettingsStore seed(dir.filePath("s.conf"));
    seed.WriteString(kCompileInfo, "version", kVeyBaxVersion);
    seed.WriteString(kLoginInfo, "userid", "abcd");
    seed.Flush(kLoginInfo);
  }
  secrets.items["password"] = "s3cret";
  TBaxStatus status(std::make_unique<platform::SettingsStore>(dir.filePath("s.conf")), &secrets);
  EXPECT_EQ(secrets.calls, 0);
  BaxStatus = &status;
  LoginInfo.savepass = true;
  TMyInfoForm f;
  f.show();
  BaxStatus = nullptr;
  EXPECT_EQ(f.ePass->text(), "s3cret");
  EXPECT_EQ(secrets.calls, 1);
}

TEST_F(DialogTest, ProfessionalLevels) {
  LoginInfo.userid = "abcd";
  LoginInfo.golevel = 33;
  LoginInfo.totalt = 5;
  TMyInfoForm f;
  f.show();
  EXPECT_EQ(f.cbGoLevel->currentIndex(), 21);
  EXPECT_EQ(f.cbGoLevel->currentText(), "4D");
  EXPECT_TRUE(f.cbProGo->isChecked());
  f.OkButtonClick();
  EXPECT_EQ(f.result(), platform::kMrOk);
  EXPECT_EQ(LoginInfo.golevel, 33);
  EXPECT_TRUE(ui->shown.empty());  // nothing changed: nothing asked
  EXPECT_EQ(LoginInfo.totalt, 5);

  TMyInfoForm g;
  g.show();
  g.cbGoLevel->setCurrentIndex(13);  // 5K
  g.cbProGo->setChecked(true);
  g.cbProGoClick();
  EXPECT_EQ(g.cbGoLevel->currentIndex(), 18);  // 1D, which now means 1P
  EXPECT_EQ(g.SelectedLevel(), 30);
  g.cbGoLevel->setCurrentIndex(9);  // 9K
  g.cbGoLevelChange();
  EXPECT_FALSE(g.cbProGo->isChecked());
}

TEST_F(DialogTest, ChangesThatClearTheStatistics) {
  LoginInfo.userid = "abcd";
  LoginInfo.golevel = 10;
  LoginInfo.totalt = 3;
  LoginInfo.totala = 2;
  // A changed ID, refused: the stored ID comes back and the dialog stays.
  {
    TMyInfoForm f;
    f.show();
    f.eUser->setText("wxyz");
    ui->Push("ConfirmForm", platform::kMrCancel);
    f.OkButtonClick();
    EXPECT_EQ(f.eUser->text(), "abcd");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(LoginInfo.totalt, 3);
    ASSERT_EQ(ui->shown.size(), 1u);
    EXPECT_EQ(Texts()[0], Kr("아이디가 변경되면 성적이 지워집니다."));
  }
  // A changed level, refused: the stored level comes back.
  ui->shown.clear();
  {
    TMyInfoForm f;
    f.show();
    f.cbGoLevel->setCurrentIndex(12);
    ui->Push("ConfirmForm", platform::kMrCancel);
    f.OkButtonClick();
    EXPECT_EQ(f.cbGoLevel->currentIndex(), 10);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Texts()[0], Kr("기력이 변경되면 성적이 지워집니다."));
  }
  // Both changed and confirmed: the statistics go once, and nothing asks twice.
  ui->shown.clear();
  {
    TMyInfoForm f;
    f.show();
    f.eUser->setText("wxyz");
    f.cbGoLevel->setCurrentIndex(12);
    ui->Push("ConfirmForm", platform::kMrOk);
    f.OkButtonClick();
    EXPECT_EQ(f.result(), platform::kMrOk);
    EXPECT_EQ(ui->shown.size(), 1u);
    EXPECT_EQ(LoginInfo.userid, "wxyz");
    EXPECT_EQ(LoginInfo.golevel, 12);
    EXPECT_EQ(LoginInfo.totalt, 0);
    EXPECT_EQ(LoginInfo.totala, 0);
  }
  // With no games played nothing is asked.
  ui->shown.clear();
  {
    TMyInfoForm f;
    f.show();
    f.eUser->setText("qrst");
    f.OkButtonClick();
    EXPECT_TRUE(ui->shown.empty());
    EXPECT_EQ(LoginInfo.userid, "qrst");
  }
}

TEST_F(DialogTest, ProfileFieldsAndStatistics) {
  LoginInfo.userid = "abcd";
  LoginInfo.nickname = "nick";
  LoginInfo.password = "secret";
  LoginInfo.savepass = false;
  LoginInfo.totalt = 12;
  LoginInfo.totala = 7;
  LoginInfo.totalb = 4;
  LoginInfo.totalc = 1;
  Connected = true;
  TMyInfoForm f;
  f.show();
  EXPECT_EQ(f.ePass->text(), "");  // not shown again unless kept
  EXPECT_FALSE(f.eUser->isEnabled());
  EXPECT_FALSE(f.cbProGo->isEnabled());
  EXPECT_TRUE(f.cbGoLevel->isEnabled());
  EXPECT_EQ(UnicodeToCp949(f.LabelT->text()), " 12" + Kr(" 전 ") + "  7" + Kr(" 승 ") + "  4" + Kr(" 패 ") + "  1" + Kr(" 무"));
  f.ePass->setText("newpass");
  f.OkButtonClick();
  EXPECT_EQ(LoginInfo.password, "newpass");  // stored whatever the box says
  EXPECT_FALSE(LoginInfo.savepass);
}

// Return on the level box and the check boxes presses 확 인, as in the
// other dialogs; the fields' own Enter moves on instead.
TEST_F(DialogTest, ReturnOnTheLevelAndTheBoxesPressesOk) {
  LoginInfo.userid = "abcd";
  LoginInfo.nickname = "nick";
  LoginInfo.golevel = 5;
  Connected = false;
  for (int which = 0; which < 5; ++which) {
    SCOPED_TRACE(which);
    TMyInfoForm f;
    f.show();
    QWidget* target[] = {f.cbGoLevel, f.cbProfile, f.cbInvite, f.cbSavePass, f.cbProGo};
    target[which]->setFocus();
    if (which == 0) f.cbGoLevel->setCurrentIndex(7);
    Key(target[which], Qt::Key_Return, "\r");
    EXPECT_EQ(f.result(), platform::kMrOk);
    EXPECT_FALSE(f.isVisible());
    if (which == 0) {
      EXPECT_EQ(LoginInfo.golevel, 7);
    }
  }
  // Enter in the nickname field still only moves on.
  TMyInfoForm f;
  f.show();
  f.eAlias->setFocus();
  Key(f.eAlias, Qt::Key_Return, "\r");
  EXPECT_TRUE(f.isVisible());
  EXPECT_NE(f.result(), platform::kMrOk);
}

TEST_F(DialogTest, DeletingAFriendKeepsTheOrder) {
  FriendsInfo.nfriends = 3;
  const char* ids[] = {"", "one", "two", "three"};
  for (int i = 1; i <= 3; ++i) {
    FriendsInfo.friends[i].id = ids[i];
    FriendsInfo.friends[i].nickname = std::string("n") + ids[i];
    FriendsInfo.friends[i].level = " 5K";
    FriendsInfo.friends[i].sn = i;
    FriendsInfo.friends[i].ln = 2 * i;
  }
  TMyInfoForm f;
  f.show();
  f.PageCtrl->setCurrentWidget(f.tsFriends);
  ASSERT_EQ(f.WaitList->topLevelItemCount(), 3);
  EXPECT_EQ(f.WaitList->topLevelItem(0)->text(0), "none(one)");
  EXPECT_EQ(UnicodeToCp949(f.WaitList->topLevelItem(1)->text(2)), "2" + Kr("승 ") + "4" + Kr("패"));
  f.WaitList->setCurrentItem(f.WaitList->topLevelItem(1));
  f.pmideleteClick();
  EXPECT_EQ(FriendsInfo.nfriends, 2);
  EXPECT_EQ(FriendsInfo.friends[1].id, "one");
  EXPECT_EQ(FriendsInfo.friends[2].id, "three");
  ASSERT_EQ(f.WaitList->topLevelItemCount(), 2);
  EXPECT_EQ(f.WaitList->topLevelItem(1)->text(0), "nthree(three)");
}

// The name column takes what the two fixed columns leave of the laid-out header.
TEST_F(DialogTest, FriendNameColumnFillsTheHeader) {
  TMyInfoForm f;
  f.show();
  f.PageCtrl->setCurrentWidget(f.tsFriends);
  QCoreApplication::processEvents();
  const int width = f.WIHeader->width();
  ASSERT_GT(width, 200);
  EXPECT_EQ(f.WIHeader->sectionSize(0), width - 114);
  EXPECT_EQ(f.WIHeader->sectionSize(1), 36);
  EXPECT_EQ(f.WIHeader->sectionSize(2), 76);
  f.resize(f.width() + 60, f.height());
  QCoreApplication::processEvents();
  EXPECT_EQ(f.WIHeader->sectionSize(0), f.WIHeader->width() - 114);
}


// The friend list draws white on the background colour, as the lobby's lists
// do: its rows are read on the dark blue, not black on it.
TEST_F(DialogTest, TheFriendListDrawsWhiteOnTheBackground) {
  FriendsInfo.nfriends = 2;
  FriendsInfo.friends[1] = {"kimjh", "KimJH", " 5K", 3, 1};
  FriendsInfo.friends[2] = {"leeab", "LeeAB", " 2D", 0, 4};
  TMyInfoForm f;
  f.show();
  f.PageCtrl->setCurrentWidget(f.tsFriends);
  QCoreApplication::processEvents();
  const QColor base = platform::ToQColor(Palette[EnvSetInfo.basecolor]);
  EXPECT_EQ(f.WaitList->palette().color(QPalette::Base), base);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    EXPECT_EQ(f.WaitList->palette().color(g, QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(f.WaitList->palette().color(g, QPalette::HighlightedText), QColor(Qt::white));
  }
  // What the rows show: the background, and text far lighter than it.
  const QImage shot = f.WaitList->viewport()->grab().toImage();
  const QRect row = f.WaitList->visualItemRect(f.WaitList->topLevelItem(1));
  ASSERT_FALSE(row.isEmpty());
  int lightest = 0;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x < row.right(); ++x) lightest = std::max(lightest, qGray(shot.pixel(x, y)));
  EXPECT_EQ(QColor(shot.pixel(row.right() - 2, row.top() + 1)), base);
  EXPECT_GT(lightest, 200);
}

}  // namespace
}  // namespace bax
