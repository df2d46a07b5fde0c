// The environment and make-room dialogs.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/dialogs/envsetform.h"
#include "lobby/dialogs/logindialog.h"
#include "lobby/dialogs/profiledialog.h"
#include "lobby/dialogs/searchform.h"
#include "lobby/dialogs/makeroomform.h"
#include "platform/codec.h"
#include "platform/inputmethod.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace bax {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Sends the press and then the release straight to the widget with sendEvent, so the effect can be
// checked on the next line. Return carries "\r" as its text and other keys carry none, because a
// line edit acts on the text as well as the key code.
void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "");
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "");
  QCoreApplication::sendEvent(w, &release);
}

// Builds one mouse event at the widget's centre. The held-buttons flag is LeftButton only for a
// press, because once the button is released no button is held.
void Click(QWidget* w, QEvent::Type type) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// Sends a whole click as a press followed by a release. The tests use it on the board panels.
void Press(QWidget* w) {
  Click(w, QEvent::MouseButtonPress);
  Click(w, QEvent::MouseButtonRelease);
}

// Each test gets its own temporary directory holding a fresh settings file, and an in-memory
// secret store. SetUp points the global BaxStatus at a status object built over them, so any
// dialog that saves writes into that file. TearDown clears the pointer so that no later code
// reaches the destroyed store.
class EnvDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    status_ = std::make_unique<TBaxStatus>(std::make_unique<platform::SettingsStore>(dir_.filePath("s.conf")),
                                           &secrets_);
    CriticalInfo.baxpath = BAX_BIN_DIR;  // the board pictures the build made
    EnvSetInfo = FirstRunEnvSetInfo();
    // The macros are emptied after the first-run defaults are loaded, so every macro field starts
    // blank unless the test fills it.
    EnvSetInfo.macrotext = {};
    BaxStatus = status_.get();
  }
  void TearDown() override { BaxStatus = nullptr; }

  // What the store holds for the section now.
  TEnvSetInfo Stored() {
    const TEnvSetInfo now = EnvSetInfo;
    const TCriticalInfo critical = CriticalInfo;
    TBaxStatus reread(std::make_unique<platform::SettingsStore>(dir_.filePath("s.conf")), &secrets_);
    TEnvSetInfo stored = EnvSetInfo;
    EnvSetInfo = now;
    CriticalInfo = critical;
    return stored;
  }

  // The directory lives as long as the fixture, so s.conf stays on disk for every Stored() call in
  // the test.
  QTemporaryDir dir_;
  platform::MemorySecretStore secrets_;
  std::unique_ptr<TBaxStatus> status_;
};

// Each case stores a scheme and a board, may press one colour button and may click one board
// panel, and then presses OK. Recolor and BoardTexture must fire only for a value that differs
// from the stored one. For example, a stored board of -4 counts as board 1, so clicking panel 1
// gives no texture.
TEST_F(EnvDialogs, SchemeAndBoardChangeTheWindowsOnlyWhenChanged) {
  const struct {
    const char* name;
    int stored_scheme, stored_board;
    // The colour buttons map to schemes as the index plus 9, so pressing button 5 gives scheme 14
    // and pressing button 1 gives scheme 10.
    int press_color, click_board;  // 0: none
    std::vector<int> recolors;
    int textures;  // board texture given to the view, 0 none
    int scheme, board;
  } cases[] = {
      {"unchanged", 12, 2, 0, 0, {}, 0, 12, 2},
      {"another scheme", 12, 2, 5, 0, {14}, 0, 14, 2},
      {"the first scheme", 14, 2, 1, 0, {10}, 0, 10, 2},
      {"another board", 10, 1, 0, 3, {}, 3, 10, 3},
      {"stored board out of range counts as 1", 10, 9, 0, 0, {}, 0, 10, 1},
      {"out of range, then board 1 chosen", 10, -4, 0, 1, {}, 0, 10, 1},
      {"out of range, then board 4", 10, 0, 0, 4, {}, 4, 10, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvSetInfo.basecolor = c.stored_scheme;
    EnvSetInfo.baseboard = c.stored_board;
    TEnvSetForm f;
    std::vector<int> recolors;
    std::vector<QImage> textures;
    f.Recolor = [&](int s) { recolors.push_back(s); };
    f.BoardTexture = [&](const QImage& t) { textures.push_back(t); };
    f.show();
    for (int n = 1; n <= 5; ++n)
      EXPECT_EQ(f.Color[n]->text(), n + 9 == c.stored_scheme ? U("바 탕 색") : QString()) << n;
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(f.Panel[n]->Lowered(), n == StoredBaseBoard()) << n;
    if (c.press_color) {
      f.pcEnvSet->setCurrentWidget(f.tsColor);
      Click(f.Color[c.press_color], QEvent::MouseButtonPress);
      // The button looks lowered while the mouse is held and rises on release; the release also
      // moves the label onto that button.
      EXPECT_TRUE(f.Color[c.press_color]->Lowered());
      Click(f.Color[c.press_color], QEvent::MouseButtonRelease);
      EXPECT_FALSE(f.Color[c.press_color]->Lowered());
      for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(f.Color[n]->text().isEmpty(), n != c.press_color);
      }
    }
    if (c.click_board) {
      f.pcEnvSet->setCurrentWidget(f.tsBoard);
      Press(f.Panel[c.click_board]);
    }
    f.OkBtn->click();
    EXPECT_EQ(f.result(), platform::kMrOk);
    EXPECT_EQ(recolors, c.recolors);
    // At most one texture is handed over, and it is the picture of the chosen board.
    ASSERT_EQ(textures.size(), c.textures ? 1u : 0u);
    if (c.textures) {
      EXPECT_EQ(textures[0], f.Image[c.textures]);
    }
    EXPECT_EQ(EnvSetInfo.basecolor, c.scheme);
    EXPECT_EQ(EnvSetInfo.baseboard, c.board);
    EXPECT_EQ(Stored().basecolor, c.scheme);
    EXPECT_EQ(Stored().baseboard, c.board);
  }
}

