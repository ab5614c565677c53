#include "balloon/speech.h"

namespace qv {}  // namespace qv
