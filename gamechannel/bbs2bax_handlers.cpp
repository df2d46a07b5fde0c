#include "gamechannel/bbs2bax.h"

#include "foundation/baxglobal.h"

namespace bax {

// The review handlers are in bbs2bax_review.cpp.

}  // namespace bax