// Each of the four pictures loads, and no two are equal. ApplyBoardImage ignores 0, 5 and -1, so
// only the call with 2 reaches BoardTexture.
TEST_F(EnvDialogs, BoardPicturesDiffer) {
  TEnvSetForm f;
  for (int n = 1; n <= 4; ++n) {
    EXPECT_FALSE(f.Image[n].isNull()) << n;
    for (int m = 1; m < n; ++m) EXPECT_NE(f.Image[n], f.Image[m]);
  }
  std::vector<QImage> given;
  f.BoardTexture = [&](const QImage& t) { given.push_back(t); };
  for (int n : {0, 5, -1, 2}) f.ApplyBoardImage(n);
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0], f.Image[2]);
}

TEST_F(EnvDialogs, MacrosAreCutTo149BytesBetweenCharacters) {
  // 2 x 80 bytes: the cut falls inside the 75th syllable, which goes whole.
  QString pasted;
  // 80 syllables take 160 bytes, and the limit of 149 falls in the second byte of syllable 75. The
  // editor therefore keeps 74 syllables, which is 148 bytes.
  for (int i = 0; i < 80; ++i) pasted += U("가");
  // A 200-byte macro saved before the limit existed is cut to 149 bytes when it is loaded into the
  // field.
  EnvSetInfo.macrotext[2] = std::string(200, 'x');  // stored before the limit
  EnvSetInfo.macrotext[3] = platform::Utf8ToCp949("안녕하세요");
  TEnvSetForm f;
  f.show();
  EXPECT_EQ(f.edMacro[2]->Bytes(), std::string(149, 'x'));
  f.edMacro[1]->setFocus();
  QGuiApplication::clipboard()->setText(pasted);
  f.edMacro[1]->paste();
  EXPECT_EQ(f.edMacro[1]->Bytes().size(), 148u);
  EXPECT_TRUE(f.edMacro[1]->text() == pasted.left(74));
  f.edMacro[1]->end(false);
  // After 148 bytes only one byte is left, so of the ASCII "bc" only "b" goes in, making 149
  // bytes.
  f.edMacro[1]->insert("bc");  // typed at the end: one more byte fits
  EXPECT_TRUE(f.edMacro[1]->text() == pasted.left(74) + "b");
  // "가나다" is 6 bytes. A limit of 5 cuts inside "다", so only "가나" (4 bytes) is kept; a limit of 0
  // leaves nothing.
  EXPECT_EQ(CutToBytes(U("가나다"), 5), U("가나"));
  EXPECT_EQ(CutToBytes(U("가나다"), 0), QString());

  // Enter moves from macro to macro; Enter in the room title does nothing.
  f.pcEnvSet->setCurrentWidget(f.tsMacro);
  // Fields 1 to 3 hold text at this point, so opening the macro page puts the focus on field 4.
  EXPECT_EQ(f.focusWidget(), f.edMacro[4]) << "the first empty macro field";
  Key(f.edMacro[4], Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), f.edMacro[5]);
  for (int n = 5; n < 9; ++n) {
    Key(f.edMacro[n], Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edMacro[n + 1]);
  }
  // Return in fields 4 to 8 only moves the focus, so the dialog is still open.
  EXPECT_TRUE(f.isVisible());
  f.pcEnvSet->setCurrentWidget(f.tsEtc);
  EXPECT_EQ(f.focusWidget(), f.edTitle);
  Key(f.edTitle, Qt::Key_Return);
  EXPECT_TRUE(f.isVisible());
  f.edTitle->setText(U("한판 두실 분"));
  f.OkBtn->click();
  // The 148 pasted bytes plus the typed "b" give the 149 bytes that are stored.
  EXPECT_EQ(EnvSetInfo.macrotext[1].size(), 149u);
  EXPECT_EQ(EnvSetInfo.macrotext[3], platform::Utf8ToCp949("안녕하세요"));
  EXPECT_EQ(Stored().macrotext[1], EnvSetInfo.macrotext[1]);
  EXPECT_EQ(Stored().roomtitle, platform::Utf8ToCp949("한판 두실 분"));
}

