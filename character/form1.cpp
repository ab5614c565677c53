#include "character/form1.h"
