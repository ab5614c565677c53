#include "dialogs/speechstore.h"

namespace qv {}  // namespace qv
