// The rows of the member picker, free of widgets: members of the local user's
// room, for a memo (mode 1) or to watch a simultaneous game (mode 2). Rows keep
// the user's ID as the search results do.
#pragma once

#include <string>
#include <vector>

#include "waitroom/usersearch.h"

namespace bax {

class TCManager;

constexpr int kMaxPickerRows = 2001;
enum TPickMode { pmMemo = 1, pmWatch = 2 };

// Mode 1: every member of the own room in chain order; mode 2: those playing
// (play state above 140) but the simultaneous-games host `hostId`.
std::vector<TFoundUser> PickerRows(const TCManager& model, int mode, const std::string& hostId,
                                   size_t limit = kMaxPickerRows);

// Column 0 of a row: nickname(ID), or the text of a member still connecting.
std::string PickerName(const TCManager& model, int user);

// Whether the popup item may choose the row: in mode 1 not the local user
// (`myId`), in mode 2 always; never without a row that still holds.
bool PickerMayChoose(const TCManager* model, int mode, const TFoundUser* row, const std::string& myId);

}  // namespace bax
