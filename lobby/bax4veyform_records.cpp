// The game channel's record transfer, shared review and control messages, as
// the router and the tool buttons reach them. The router has checked each
// sender; every hook gets the index the server stamped.
#include "gamechannel/bbs2bax.h"
#include "lobby/bax4veyform.h"

namespace bax {

void TBax4VeyForm::BindRecordHooks(TBBS2Bax* ch) {
  // A hook that is bound already (a test's) stays.
  auto bind = [](auto& hook, auto fn) {
    if (!hook) hook = fn;
  };
  bind(Channel.ViewRecord, [ch] { ch->ViewRecord(); });
}

void TBax4VeyForm::ViewRecordClick() {
  if (Channel.ViewRecord) Channel.ViewRecord();
}

void TBax4VeyForm::LeadReviewClick() {
  if (Channel.LeadReview) Channel.LeadReview();
}

}  // namespace bax
