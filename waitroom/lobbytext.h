// Korean texts of the lobby, as CP949 bytes. The source holds them in UTF-8;
// each is converted once, on first use.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace bax {

// CP949 bytes of a UTF-8 literal, converted once and kept for the run.
const std::string& Kr(const char* utf8);

namespace LobbyText {
inline const std::string& LobbyTitle() { return Kr("Bax바둑 대기실"); }
inline const std::string& NoTitle() { return Kr("제목 없음"); }
inline const std::string& LobbyInfo() { return Kr("###   대 기 실   ###"); }
inline const std::string& GameInfo() { return Kr("흑(%s) :: 백(%s)"); }
inline const std::string& ReviewInfo() { return Kr("복기 진행자 :: %s"); }
inline const std::string& MultiInfo() { return Kr("다면기 진행자 :: %s"); }
inline const std::string& OwnerInfo() { return Kr("방장 :: %s"); }

// Puts the arguments in place of the "%s" marks, in order.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
}  // namespace LobbyText

}  // namespace bax
