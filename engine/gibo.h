// Game records: the record list (a ring of record lines behind a header node, with
// a cursor the game window steps through) and the game-record file (*.bax), CP949
// text with CR LF line ends.
//
// File lines: two kind letters ("OO" header, "PM" move, "VH" commentary), the line's
// number as two letters, then the data. The header's data is six fields ended by
// "\#": Black, White, method code, date, title, result. A move's data is five
// letters: colour, column, row, row, column. A commentary's data is the rest of the
// commentary body after its first two letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bax {

enum : uint8_t { kHeaderNode = 0, kMoveNode = 1, kCommentaryNode = 2 };

// One record line.
class TGoNode {
 public:
  uint8_t Kind = kHeaderNode;
  int Seq = 0;       // the line's number
  std::string Data;  // the line after kind and number
  TGoNode* Prev = nullptr;
  TGoNode* Next = nullptr;
};

// A record file that cannot be read or written.
class TRecordFileError : public std::runtime_error {
 public:
  TRecordFileError(const std::string& path, const std::string& what)
      : std::runtime_error(what + ": " + path), Path(path) {}
  std::string Path;
};

// The record view's loader drops lines of this many bytes or fewer; every line a
// writer produces is longer.
inline constexpr size_t kLoaderDropsUpTo = 8;

class TGiboList {
 public:
  TGiboList();
  ~TGiboList();
  TGiboList(const TGiboList&) = delete;
  TGiboList& operator=(const TGiboList&) = delete;

  // Places one record line by its first letter and number. Lines under four bytes,
  // and move lines with fewer than the three data letters a reader takes, are
  // dropped.
  void AddLine(std::string_view Line);

  // Reads the file at `path` line by line (CR LF or LF alone) into the list; lines
  // of `dropUpTo` bytes or fewer are skipped. As with AddLine, the cursor ends on
  // the last line placed. Throws TRecordFileError.
  void ReadFile(const std::string& path, size_t dropUpTo = 0);

  // Writes the whole list to `path` through a temporary file and a rename, so a
  // failure leaves the old record whole. Nothing is written while the list holds
  // only the header. Leaves the cursor on Head. Throws TRecordFileError.
  void WriteFile(const std::string& path);

  bool NextMove();
  bool PrevMove();
  bool StepForward();
  bool StepBack();
  bool FindMove(int N);  // Col and Row of move N; the cursor stays
  void DeleteCurrent();

  TGoNode* Head;     // the header; the ring's fixed point
  TGoNode* Current;  // the cursor
  // The result of the last step.
  int StepKind = 0;      // 1 a move, 2 a commentary (or header)
  std::string StepText;  // IntToCode2(Seq) + Data of the commentary reached
  int Col = 0;
  int Row = 0;

 private:
  void TakeMove(const TGoNode* n);
  void TakeText(const TGoNode* n);

  // Where the last commentary placed by the walk went. Commentaries with one
  // number that a record holds after a move of another number arrive in a row;
  // while nothing else changed, each goes right after the one before, which is
  // where the walk would lead, so loading stays linear.
  bool memo_valid_ = false;
  const TGoNode* memo_current_ = nullptr;
  int memo_seq_ = 0;
  TGoNode* memo_at_ = nullptr;
};

// Record file lines without their line ends. Throws TRecordFileError.
std::vector<std::string> ReadRecordLines(const std::string& path);
// Writes `text` (lines already ended by CR LF) whole to `path` through a temporary
// file and a rename. Throws TRecordFileError.
void WriteRecordText(const std::string& path, std::string_view text);

// Free text for a one-line field: line breaks become a blank, and the field
// separator "\#" and the line-break mark "\!" are broken up, so the text can
// neither end the line nor a field.
std::string FieldText(std::string_view text);
// The text part of a commentary body: every editor line followed by "\!", then
// ":: " and the writer's nickname.
std::string CommentaryText(const std::vector<std::string>& lines, std::string_view nick);

struct TRecordHeader {
  std::string Black;   // nickname, at most 30 bytes
  std::string White;   // nickname, at most 30 bytes
  std::string Method;  // four letters: handicap, komi side, komi (two letters)
  std::string Date;
  std::string Title;
  std::string Result;
};

// The six fields of a header line's data (missing ones stay empty).
TRecordHeader ParseHeader(std::string_view data);
// A header line's data from free texts, each made safe; nicknames are cut to 30
// bytes without splitting a character.
std::string HeaderData(const TRecordHeader& h);
// The whole header line: "OOAA" + HeaderData.
std::string HeaderLine(const TRecordHeader& h);

struct TRecordMethod {
  int Handicap = 0;           // 0 even game, 1 no komi, n stones
  bool KomiFromBlack = true;  // komi side letter "A"
  int Komi = 0;               // whole points; the komi is this and a half
};

// Older records wrote the method as "호선", "정선" or a handicap digit; gives the
// four-letter code.
std::string NormalizeMethodCode(std::string_view field);
// Reads a four-letter code (after NormalizeMethodCode); short codes read as zeros.
TRecordMethod ParseMethodCode(std::string_view code);
// How a record shows its method: the game type, then who gives the komi and how
// much, or that there is none, e.g. "호선(흑 5집 반 공제)".
std::string MethodText(const TRecordMethod& m);

}  // namespace bax
