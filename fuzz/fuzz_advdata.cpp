// The advertisement exchange as the main window runs it once connected: any
// bytes as what the server sends (the header up to its zero byte, the info text,
// the pictures), handed to the window's receiver in reads of one size (the first
// byte picks it), as the socket's reader hands them. Whatever the server sends,
// the stream never takes more than it announced, the settings stay within their
// tables, a picture is written only whole and at its announced size, and the
// temporary file is never left open once the exchange has ended.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "waitroom/advprotocol.h"
#include "fuzz/fuzzapp.h"
#include "fuzz/fuzztemp.h"

using namespace bax;

namespace {

struct Client {
  platform::ScriptedUi ui;
  TBax4VeyForm* form = nullptr;
  QString folder;
};

// Made once and never freed: the process ends with them.
Client& TheClient() {
  static Client* c = nullptr;
  if (!c) {
    bax::MakeFuzzApplication();
    c = new Client;
    platform::SetCurrentUi(&c->ui);
    InitBaxGlobal();
    c->folder = QDir(QString::fromStdString(FuzzTemp().Path().string())).filePath("ADVH");
    QDir().mkpath(c->folder);
    CriticalInfo.advhdir = platform::UnicodeToCp949(c->folder);
    c->form = new TBax4VeyForm;
    c->form->FirstShow = false;
    // No login dialog is wanted here: only whether the exchange lets it go.
    c->form->Session().Adv().LoginDue = [] {};
    // The exchange starts as the window starts it, into the folder the window
    // names; its connect goes to a loopback port nobody serves and is dropped
    // at once: the inputs come in by hand.
    AdvnHostInfo = FirstRunAdvnHostInfo();
    AdvnHostInfo.advhost = "127.0.0.1";
    AdvnHostInfo.advport = 9;
    c->form->AdvConnect();
    c->form->Session().Adv().Shut();
  }
  return *c;
}

void CheckSettings() {
  const TAdvnHostInfo& a = AdvnHostInfo;
  if (a.ngohost < 0 || a.ngohost > kMaxGoHosts || a.nadfile < 0 || a.nadfile > kMaxAdFiles) std::abort();
  if (a.advport < 1 || a.advport > 65535) std::abort();
  for (int j = 1; j <= a.ngohost; ++j)
    if (a.baxport[j] < 1 || a.baxport[j] > 65535) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Client& c = TheClient();
  TBax4VeyForm& f = *c.form;
  c.ui.messages.clear();
  c.ui.errors.clear();
  // A folder without pictures, first-run settings, an exchange just connected.
  for (const QString& name : QDir(c.folder).entryList(QDir::Files | QDir::Hidden)) QDir(c.folder).remove(name);
  AdvnHostInfo = FirstRunAdvnHostInfo();
  TAdvClient& adv = f.Session().Adv();
  adv.HeaderText.clear();
  adv.Header = TAdvHeader{};
  adv.DataPhase = false;
  adv.Stream.Abort();
  adv.Active = true;
  adv.LoginLetGo = false;
  f.Session().Conn().State = stAdvConnected;
  if (size == 0) return 0;

  const size_t read = 1 + data[0] % 97 * (data[0] < 128 ? 1 : 37);
  const uint8_t* at = data + 1;
  size_t left = std::min<size_t>(size - 1, 1 << 20);
  while (adv.Active && left > 0) {
    const size_t n = std::min(read, left);
    adv.Receive(at, n);
    at += n;
    left -= n;
    if (adv.DataPhase && adv.Stream.Received() > adv.Stream.Total()) std::abort();
    CheckSettings();
  }
  // An ended exchange has closed its file and has let the login go.
  if (!adv.Active && (adv.Stream.TempOpen() || !adv.LoginLetGo)) std::abort();
  // Pictures come only from a stream taken whole, each at its announced size.
  const bool whole = adv.Header.hasFiles && adv.Stream.Received() == adv.Stream.Total();
  for (int i = 1; i <= kAdvMaxFiles; ++i) {
    const QFileInfo file(QDir(c.folder).filePath(QString::fromStdString(AdvFileName(i))));
    if (!file.exists()) continue;
    if (!whole || i > adv.Header.fileCount || file.size() != adv.Header.sizes[i]) std::abort();
  }
  // The silence limit ends what is still open.
  if (adv.Active) adv.End();
  return 0;
}
