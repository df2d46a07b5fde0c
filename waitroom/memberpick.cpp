/*
 * Builds the member picker's rows from the own room's members in RoomMembers order, names each
 * row, and decides whether its popup item may choose it.
 */
#include "waitroom/memberpick.h"

#include "waitroom/cmanager.h"
#include "platform/codec.h"

namespace bax {

std::vector<TFoundUser> PickerRows(const TCManager& model, int mode, const std::string& hostId, size_t limit) {
  std::vector<TFoundUser> rows;
  for (int u : model.RoomMembers(model.OwnRoom)) {
    // The limit is checked before the filter, so it caps the rows kept; a limit of 0 gives none.
    if (rows.size() >= limit) break;
    const TUserNode& user = model.Users[u];
    // Watch mode skips members at or below kPlayFreeMax and the host.
    if (mode == pmWatch && (user.PlayState <= kPlayFreeMax || user.UserId == hostId)) continue;
    rows.push_back({u, user.UserId});
  }
  return rows;
}

std::string PickerName(const TCManager& model, int user) {
  const TUserNode& u = model.Users[user];
  // An empty ID marks a member still connecting.
  if (u.UserId.empty()) return "\xC1\xA2\xBC\xD3\xC1\xDF(TRYCON)";  // "접속중(TRYCON)"
  return u.NickName + "(" + u.UserId + ")";
}

bool PickerMayChoose(const TCManager* model, int mode, const TFoundUser* row, const std::string& myId) {
  if (!row || !RowHolds(model, *row)) return false;
  return mode == pmWatch || row->Id != myId;
}

}  // namespace bax
