#include "character/frameset.h"

namespace qv {}  // namespace qv
