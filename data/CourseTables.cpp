/*
 * Describes nine record tables to their common base class and answers name and identifier lookups
 * on some of them. Each constructor fills its array of new-record defaults, registers it with its
 * length, registers sort orders where the class has them, and sets the table name. The counts
 * passed equal the declared array sizes and have to change with them. The static lookups build a
 * table object of their own, open it, narrow the read filter to the name, then move by identifier
 * or seek by name.
 */
#include "CourseTables.h"

#include "PropDefaults.h"

using namespace tabledefaults;

CSemesterTable::CSemesterTable() {
    // This virtual call runs the version of this class, because during construction the object is
    // not yet anything more derived; an override in a subclass would not be reached from here.
    InitializeNewRecordPropArray();
    SetNewRecordPropArray(m_defaults, 2);
    SetTableName(u"TWSemester");
}

void CSemesterTable::InitializeNewRecordPropArray() {
    m_defaults[0] = StringProp(kPropSemesterName);
    m_defaults[1] = DoubleProp(kPropEndDate);
}

CCourseTable::CCourseTable() {
    InitializeNewRecordPropArray();
    // The ignore-case flag on this sort is what lets GetCourseIDFromName match a name given in
    // another case.
    m_sorts[0] = SortOn(kPropCourseName, CCeDBProp::Type_String, CCeDBProp::Sort_IgnoreCase);
    SetNewRecordPropArray(m_defaults, 11);
    SetSortProps(m_sorts, 1);
    SetTableName(u"TWCourse");
}

void CCourseTable::InitializeNewRecordPropArray() {
    m_defaults[0] = StringProp(kPropCourseName);
    // A new course starts at -1.0 because 0.0 is a real grade, 0 %.
    m_defaults[1] = DoubleProp(kPropCurrentGrade, -1.0);
    m_defaults[2] = StringProp(kPropDepartment);
    m_defaults[3] = StringProp(kPropCourseSection);
    m_defaults[4] = StringProp(kPropCourseNumber);
    m_defaults[5] = DoubleProp(kPropCourseHours);
    m_defaults[6] = StringProp(kPropCourseWebSite);
    m_defaults[7] = ULongProp(kPropBuildingID);
    m_defaults[8] = StringProp(kPropRoomNumber);
    m_defaults[9] = StringProp(kPropDetails);
    m_defaults[10] = BoolProp(kPropInMajor);
}

CString CCourseTable::GetCourseNameFromID(const DWORD& courseID) {
    CCourseTable table;
    if (!table.Open()) return CString();
    table.SetFilter(1, kPropCourseName);
    return table.MoveToRecord(courseID) ? table.GetCourseName() : CString();
}

DWORD CCourseTable::GetCourseIDFromName(const CString& name) {
    CCourseTable table;
    // Opening on the name property selects the sort order that the equality seek depends on. A
    // failed open and a missing name both give kAllBits, so callers cannot tell them apart.
    if (!table.Open(kPropCourseName)) return kAllBits;
    table.SetFilter(1, kPropCourseName);
    // seek stays in scope until MoveFirst has run, so the pointer handed over remains valid during
    // the search.
    CCeDBProp seek = StringProp(kPropCourseName, name);
    table.SetSeekValue(&seek, SeekEqual);
    return table.MoveFirst() ? table.GetRecordID() : kAllBits;
}

CCourseOrderTable::CCourseOrderTable() {
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropCoursePosition, CCeDBProp::Type_UShort);
    m_sorts[1] = SortOn(kPropCourseID, CCeDBProp::Type_ULong);
    m_sorts[2] = SortOn(kPropSemesterID, CCeDBProp::Type_ULong);
    SetNewRecordPropArray(m_defaults, 3);
    SetSortProps(m_sorts, 3);
    SetTableName(u"TWCourseOrder");
}

void CCourseOrderTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropCourseID);
    m_defaults[1] = UShortProp(kPropCoursePosition);
    m_defaults[2] = ULongProp(kPropSemesterID);
}

CTimeTable::CTimeTable() {
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropForeignRecordID, CCeDBProp::Type_ULong);
    SetNewRecordPropArray(m_defaults, 4);
    SetSortProps(m_sorts, 1);
    SetTableName(u"TWTime");
}

void CTimeTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropForeignRecordID);
    m_defaults[1] = DoubleProp(kPropStartTime);
    m_defaults[2] = DoubleProp(kPropEndTime);
    m_defaults[3] = UShortProp(kPropDayOfWeek);
}

