#include "balloon/layout.h"

namespace qv {}  // namespace qv
