// The event of one text line, raised by the text views, the input line, the
// packet queue and the game channel. Sender is the object that raised it.
#pragma once

#include <functional>
#include <string>

namespace bax {

using TLineEvent = std::function<void(void* Sender, const std::string& Line)>;

}  // namespace bax
