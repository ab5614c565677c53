#include "common/profile.h"

namespace qv {}  // namespace qv
