// Korean texts of the game window, as CP949 bytes. The source holds them in UTF-8;
// each is converted once, on first use.
#pragma once

#include <string>

namespace bax {

const std::string& GwText(const char* utf8);

}  // namespace bax
