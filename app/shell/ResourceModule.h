// The resource library as the source of the program's menus, toolbar buttons and pictures (its texts
// come through LoadResString).
#pragma once

#include "ResourceLibrary.h"

// The loaded resource library (GetResourceHandle); a library with nothing in it while none is loaded.
// The reference stays valid for the life of the process; what it reads follows the library loaded at
// the time of each call.
const ui::ResourceLibrary& GetResourceModule();