// Control characters are no text, in any field whose text is sent or kept:
// a paste, an input method's commit and a control key's character leave none,
// and what the dialog stores or sends has none either. The ASCII-only fields
// take no input-method commit at all, as in the running client.
TEST_F(EnvDialogs, NoFieldTakesControlCharacters) {
  platform::ScopedScriptedUi ui;  // the ID fields' notices for a refused DEL
  // The input guard is installed before any form is built. Every field then receives the same
  // paste, the same input-method commit and the same Ctrl+C.
  platform::InstallInputGuard();
  TEnvSetForm env;
  TMakeRoomForm room;
  TSearchForm search;
  TLoginForm login;
  TMyInfoForm profile;
  const struct {
    const char* name;
    QLineEdit* field;
    const char* want;
  } fields[] = {
      {"macro", env.edMacro[1], "abcde"},
      {"default room title", env.edTitle, "abcde"},
      {"refusal answer", env.edInRej, "abcde"},
      {"room title", room.edTitle, "abcde"},
      {"search name", search.NameEdit, "abcde"},
      {"login ID", login.eUser, "abcd"},
      {"login nickname", login.eAlias, "abcde"},
      {"profile ID", profile.eUser, "abcd"},
      {"profile nickname", profile.eAlias, "abcde"},
      {"profile password", profile.ePass, "abcd"},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    f.field->clear();
    f.field->setFocus();
    // Letters a to d sit among tab, 0x01, CR, LF, DEL and U+0085, so only "abcd" should survive
    // the paste. The commit then adds "e" only in fields that accept commits, which is why the ID
    // and password fields expect "abcd".
    QGuiApplication::clipboard()->setText(QString::fromLatin1("ab\tc\x01\r\nd\x7F") + QChar(0x85));
    f.field->paste();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromLatin1("\x1b" "e"));
    QCoreApplication::sendEvent(f.field, &commit);
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QCoreApplication::sendEvent(f.field, &ctrlC);
    EXPECT_EQ(f.field->text(), f.want);
  }
  // Pressing OK stores the environment form's three fields. room.Title() gives the room title as
  // the byte string the form returns.
  env.OkBtn->click();
  EXPECT_EQ(EnvSetInfo.macrotext[1], "abcde");
  EXPECT_EQ(Stored().roomtitle, "abcde");
  EXPECT_EQ(Stored().rejectmsg, "abcde");
  EXPECT_EQ(room.Title(), "abcde");
}

// Return in the last macro field presses 확 인, as in the other dialogs, and
// the macros typed are kept.
TEST_F(EnvDialogs, ReturnInTheLastMacroFieldPressesOk) {
  TEnvSetForm f;
  f.show();
  f.pcEnvSet->setCurrentWidget(f.tsMacro);
  f.edMacro[9]->setText(U("수고하셨습니다"));
  f.edMacro[9]->setFocus();
  // Return in field 9 closes the dialog with OK instead of moving the focus.
  Key(f.edMacro[9], Qt::Key_Return);
  EXPECT_EQ(f.result(), platform::kMrOk);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(EnvSetInfo.macrotext[9], platform::Utf8ToCp949("수고하셨습니다"));
  EXPECT_EQ(Stored().macrotext[9], EnvSetInfo.macrotext[9]);
}

