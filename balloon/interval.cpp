#include "balloon/interval.h"

namespace qv {}  // namespace qv
