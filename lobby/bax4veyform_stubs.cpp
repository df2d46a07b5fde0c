// Members the dispatcher and the sockets call whose own topics are not built
// yet. Each moves to its topic file when that is written.
#include "lobby/bax4veyform.h"

namespace bax {



}  // namespace bax
