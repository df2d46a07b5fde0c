#include "platform/weblink.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

#include "platform/codec.h"

namespace platform {
namespace {

std::function<void(const QUrl&, WebAnswer)>& Opener() {
  static std::function<void(const QUrl&, WebAnswer)> opener;
  return opener;
}

// An opener that fails says so at once; one that is still running after this
// long has started a browser and waits for it, and what it says at the end is
// the browser's business.
constexpr qint64 kAnswerMs = 20'000;

// The desktop's opener, run so that its exit status is heard. Qt's own way
// (QDesktopServices) starts the same program detached and so cannot tell.
void OpenOnDesktop(const QUrl& url, WebAnswer answer) {
  // Nobody waits for the answer: Qt's way, which also honours the handlers a
  // program may have registered with it.
  if (!answer) {
    QDesktopServices::openUrl(url);
    return;
  }
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty()) {
    const bool opened = QDesktopServices::openUrl(url);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [answer, opened] { answer(opened); }, Qt::QueuedConnection);
    return;
  }
  auto* p = new QProcess(QCoreApplication::instance());
  p->setProgram(xdgOpen);
  p->setArguments({url.toString(QUrl::FullyEncoded)});
  p->setStandardInputFile(QProcess::nullDevice());
  p->setStandardOutputFile(QProcess::nullDevice());
  p->setStandardErrorFile(QProcess::nullDevice());
  auto started = std::make_shared<QElapsedTimer>();
  auto told = std::make_shared<bool>(false);
  auto tell = [answer, started, told](bool opened) {
    if (*told || !answer || started->elapsed() > kAnswerMs) return;
    *told = true;
    answer(opened);
  };
  QObject::connect(p, &QProcess::finished, p, [p, tell](int code, QProcess::ExitStatus status) {
    tell(status == QProcess::NormalExit && code == 0);
    p->deleteLater();
  });
  QObject::connect(p, &QProcess::errorOccurred, p, [p, tell](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    tell(false);
    p->deleteLater();
  });
  started->start();
  p->start();
}

}  // namespace

QUrl WebAddressUrl(const std::string& address) {
  if (address.empty()) return {};
  // Blanks and control bytes are never part of an address the servers mean.
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7F) return {};
  // Addresses are CP949 text like every other value from the servers and the settings.
  QUrl url(Cp949ToUnicode(address), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme != "http" && scheme != "https") return {};
  return url;
}

bool IsWebAddress(const std::string& address) { return !WebAddressUrl(address).isEmpty(); }

bool OpenWebAddress(const std::string& address, WebAnswer answer) {
  const QUrl url = WebAddressUrl(address);
  if (url.isEmpty()) return false;
  if (Opener())
    Opener()(url, std::move(answer));
  else
    OpenOnDesktop(url, std::move(answer));
  return true;
}

void SetWebOpener(std::nullptr_t) { Opener() = nullptr; }

void SetWebOpener(std::function<void(const QUrl&)> opener) {
  if (!opener) {
    Opener() = nullptr;
    return;
  }
  Opener() = [opener = std::move(opener)](const QUrl& url, const WebAnswer& answer) {
    opener(url);
    if (answer) answer(true);
  };
}

void SetWebOpener(std::function<void(const QUrl&, WebAnswer)> opener) { Opener() = std::move(opener); }

}  // namespace platform
