#pragma once
// The whole platform layer (common/platform/) at once, for a window that uses much of it.
// Everything else in common/ is plain C++ of qvcore.
#include "common/platform/pictures.h"
#include "common/platform/session.h"
#include "common/platform/shaping.h"
#include "common/platform/windowmanager.h"
