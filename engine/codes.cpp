/*
 * Writes numbers as base-26 capital letters with 'A' as 0, reads them back, and cuts "\#"-ended
 * fields and fixed-width prefixes off message text.
 */
#include "engine/codes.h"

namespace bax {
namespace {

// Shorter texts than a routine reads come only from damaged input; a missing
// letter reads as "A".
int Digit(std::string_view s, size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) - 65 : 0;
}

char Letter(int v) { return static_cast<char>(static_cast<unsigned char>(65 + v)); }

}  // namespace

// 27 gives "BB": 27 / 26 = 1 and 27 % 26 = 1; Code2ToInt reads it back as 1 * 26 + 1.
std::string IntToCode2(int n) { return {Letter(n / 26), Letter(n % 26)}; }

int Code2ToInt(std::string_view s) { return Digit(s, 0) * 26 + Digit(s, 1); }

std::string IntToLetter(int n) { return std::string(1, Letter(n)); }

int LetterToInt(std::string_view s) { return Digit(s, 0); }

std::string IntToCode3(int n) { return {Letter(n / 676), Letter((n % 676) / 26), Letter(n % 26)}; }

void SplitField(std::string& S, std::string& Field) {
  Field.clear();
  size_t at = S.find("\\#");
  if (at == std::string::npos) return;
  Field = S.substr(0, at);
  // Erasing at + 2 also drops the two-byte separator: "ab\#cd" leaves Field "ab" and S "cd".
  S.erase(0, at + 2);
}

void TakePrefix(int N, std::string& S, std::string& Prefix) {
  if (N <= 0) {
    Prefix.clear();
    return;
  }
  size_t n = static_cast<size_t>(N);
  if (n >= S.size()) {
    Prefix.swap(S);
    S.clear();
    return;
  }
  Prefix = S.substr(0, n);
  S.erase(0, n);
}

std::string MarksToLineBreaks(std::string_view text) {
  std::string out(text);
  // The mark and CR LF are both two bytes, so the length is kept and the search resumes past the
  // pair.
  for (size_t at = 0; (at = out.find("\\!", at)) != std::string::npos; at += 2) {
    out[at] = '\r';
    out[at + 1] = '\n';
  }
  return out;
}

}  // namespace bax