CBuildingTable::CBuildingTable() {
    InitializeNewRecordPropArray();
    // Without the ignore-case flag, GetBuildingIDFromName finds the building "Hall" for "Hall" but
    // not for "hall".
    m_sorts[0] = SortOn(kPropBuildingName, CCeDBProp::Type_String);
    SetNewRecordPropArray(m_defaults, 2);
    SetSortProps(m_sorts, 1);
    SetTableName(u"TWBuilding");
}

void CBuildingTable::InitializeNewRecordPropArray() {
    m_defaults[0] = StringProp(kPropBuildingName);
    m_defaults[1] = ULongProp(kPropUnused);
}

CString CBuildingTable::GetBuildingNameFromID(const DWORD& buildingID) {
    CBuildingTable table;
    if (!table.Open()) return CString();
    table.SetFilter(1, kPropBuildingName);
    // The name goes into a local before Close, since the getter needs a current record in an open
    // table.
    CString name = table.MoveToRecord(buildingID) ? table.GetBuildingName() : CString();
    table.Close();
    return name;
}

DWORD CBuildingTable::GetBuildingIDFromName(const CString& name) {
    CBuildingTable table;
    // Failure gives 0, not the kAllBits of the course and textbook lookups. 0 is also the default
    // of the BuildingID properties, so the result can be stored there directly.
    if (!table.Open(kPropBuildingName)) return 0;
    table.SetFilter(1, kPropBuildingName);
    CCeDBProp seek = StringProp(kPropBuildingName, name);
    table.SetSeekValue(&seek, SeekEqual);
    return table.MoveFirst() ? table.GetRecordID() : 0;
}

CInstructorTable::CInstructorTable() {
    InitializeNewRecordPropArray();
    SetNewRecordPropArray(m_defaults, 5);
    SetTableName(u"TWInstructor");
}

void CInstructorTable::InitializeNewRecordPropArray() {
    m_defaults[0] = StringProp(kPropInstructorName);
    m_defaults[1] = StringProp(kPropPhoneNumber);
    m_defaults[2] = ULongProp(kPropBuildingID);
    m_defaults[3] = StringProp(kPropRoomNumber);
    m_defaults[4] = StringProp(kPropEmail);
}

CCourseInstructorTable::CCourseInstructorTable() {
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropInstructorID, CCeDBProp::Type_ULong);
    m_sorts[1] = SortOn(kPropCourseID, CCeDBProp::Type_ULong);
    SetNewRecordPropArray(m_defaults, 2);
    SetSortProps(m_sorts, 2);
    SetTableName(u"TWCourseInstructor");
}

void CCourseInstructorTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropInstructorID);
    m_defaults[1] = ULongProp(kPropCourseID);
}

CTextbookTable::CTextbookTable() {
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropCourseID, CCeDBProp::Type_ULong);
    m_sorts[1] = SortOn(kPropTextbookName, CCeDBProp::Type_String, CCeDBProp::Sort_IgnoreCase);
    SetNewRecordPropArray(m_defaults, 4);
    SetSortProps(m_sorts, 2);
    SetTableName(u"TWTextbook");
}

void CTextbookTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropCourseID);
    m_defaults[1] = StringProp(kPropTextbookName);
    m_defaults[2] = StringProp(kPropAuthor);
    m_defaults[3] = DoubleProp(kPropCost);
}

DWORD CTextbookTable::GetTextbookIDFromName(const CString& name) {
    CTextbookTable table;
    // The table is opened on the title, not on the course identifier, so the seek spans the
    // textbooks of all courses.
    if (!table.Open(kPropTextbookName)) return kAllBits;
    table.SetFilter(1, kPropTextbookName);
    CCeDBProp seek = StringProp(kPropTextbookName, name);
    table.SetSeekValue(&seek, SeekEqual);
    return table.MoveFirst() ? table.GetRecordID() : kAllBits;
}

CTextbookOrderTable::CTextbookOrderTable() {
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropTextbookPosition, CCeDBProp::Type_UShort);
    m_sorts[1] = SortOn(kPropTextbookID, CCeDBProp::Type_ULong);
    m_sorts[2] = SortOn(kPropCourseID, CCeDBProp::Type_ULong);
    SetNewRecordPropArray(m_defaults, 3);
    SetSortProps(m_sorts, 3);
    SetTableName(u"TWTextbookOrder");
}

// The array order puts the textbook first, the course last, whatever their identifiers.
void CTextbookOrderTable::InitializeNewRecordPropArray() {
    // Slot 0 holds property 1, slot 1 property 2 and slot 2 property 0, so a slot index cannot
    // stand in for an identifier here as it could in the other tables.
    m_defaults[0] = ULongProp(kPropTextbookID);
    m_defaults[1] = UShortProp(kPropTextbookPosition);
    m_defaults[2] = ULongProp(kPropCourseID);
}