// Cancel follows a colour change and a macro edit. Recolor is never called, and both the scheme
// and the macro keep the values they had before the dialog opened.
TEST_F(EnvDialogs, CancelStoresNothing) {
  EnvSetInfo.basecolor = 11;
  TEnvSetForm f;
  int recolors = 0;
  f.Recolor = [&](int) { ++recolors; };
  f.show();
  // ColorMouseDown(4) changes only the dialog's pending scheme; nothing is applied or saved unless
  // OK is pressed.
  f.ColorMouseDown(4);
  f.edMacro[1]->setText("changed");
  f.CancelBtn->click();
  EXPECT_EQ(f.result(), platform::kMrCancel);
  EXPECT_EQ(recolors, 0);
  EXPECT_EQ(EnvSetInfo.basecolor, 11);
  EXPECT_EQ(EnvSetInfo.macrotext[1], "");
  f.grab().save(QString(BAX_BIN_DIR) + "/envsetform_screenshot.png");
}

TEST_F(EnvDialogs, MakeRoom) {
  const struct {
    bool multi;
    bool by_enter;
    int state;
  } cases[] = {{false, true, 10}, {true, true, 190}, {true, false, 190}, {false, false, 10}};
  // The room title is stored as CP949 bytes, and the form shows it converted.
  EnvSetInfo.roomtitle = platform::Utf8ToCp949("즐거운 바둑");
  for (const auto& c : cases) {
    TMakeRoomForm f;
    f.show();
    EXPECT_EQ(f.focusWidget(), f.edTitle);
    EXPECT_EQ(f.edTitle->text(), U("즐거운 바둑"));
    EXPECT_FALSE(f.edTitle->hasSelectedText());
    // The cursor is at the end with nothing selected, so the inserted "!" is added after the
    // title.
    EXPECT_EQ(f.edTitle->cursorPosition(), f.edTitle->text().size());
    f.edTitle->insert(U("!"));
    f.cbMulti->setChecked(c.multi);
    if (c.by_enter) {
      Key(f.edTitle, Qt::Key_Return);
    } else {
      f.OButton->click();
    }
    EXPECT_EQ(f.result(), platform::kMrOk);
    EXPECT_EQ(f.Title(), platform::Utf8ToCp949("즐거운 바둑!"));
    EXPECT_EQ(f.RoomState(), c.state);
    if (c.multi && c.by_enter) f.grab().save(QString(BAX_BIN_DIR) + "/makeroomform_screenshot.png");
  }
  // A fresh form is used to check that the cancel button returns Cancel.
  TMakeRoomForm f;
  f.show();
  f.CButton->click();
  EXPECT_EQ(f.result(), platform::kMrCancel);
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

// Without the board pictures the dialog cannot be made; what it had made by
// then goes with it (no stray windows left behind).
TEST_F(EnvDialogs, AMissingBoardPictureLeavesNoStrayWindows) {
  QTemporaryDir empty;
  // An empty directory has no board pictures, so building the form throws. The count of top-level
  // widgets must then be back to what it was before.
  CriticalInfo.baxpath = empty.path().toStdString();
  const qsizetype before = QApplication::topLevelWidgets().size();
  EXPECT_THROW(TEnvSetForm f, std::exception);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}


// The macro page's headings stand over their columns: "단축키" over the keys,
// "내 용" over the text fields, which take the page's width.
TEST_F(EnvDialogs, TheMacroHeadingsStandOverTheirColumns) {
  TEnvSetForm f;
  f.show();
  f.pcEnvSet->setCurrentWidget(f.tsMacro);
  QCoreApplication::processEvents();
  // Positions are mapped into tsMacro's coordinates, so labels and edits that sit in different
  // layouts can be compared.
  auto centre = [&](QWidget* w) { return w->mapTo(f.tsMacro, w->rect().center()).x(); };
  auto span = [&](QWidget* w) {
    const QPoint left = w->mapTo(f.tsMacro, QPoint(0, 0));
    return std::pair<int, int>{left.x(), left.x() + w->width()};
  };
  const auto [editLeft, editRight] = span(f.edMacro[1]);
  EXPECT_GT(editRight - editLeft, f.tsMacro->width() / 2) << "the texts take the width";
  EXPECT_NEAR(centre(f.lbMacroText), (editLeft + editRight) / 2, 2);
  EXPECT_LT(span(f.lbMacroKey).second, editLeft);
  // The headings must stand more than 50 pixels apart, not next to each other.
  EXPECT_GT(span(f.lbMacroText).first, span(f.lbMacroKey).second + 50) << "not side by side";
  // The key names under the key heading.
  for (QLabel* key : f.tsMacro->findChildren<QLabel*>()) {
    // The key-name labels are picked out by their "Alt+" prefix.
    if (key->text().startsWith("Alt+")) {
      EXPECT_NEAR(centre(key), centre(f.lbMacroKey), 2) << key->text().toStdString();
    }
  }
}

}  // namespace
}  // namespace bax
