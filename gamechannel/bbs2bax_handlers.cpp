#include "gamechannel/bbs2bax.h"

#include "foundation/baxglobal.h"

namespace bax {

// The review handlers: not built yet, they only report that they ran.

}  // namespace bax
