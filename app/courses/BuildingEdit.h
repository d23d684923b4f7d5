// The building dialog's copy of the building table: the list as the user left it and the stored
// buildings removed from it.
#pragma once

#include <vector>

#include "common/NamedRecord.h"

struct BuildingEdit {
    NamedRecords items;          // in record-identifier order, then added ones (id 0)
    std::vector<DWORD> deleted;  // stored buildings removed in the dialog
};

// Every building in record-identifier order, with its name: the building dialog's list and the course
// dialog's building choices. Empty when the table cannot be opened.
NamedRecords LoadBuildings();

// Removes item `index` (nothing when out of range); a stored building is remembered for deletion.
void RemoveBuilding(BuildingEdit& edit, int index);

// Deletes the removed buildings that still exist, then writes each item's name, creating the items
// without a stored record, as one write. Names are stored as given, empty or repeated. FALSE, with
// nothing written, when the table cannot be opened or a record cannot be written.
BOOL SaveBuildings(const BuildingEdit& edit);
