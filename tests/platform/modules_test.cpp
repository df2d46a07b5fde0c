// The client socket, the secret store and the printer sit in modules loaded on
// their first use. Without a module (none in the folder, or a foreign file of
// its name) each part answers as if there were nothing on the other side: the
// connect fails, no secure store answers, no printer is installed.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/clientsocket.h"
#include "platform/codec.h"
#include "platform/modules.h"
#include "platform/netsocket.h"
#include "platform/printer.h"
#include "platform/secretstore.h"
#include "tests/platform/until.h"

namespace platform {
namespace {

bool Mapped(const char* name) {
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

struct Events {
  int connects = 0, errors = 0;
  SocketErrorKind kind = SocketErrorKind::General;
  int code = 0;
  void Hook(ClientSocket& s) {
    s.OnConnect = [this] { ++connects; };
    s.OnError = [this](SocketErrorKind k, int& c) {
      ++errors;
      kind = k;
      code = c;
    };
  }
};

// A loopback server and a client socket aimed at it, its events counted.
struct Peer {
  QTcpServer server;
  ClientSocket s;
  Events ev;
  Peer() {
    server.listen(QHostAddress::LocalHost, 0);
    ev.Hook(s);
    s.SetPort(server.serverPort());
  }
};

struct ModuleFolder {
  const char* name;
  bool foreign_files;  // files of the modules' names that are no shared objects
};

void PrintTo(const ModuleFolder& f, std::ostream* os) { *os << f.name; }

class MissingModules : public ::testing::TestWithParam<ModuleFolder> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    if (GetParam().foreign_files) {
      for (const char* name : {"libbaxnet.so", "libbaxsecret.so", "libbaxprint.so"}) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a shared object\n");
      }
    }
    SetModuleFolders({dir_.path().toStdString()});
  }
  void TearDown() override { SetModuleFolders({}); }
  QTemporaryDir dir_;
};

TEST_P(MissingModules, EveryOpenIsAConnectErrorAndTheModuleIsUsedOnceItIsThere) {
  Peer peer;
  ASSERT_TRUE(peer.server.isListening());
  ClientSocket& s = peer.s;
  Events& ev = peer.ev;

  // A close before the failure arrives reports nothing.
  s.Open();
  s.Close();
  QCoreApplication::processEvents();
  EXPECT_EQ(ev.errors, 0);

  for (int round = 1; round <= 2; ++round) {
    s.Open();
    EXPECT_TRUE(s.IsConnecting());
    EXPECT_EQ(ev.errors, round - 1);  // reported from the event loop, not inside Open()
    ASSERT_TRUE(Until([&] { return ev.errors == round; }));
    EXPECT_EQ(ev.kind, SocketErrorKind::Connect);
    EXPECT_EQ(ev.code, kSockOtherError);
    EXPECT_FALSE(s.IsConnecting());
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.SendBuf("x", 1), 0);
    EXPECT_EQ(s.ReceiveBuf(nullptr, 0), -1);
    EXPECT_TRUE(SocketsIdle());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(ev.errors, 2);
  EXPECT_EQ(ev.connects, 0);

  SetModuleFolders({});
  s.Open();
  ASSERT_TRUE(Until([&] { return ev.connects == 1; }));
  EXPECT_EQ(ev.errors, 2);
  s.Close();
}

TEST_P(MissingModules, NoSecureStoreAnswers) {
  KeychainStore store("VeyBax-test");
  EXPECT_FALSE(store.Write("password", "pw"));
  EXPECT_EQ(store.Read("password"), std::nullopt);
  EXPECT_FALSE(store.Remove("password"));
}

