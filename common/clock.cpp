#include "common/clock.h"

namespace qv {}  // namespace qv
