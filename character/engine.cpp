#include "character/engine.h"

namespace qv {}  // namespace qv
