// Web pages in the default browser. Addresses come from the servers, so only
// http and https addresses with a host are ever handed to the desktop.
#pragma once

#include <QUrl>
#include <functional>
#include <string>

namespace platform {

// The address (CP949 bytes) as a URL when it is an http or https address with a
// host; an empty URL otherwise.
QUrl WebAddressUrl(const std::string& address);
// An http or https address with a host.
bool IsWebAddress(const std::string& address);
// Opens the address when it is a web address; false otherwise (nothing happens).
bool OpenWebAddress(const std::string& address);
// What opens an address (the desktop's browser unless a test installed another);
// nullptr restores the desktop.
void SetWebOpener(std::function<void(const QUrl&)> opener);

}  // namespace platform
