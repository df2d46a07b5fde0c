// Web addresses from the servers and the settings: CP949 text, of which only
// http and https addresses with a host are ever opened.
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/codec.h"
#include "platform/weblink.h"
#include "tests/platform/until.h"

namespace platform {
namespace {

TEST(WebLink, AddressesDecodeAsCp949AndOnlyWebAddressesOpen) {
  struct Case {
    const char* utf8;    // the address as the user reads it; sent as CP949 bytes
    const char* opens;   // the address opened (UTF-8), nullptr: nothing opens
  } cases[] = {
      {"http://www.example.com/a", "http://www.example.com/a"},
      {"HTTPS://www.example.com/a?b=c", "https://www.example.com/a?b=c"},
      {"http://바둑.kr/", "http://바둑.kr/"},
      {"http://www.example.com/기보/한판.html", "http://www.example.com/기보/한판.html"},
      {"https://www.example.com/?q=흑백", "https://www.example.com/?q=흑백"},
      {"", nullptr},
      {"https://", nullptr},
      {"file:///etc/passwd", nullptr},
      {"/usr/bin/xterm", nullptr},
      {"javascript:alert(1)", nullptr},
      {"http://a b/", nullptr},
      {"http://example.com/\t", nullptr},
      {"ftp://example.com/", nullptr},
  };
  std::vector<QUrl> opened;
  SetWebOpener([&](const QUrl& u) { opened.push_back(u); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string bytes = Utf8ToCp949(c.utf8);
    opened.clear();
    EXPECT_EQ(IsWebAddress(bytes), c.opens != nullptr);
    EXPECT_EQ(OpenWebAddress(bytes), c.opens != nullptr);
    if (!c.opens) {
      EXPECT_TRUE(opened.empty());
      EXPECT_TRUE(WebAddressUrl(bytes).isEmpty());
      continue;
    }
    ASSERT_EQ(opened.size(), 1u);
    const QUrl want(QString::fromUtf8(c.opens));
    EXPECT_EQ(opened[0], want) << opened[0].toString().toStdString();
    EXPECT_EQ(opened[0].host(), want.host());
    EXPECT_EQ(WebAddressUrl(bytes), want);
  }
  // Bytes that are no CP949 text make no host.
  opened.clear();
  EXPECT_FALSE(OpenWebAddress("http://\xFF\xFF.com/"));
  EXPECT_TRUE(opened.empty());
  SetWebOpener(nullptr);
}

// The desktop's own opener, xdg-open, as on a plain window manager: no desktop
// it knows and no browser registered, only the one that BROWSER names. Its
// answer comes back: opened when the browser took the address, not opened
// when nothing could.
TEST(WebLink, TheDesktopsOpenerTellsWhetherItOpened) {
  if (QStandardPaths::findExecutable("xdg-open").isEmpty()) GTEST_SKIP() << "xdg-open is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString browser = dir.filePath("browser"), seen = dir.filePath("seen");
  {
    QFile f(browser);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho \"$1\" >\"" + QFile::encodeName(seen) + "\"\n");
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const char* cleared[] = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                           "MATE_DESKTOP_SESSION_ID", "DESKTOP", "WAYLAND_DISPLAY"};
  std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved;
  auto set = [&](const char* name, std::optional<QByteArray> value) {
    saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  };
  for (const char* v : cleared) set(v, std::nullopt);
  const QByteArray empty = QFile::encodeName(dir.filePath("none"));
  for (const char* v : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) set(v, empty);
  set("DISPLAY", QByteArray(":bax-none"));
  set("DBUS_SESSION_BUS_ADDRESS", QByteArray("disabled:"));
  set("BROWSER", std::nullopt);
  SetWebOpener(nullptr);
  const struct {
    const char* what;
    QByteArray browser;
    bool opened;
  } cases[] = {{"a browser", QFile::encodeName(browser), true}, {"no browser that works", "false", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(seen);
    qputenv("BROWSER", c.browser);
    std::optional<bool> answer;
    ASSERT_TRUE(OpenWebAddress("https://127.0.0.1/help/veybaxhelp.html", [&](bool opened) { answer = opened; }));
    EXPECT_FALSE(answer.has_value()) << "the answer comes from the event loop";
    ASSERT_TRUE(Until([&] { return answer.has_value(); }, 20000));
    EXPECT_EQ(*answer, c.opened);
    QFile f(seen);
    EXPECT_EQ(f.open(QIODevice::ReadOnly) && f.readAll() == "https://127.0.0.1/help/veybaxhelp.html\n", c.opened);
  }
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    if (it->second)
      qputenv(it->first.constData(), *it->second);
    else
      qunsetenv(it->first.constData());
  }
}

}  // namespace
}  // namespace platform
