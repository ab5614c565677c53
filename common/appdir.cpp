#include "common/appdir.h"

namespace qv {}  // namespace qv
