#include "platform/weblink.h"

#include <QDesktopServices>

#include "platform/codec.h"

namespace platform {
namespace {
std::function<void(const QUrl&)>& Opener() {
  static std::function<void(const QUrl&)> opener;
  return opener;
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

bool OpenWebAddress(const std::string& address) {
  const QUrl url = WebAddressUrl(address);
  if (url.isEmpty()) return false;
  if (Opener())
    Opener()(url);
  else
    QDesktopServices::openUrl(url);
  return true;
}

void SetWebOpener(std::function<void(const QUrl&)> opener) { Opener() = std::move(opener); }

}  // namespace platform
