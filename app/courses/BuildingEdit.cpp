/*
 * Reads the building table into a list, lets it be changed in memory and writes the changes back
 * within one write scope. An id of 0 marks an item without a stored record.
 */
#include "courses/BuildingEdit.h"

#include "TermwiseData.h"
#include "WriteScope.h"

NamedRecords LoadBuildings() {
    NamedRecords items;
    CBuildingTable buildings;
    if (!buildings.Open()) return items;
    for (BOOL more = buildings.MoveFirst(); more; more = buildings.MoveNext())
        items.push_back({buildings.GetRecordID(), buildings.GetBuildingName()});
    return items;
}

void RemoveBuilding(BuildingEdit& edit, int index) {
    if (index < 0 || index >= static_cast<int>(edit.items.size())) return;
    const DWORD id = edit.items[static_cast<std::size_t>(index)].id;
    // An item that was added and removed again has no record to delete.
    if (id != 0) edit.deleted.push_back(id);
    edit.items.erase(edit.items.begin() + index);
}

// New identifiers are not put back into `edit`, so saving it a second time would create its id 0
// items again.
BOOL SaveBuildings(const BuildingEdit& edit) {
    CWriteScope scope;
    CBuildingTable buildings;
    if (!buildings.Open()) return FALSE;
    auto fail = [&scope] {
        scope.Abandon();
        return FALSE;
    };
    for (DWORD id : edit.deleted) {
        // A building that is already gone is passed over; only a failed deletion ends the save.
        if (buildings.MoveToRecord(id) && !buildings.DeleteRecord()) return fail();
    }
    for (const NamedRecord& item : edit.items) {
        // An item whose record has vanished is created anew, under a new identifier.
        const BOOL found = item.id != 0 && buildings.MoveToRecord(item.id);
        if (!found && !buildings.NewRecord()) return fail();
        buildings.SetBuildingName(item.text);
        if (!buildings.UpdateRecord()) return fail();
    }
    buildings.Close();
    return scope.Commit() ? TRUE : FALSE;
}
