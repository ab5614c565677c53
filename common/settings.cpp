#include "common/settings.h"

namespace qv {}  // namespace qv
