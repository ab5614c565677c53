#include "common/region.h"

namespace qv {}  // namespace qv
