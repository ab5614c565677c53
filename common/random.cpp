#include "common/random.h"

namespace qv {}  // namespace qv