// Without the print module there is no print service: no printer is
// installed. A PDF file needs no module.
TEST_P(MissingModules, NoPrinterIsInstalled) {
  int answers = 0;
  std::shared_ptr<Printer> found;
  std::string error;
  FindPrinter([&](std::shared_ptr<Printer> p, const std::string& e) {
    ++answers;
    found = std::move(p);
    error = e;
  });
  ASSERT_EQ(answers, 1);  // nothing to wait for
  EXPECT_EQ(found, nullptr);
  // "설치된 프린터가 없습니다." in CP949, as the error box takes it.
  EXPECT_EQ(error, "\xbc\xb3\xc4\xa1\xb5\xc8 \xc7\xc1\xb8\xb0\xc5\xcd\xb0\xa1 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.");
  EXPECT_EQ(Cp949ToUnicode(error), QStringLiteral("설치된 프린터가 없습니다."));

  const QString pdf = dir_.filePath("out.pdf");
  Printer printer(pdf, 72);
  printer.BeginDoc("page");
  printer.Canvas().drawLine(0, 0, 10, 10);
  printer.EndDoc();
  EXPECT_GT(QFile(pdf).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, MissingModules,
                         ::testing::Values(ModuleFolder{"Empty", false}, ModuleFolder{"ForeignFiles", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the process writes on stderr while one of these lives.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    file_ = std::tmpfile();
    dup2(fileno(file_), 2);
  }
  ~StderrCapture() {
    Restore();
    std::fclose(file_);
  }
  QString Text() {
    Restore();
    std::rewind(file_);
    QByteArray text;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) text.append(buf, qsizetype(n));
    return QString::fromLocal8Bit(text);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

struct BrokenModule {
  const char* name;
  const char* copy;  // a built module copied in under the network module's name, or null
  bool foreign;      // a file of that name that is no shared object
  const char* reason;
};

void PrintTo(const BrokenModule& b, std::ostream* os) { *os << b.name; }

class ModuleMessage : public ::testing::TestWithParam<BrokenModule> {};

// A module that cannot be loaded is told once on stderr, with where it was
// looked for and why it failed; the part then goes on without it.
TEST_P(ModuleMessage, IsToldOnceWithThePathAndTheReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const BrokenModule& b = GetParam();
  const QString path = dir.filePath(kNetModule);
  // The real module, renamed: the folder no longer holds one of the name looked for.
  ASSERT_TRUE(QFile::copy(QString(BAX_BIN_DIR) + "/" + kNetModule, path + ".old"));
  if (b.copy) {
    ASSERT_TRUE(QFile::copy(QString(BAX_BIN_DIR) + "/" + b.copy, path));
  }
  if (b.foreign) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 10; ++i) f.write("not a shared object\n");
  }
  SetModuleFolders({dir.path().toStdString()});
  StderrCapture err;
  EXPECT_EQ(LoadModule(kNetModule, {kNetCreateSocket}), nullptr);
  EXPECT_EQ(LoadModule(kNetModule, {kNetCreateSocket}), nullptr);
  Peer peer;
  peer.s.Open();
  ASSERT_TRUE(Until([&] { return peer.ev.errors == 1; }));
  EXPECT_EQ(peer.ev.kind, SocketErrorKind::Connect);
  const QString text = err.Text();
  SetModuleFolders({});
  EXPECT_EQ(text.count(QStringLiteral("module libbaxnet.so not loaded: ")), 1) << text.toStdString();
  EXPECT_EQ(text.count('\n'), 1) << text.toStdString();
  EXPECT_TRUE(text.contains(b.foreign || b.copy ? path : dir.path())) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromLatin1(b.reason))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleMessage,
    ::testing::Values(BrokenModule{"Renamed", nullptr, false, "no such file in "},
                      BrokenModule{"NoSharedObject", nullptr, true, "invalid ELF header"},
                      BrokenModule{"AnotherModule", "libbaxprint.so", false, "undefined symbol: baxnet_create_socket"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Modules, EachComesWithItsFirstUse) {
  SetModuleFolders({});
  // Run whole in one process, an earlier test has loaded modules already; each
  // test runs alone under ctest, where this one shows when they come.
  if (Mapped("libbaxnet.so") || Mapped("libbaxprint.so") || Mapped("libbaxsecret.so"))
    GTEST_SKIP() << "a module was loaded by an earlier test in this process";
  // This test program links QtNetwork for its peers; the client does not.
  EXPECT_FALSE(Mapped("libbaxnet.so"));
  EXPECT_FALSE(Mapped("libbaxprint.so"));
  EXPECT_FALSE(Mapped("libcups"));
  EXPECT_FALSE(Mapped("libbaxsecret.so"));
  EXPECT_FALSE(Mapped("libqt6keychain"));

  Peer peer;
  ASSERT_TRUE(peer.server.isListening());
  ClientSocket& s = peer.s;
  Events& ev = peer.ev;
  EXPECT_FALSE(Mapped("libbaxnet.so"));  // made, not opened
  s.Open();
  EXPECT_TRUE(Mapped("libbaxnet.so"));
  ASSERT_TRUE(Until([&] { return ev.connects == 1; }));
  s.Close();

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    // A PDF file is drawn by Qt alone; the print service comes with the
    // first look for a printer (here a service that is not there).
    Printer printer(dir.filePath("page.pdf"), 72);
    printer.BeginDoc("page");
    printer.Canvas().drawLine(0, 0, 100, 100);
    printer.NewPage();
    printer.EndDoc();
    EXPECT_EQ(printer.Pages(), 2);
    EXPECT_FALSE(Mapped("libbaxprint.so"));
    EXPECT_FALSE(Mapped("libcups"));
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath("no-such-service.sock")));
    bool answered = false;
    FindPrinter([&](std::shared_ptr<Printer>, const std::string&) { answered = true; });
    EXPECT_TRUE(Mapped("libbaxprint.so"));
    EXPECT_TRUE(Mapped("libcups"));
    EXPECT_TRUE(Until([&] { return answered; }));
    if (server.isNull())
      qunsetenv("CUPS_SERVER");
    else
      qputenv("CUPS_SERVER", server);
  }
  EXPECT_GT(QFile(dir.filePath("page.pdf")).size(), 0);
  // The secret store is only ever asked for real under keychain_session.sh.
  EXPECT_FALSE(Mapped("libqt6keychain"));
}

}  // namespace
}  // namespace platform
