// Web pages in the default browser. Addresses come from the servers, so only
// http and https addresses with a host are ever handed to the desktop.
#pragma once

#include <QUrl>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// The address (CP949 bytes) as a URL when it is an http or https address with a
// host; an empty URL otherwise.
QUrl WebAddressUrl(const std::string& address);
// An http or https address with a host.
bool IsWebAddress(const std::string& address);

// What the desktop said of an address it was given: opened or not. Called
// later, from the event loop, once the desktop's opener (xdg-open) has ended;
// not at all when it is still busy after some seconds (a browser it started
// and waits for: that one is open).
using WebAnswer = std::function<void(bool opened)>;

// Opens the address when it is a web address; false otherwise (nothing happens).
// With an answer asked for, the desktop's opener is run so that its answer is
// heard; without, the address goes the toolkit's way (QDesktopServices).
bool OpenWebAddress(const std::string& address, WebAnswer answer = {});
// What opens an address (the desktop's browser unless a test installed another);
// nullptr restores the desktop. The first kind always opens (and answers so at
// once); the second tells through its answer.
void SetWebOpener(std::function<void(const QUrl&)> opener);
void SetWebOpener(std::function<void(const QUrl&, WebAnswer)> opener);
void SetWebOpener(std::nullptr_t);

}  // namespace platform
