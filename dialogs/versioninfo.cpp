#include "dialogs/versioninfo.h"

namespace qv {}  // namespace qv
