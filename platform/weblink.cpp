#include "platform/weblink.h"

#include <QDesktopServices>

namespace platform {
namespace {
std::function<void(const QUrl&)>& Opener() {
  static std::function<void(const QUrl&)> opener;
  return opener;
}
}  // namespace

bool IsWebAddress(const std::string& address) {
  if (address.empty()) return false;
  QUrl url(QString::fromLatin1(address.c_str()), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == "http" || scheme == "https";
}

bool OpenWebAddress(const std::string& address) {
  if (!IsWebAddress(address)) return false;
  const QUrl url(QString::fromLatin1(address.c_str()), QUrl::StrictMode);
  if (Opener())
    Opener()(url);
  else
    QDesktopServices::openUrl(url);
  return true;
}

void SetWebOpener(std::function<void(const QUrl&)> opener) { Opener() = std::move(opener); }

}  // namespace platform
