#include "character/startup.h"

namespace qv {}  // namespace qv
