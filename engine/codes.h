// Letter codes and text fields: every number in a game message, control message,
// record line or record string is written as capital letters in base 26, and the
// variable parts of those texts are fields ended by "\#".
#pragma once

#include <string>
#include <string_view>

namespace bax {

std::string IntToCode2(int n);
int Code2ToInt(std::string_view s);
std::string IntToLetter(int n);
int LetterToInt(std::string_view s);
std::string IntToCode3(int n);

// Takes the text before the first "\#" off S into Field; without a separator Field
// is empty and S stays as it was.
void SplitField(std::string& S, std::string& Field);
// Takes the first N bytes of S into Prefix (all of S when shorter; nothing when N <= 0).
void TakePrefix(int N, std::string& S, std::string& Prefix);

// Line breaks inside a field or a single line travel as "\!".
std::string MarksToLineBreaks(std::string_view text);  // "\!" -> CR LF, byte for byte in place

}  // namespace bax
