/*
 * Exercises the cycle of loading, editing and saving buildings against the real table classes.
 * Fixture helpers write the starting records directly, the tests change a BuildingEdit, and
 * LoadBuildings shows what was stored.
 */
#include "courses/BuildingEdit.h"

#include <gtest/gtest.h>

#include "TermwiseData.h"
#include "testing/AppTest.h"

namespace {

class BuildingEditTest : public AppTest {
  protected:
    // Bypasses SaveBuildings, so the starting records don't depend on the code under test.
    static DWORD AddBuilding(const char* name) {
        CBuildingTable buildings;
        EXPECT_TRUE(buildings.Open() && buildings.NewRecord());
        buildings.SetBuildingName(CString(name));
        EXPECT_TRUE(buildings.UpdateRecord());
        return buildings.GetRecordID();
    }
    // Sets the building by identifier alone, without checking that such a building exists.
    static DWORD AddCourseIn(DWORD buildingID) {
        const DWORD course = apptest::AddCourse("Course");
        CCourseTable courses;
        EXPECT_TRUE(courses.Open() && courses.MoveToRecord(course));
        courses.SetBuildingID(buildingID);
        EXPECT_TRUE(courses.UpdateRecord());
        return course;
    }
};

TEST_F(BuildingEditTest, LoadsInIdentifierOrder) {
    // Added in reverse alphabetical order, so a list sorted by name would fail the comparison.
    const DWORD z = AddBuilding("Zeta Hall");
    const DWORD a = AddBuilding("Alpha Hall");
    EXPECT_EQ(LoadBuildings(), (NamedRecords{{z, CString(u"Zeta Hall")}, {a, CString(u"Alpha Hall")}}));
}

TEST_F(BuildingEditTest, AddedThenRemovedIsNeverStored) {
    const DWORD kept = AddBuilding("Kept");
    BuildingEdit edit{LoadBuildings(), {}};
    edit.items.push_back({0, CString(u"Passing")});
    // Index 1 is the item just added, since "Kept" holds index 0. Its id is 0, so `deleted` must
    // stay empty.
    RemoveBuilding(edit, 1);
    EXPECT_TRUE(edit.deleted.empty());
    ASSERT_TRUE(SaveBuildings(edit));
    EXPECT_EQ(LoadBuildings(), (NamedRecords{{kept, CString(u"Kept")}}));
}

TEST_F(BuildingEditTest, RenameAddAndRemoveLeaveCourseBuildingIdAlone) {
    const DWORD gone = AddBuilding("Old Hall");
    const DWORD renamed = AddBuilding("Scince");
    const DWORD course = AddCourseIn(gone);
    BuildingEdit edit{LoadBuildings(), {}};
    RemoveBuilding(edit, 0);
    // After the removal, the building at index 1 has moved to index 0.
    edit.items[0].text = CString(u"Science");
    edit.items.push_back({0, CString(u"Science")});  // same names may repeat
    edit.items.push_back({0, CString()});            // empty names are stored as given
    ASSERT_TRUE(SaveBuildings(edit));

    const NamedRecords stored = LoadBuildings();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0], (NamedRecord{renamed, CString(u"Science")}));
    EXPECT_EQ(stored[1].text, CString(u"Science"));
    EXPECT_GT(stored[1].id, renamed) << "new buildings come last";
    EXPECT_EQ(stored[2].text, CString());
    // Two buildings are now called "Science", and the lookup must give the one with the earlier
    // identifier.
    EXPECT_EQ(CBuildingTable::GetBuildingIDFromName(CString(u"Science")), renamed);

    CCourseTable courses;
    ASSERT_TRUE(courses.Open() && courses.MoveToRecord(course));
    // Removing a building leaves its identifier in the course; looking up the name for it then
    // gives empty text.
    EXPECT_EQ(courses.GetBuildingID(), gone);
    EXPECT_EQ(CBuildingTable::GetBuildingNameFromID(gone), CString());
}

TEST_F(BuildingEditTest, RemovingOutOfRangeChangesNothing) {
    AddBuilding("One");
    BuildingEdit edit{LoadBuildings(), {}};
    // With one item, 1 is the first index past the end, and -1 covers the lower bound.
    RemoveBuilding(edit, 1);
    RemoveBuilding(edit, -1);
    EXPECT_EQ(edit.items.size(), 1u);
    EXPECT_TRUE(edit.deleted.empty());
}

}  // namespace
