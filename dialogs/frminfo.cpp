#include "dialogs/frminfo.h"
