#include "common/shaping.h"
