#include "common/speechtext.h"

namespace qv {}  // namespace qv
