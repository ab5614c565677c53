#include "common/cp932.h"

namespace qv {}  // namespace qv
