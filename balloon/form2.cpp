#include "balloon/form2.h"
