// The commentaries written during one live game, kept until the game's record
// file is written and merged into it then.
#pragma once

#include <array>
#include <string>

namespace bax {

class TGiboList;

class THelpList {
 public:
  static constexpr int kMaxLines = 200;

  // Line: the game key (three letters) + "VH" + body. A line of another game
  // drops every line held; beyond 200 lines of one game the first 200 stay.
  void Add(const std::string& Line);
  // With the held key, every line goes into List in order and is dropped.
  void FlushInto(const std::string& AKey, TGiboList& List);

  std::string Key;
  int Count = 0;
  std::array<std::string, kMaxLines + 1> Lines{};  // [1..200]: "VH" + body
};

// The one list of the game window, there for the whole run.
extern THelpList* HelpListInstance;

// Merges the lines of game `Key` into the record file at `path`: the file is read
// into a list of its own, the lines go in after their moves and the list is
// written back whole. A file that cannot be read or written raises
// TRecordFileError once, and the lines stay held for another try.
void MergeHelpList(THelpList& Help, const std::string& Key, const std::string& path);

}  // namespace bax
