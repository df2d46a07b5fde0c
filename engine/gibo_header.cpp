/*
 * Builds and reads the header line and the method field of a game record. Free texts pass through
 * FieldText so they cannot end a line or a field, and nicknames are cut by bytes. A method field
 * goes through NormalizeMethodCode, then ParseMethodCode, then MethodText to become the shown game
 * type.
 */
#include "engine/codes.h"
#include "engine/cp949.h"
#include "engine/gibo.h"
#include "engine/goboard.h"

namespace bax {
namespace {

// Byte cap for each nickname, applied after FieldText.
constexpr size_t kNickBytes = 30;

// "호선" and "정선" in CP949.
constexpr std::string_view kEvenGame = "\xC8\xA3\xBC\xB1";
constexpr std::string_view kNoKomiGame = "\xC1\xA4\xBC\xB1";
// "(흑 ", "(백 ", "집 반 공제)" and "(공제 없음)" in CP949.
constexpr std::string_view kKomiBlack = "(\xC8\xE6 ";
constexpr std::string_view kKomiWhite = "(\xB9\xE9 ";
constexpr std::string_view kKomiTail = "\xC1\xFD \xB9\xDD \xB0\xF8\xC1\xA6)";
constexpr std::string_view kNoKomi = "(\xB0\xF8\xC1\xA6 \xBE\xF8\xC0\xBD)";

}  // namespace

std::string FieldText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair yields one blank, and a lone CR or LF yields one blank too.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '#' || text[i + 1] == '!')) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string CommentaryText(const std::vector<std::string>& lines, std::string_view nick) {
  std::string out;
  for (const std::string& line : lines) {
    out += FieldText(line);
    out += "\\!";
  }
  out += ":: ";
  out += FieldText(nick);
  return out;
}

TRecordHeader ParseHeader(std::string_view data) {
  std::string rest(data);
  TRecordHeader h;
  // The fields are filled in file order from a working copy of the data.
  for (std::string* f : {&h.Black, &h.White, &h.Method, &h.Date, &h.Title, &h.Result})
    SplitField(rest, *f);
  return h;
}

std::string HeaderData(const TRecordHeader& h) {
  std::string out;
  out += CutCp949(FieldText(h.Black), kNickBytes);
  out += "\\#";
  out += CutCp949(FieldText(h.White), kNickBytes);
  out += "\\#";
  // Every field, the last one included, ends with the separator.
  for (const std::string* f : {&h.Method, &h.Date, &h.Title, &h.Result}) {
    out += FieldText(*f);
    out += "\\#";
  }
  return out;
}

std::string HeaderLine(const TRecordHeader& h) { return "OO" + IntToCode2(0) + HeaderData(h); }

std::string NormalizeMethodCode(std::string_view field) {
  if (field == kEvenGame) return "AAAF";
  if (field == kNoKomiGame) return "BAAA";
  // A digit 2..9 becomes that number's letter followed by "AAA"; any other text is returned as it
  // stands.
  if (!field.empty() && field[0] >= '2' && field[0] <= '9') return IntToLetter(field[0] - '0') + "AAA";
  return std::string(field);
}

TRecordMethod ParseMethodCode(std::string_view code) {
  TRecordMethod m;
  m.Handicap = LetterToInt(code);
  // A missing side letter counts as komi from Black, and missing komi letters count as zero.
  m.KomiFromBlack = code.size() < 2 || code[1] == 'A';
  m.Komi = code.size() > 2 ? Code2ToInt(code.substr(2)) : 0;
  return m;
}

std::string MethodText(const TRecordMethod& m) {
  std::string out = HandicapName(m.Handicap);
  // Zero komi shows the no-komi text instead of a count.
  if (m.Komi == 0) {
    out += kNoKomi;
  } else {
    out += m.KomiFromBlack ? kKomiBlack : kKomiWhite;
    out += std::to_string(m.Komi);
    out += kKomiTail;
  }
  return out;
}

}  // namespace bax
