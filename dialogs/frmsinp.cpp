#include "dialogs/frmsinp.h"
