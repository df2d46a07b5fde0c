#include "gamechannel/bbs2bax.h"

#include "foundation/baxglobal.h"

namespace bax {

// The review handlers: not built yet, they only report that they ran.
void TBBS2Bax::JoinReview(const std::string&) { Ran("JoinReview"); }
void TBBS2Bax::ReviewCommentaryArrived() { Ran("ReviewCommentaryArrived"); }
void TBBS2Bax::ReviewParticipant() { Ran("ReviewParticipant"); }
void TBBS2Bax::ReviewMoveArrived() { Ran("ReviewMoveArrived"); }
void TBBS2Bax::ReviewConfirm() { Ran("ReviewConfirm"); }
void TBBS2Bax::SendTextCommand(int, const std::string&) {}

}  // namespace bax
