// Removing one coursework with what hangs on it.
#pragma once

#include "Types.h"

// Deletes every Pocket Outlook link record of the coursework (the linked items themselves stay), then
// the coursework record, then recomputes and stores its course's current grade; all of it as one
// write of the store. FALSE, with nothing changed, when there is no such coursework.
BOOL DeleteCourseworkWithLinks(DWORD courseworkID);
