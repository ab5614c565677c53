#include "dialogs/form3.h"
