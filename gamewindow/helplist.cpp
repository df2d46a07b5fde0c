/*
 * Holds one game's commentary lines in a single global list and writes them into that game's
 * record file. Add keys each line by its first three characters, and a new key drops what was
 * held. MergeHelpList reads the file, flushes the lines into it and writes it back.
 */
#include "gamewindow/helplist.h"

#include "engine/gibo.h"

namespace bax {

namespace {
THelpList g_help_list;
}
THelpList* HelpListInstance = &g_help_list;

void THelpList::Add(const std::string& Line) {
  const std::string key = Line.substr(0, 3);
  if (key != Key) {
    for (int i = 1; i <= Count; ++i) Lines[i].clear();
    Count = 0;
  }
  Key = key;
  if (Count >= kMaxLines) return;
  Lines[++Count] = Line.size() > 3 ? Line.substr(3) : std::string();
}

void THelpList::FlushInto(const std::string& AKey, TGiboList& List) {
  if (AKey != Key) return;
  for (int i = 1; i <= Count; ++i) {
    List.AddLine(Lines[i]);
    Lines[i].clear();
  }
  Count = 0;
}

void MergeHelpList(THelpList& Help, const std::string& Key, const std::string& path) {
  if (Help.Count == 0 || Key != Help.Key) return;
  TGiboList list;
  list.ReadFile(path);
  // The copy lets a failed write put every flushed line back, since FlushInto has already emptied
  // the list.
  const THelpList held = Help;
  Help.FlushInto(Key, list);
  try {
    list.WriteFile(path);
  } catch (...) {
    Help = held;
    throw;
  }
}

}  // namespace bax
