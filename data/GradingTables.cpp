/*
 * Sets up the coursework and grading tables and answers four lookups on them. Each constructor
 * fills an array of default properties and hands it to the base class with the table name and,
 * except for the past totals, the sort orders. The static lookups work on a table object of their
 * own: they open it, narrow the read filter to one property, position it and read a single result.
 * A table that cannot be opened gives the same answer as a record that is not found.
 */
#include "GradingTables.h"

#include "DateTime.h"
#include "PropDefaults.h"

using namespace tabledefaults;

CCourseworkTable::CCourseworkTable() {
    // During construction this virtual call runs this class's own version, even when the object
    // belongs to a derived class.
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropCourseID, CCeDBProp::Type_ULong);
    m_sorts[1] = SortOn(kPropDueDate, CCeDBProp::Type_Double);
    m_sorts[2] = SortOn(kPropCwTypeID, CCeDBProp::Type_ULong);
    // The count must match both the array size declared in the header and the entries filled
    // above, so a new property changes all three places.
    SetNewRecordPropArray(m_defaults, 10);
    SetSortProps(m_sorts, 3);
    SetTableName(u"TWCoursework");
}

void CCourseworkTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropCourseID);
    m_defaults[1] = StringProp(kPropCourseworkName);
    m_defaults[2] = UShortProp(kPropCompleted);
    m_defaults[3] = DoubleProp(kPropDueDate, datetime::Now());
    // A real score may be 0.0, so the default has to lie outside the range of scores that can be
    // earned.
    m_defaults[4] = DoubleProp(kPropScore, -1.0);
    m_defaults[5] = DoubleProp(kPropPossible, -1.0);
    m_defaults[6] = ULongProp(kPropTextbookID);
    m_defaults[7] = ULongProp(kPropCwTypeID);
    m_defaults[8] = DoubleProp(kPropWeight);
    m_defaults[9] = StringProp(kPropDetails);
}

CCwTypeTable::CCwTypeTable() {
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropCourseID, CCeDBProp::Type_ULong);
    // GetCwTypeIDFromName depends on this order ignoring case: a search for "übung" then finds
    // "Übung".
    m_sorts[1] = SortOn(kPropCwTypeName, CCeDBProp::Type_String, CCeDBProp::Sort_IgnoreCase);
    SetNewRecordPropArray(m_defaults, 4);
    SetSortProps(m_sorts, 2);
    SetTableName(u"TWCourseworkType");
}

void CCwTypeTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropCourseID);
    m_defaults[1] = StringProp(kPropCwTypeName);
    m_defaults[2] = DoubleProp(kPropWeight);
    m_defaults[3] = UShortProp(kPropDrops);
}

CString CCwTypeTable::GetCwTypeNameFromID(const DWORD& cwTypeID) {
    CCwTypeTable table;
    if (!table.Open()) return CString();
    // The filter must contain the property read below, because one left out would read as an empty
    // string and look like a missing type.
    table.SetFilter(1, kPropCwTypeName);
    return table.MoveToRecord(cwTypeID) ? table.GetCwTypeName() : CString();
}

DWORD CCwTypeTable::GetCwTypeIDFromName(const CString& name) {
    CCwTypeTable table;
    // Opening in name order is what lets the equal seek below compare names. The course plays no
    // part, so two courses with a "Homework" type share one answer.
    if (!table.Open(kPropCwTypeName)) return kAllBits;
    table.SetFilter(1, kPropCwTypeName);
    CCeDBProp seek = StringProp(kPropCwTypeName, name);
    table.SetSeekValue(&seek, SeekEqual);
    return table.MoveFirst() ? table.GetRecordID() : kAllBits;
}

CCwTypeOrderTable::CCwTypeOrderTable() {
    InitializeNewRecordPropArray();
    // Each order covers a single property, so walking by position mixes the courses: place 0 of
    // every course comes before any place 1.
    m_sorts[0] = SortOn(kPropCwTypePosition, CCeDBProp::Type_UShort);
    m_sorts[1] = SortOn(kPropCwTypeID, CCeDBProp::Type_ULong);
    m_sorts[2] = SortOn(kPropCourseID, CCeDBProp::Type_ULong);
    SetNewRecordPropArray(m_defaults, 3);
    SetSortProps(m_sorts, 3);
    SetTableName(u"TWCwTypeOrder");
}

// The array order puts the type first, the course last, whatever their identifiers.
void CCwTypeOrderTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropCwTypeID);
    m_defaults[1] = UShortProp(kPropCwTypePosition);
    m_defaults[2] = ULongProp(kPropCourseID);
}

CGradingPolicyTable::CGradingPolicyTable() {
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropCourseID, CCeDBProp::Type_ULong);
    SetNewRecordPropArray(m_defaults, 2);
    SetSortProps(m_sorts, 1);
    SetTableName(u"TWGradingPolicy");
}

void CGradingPolicyTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropCourseID);
    // This is the same value GetWeightingFromCourseID falls back to, so a course with an untouched
    // policy and one with no policy are weighted alike.
    m_defaults[1] = UShortProp(kPropWeightType, WeightByPoints);
}

CGradingPolicyTable::Weighting CGradingPolicyTable::GetWeightingFromCourseID(const DWORD& courseID) {
    CGradingPolicyTable table;
    if (!table.Open(kPropCourseID)) return WeightByPoints;
    table.SetFilter(1, kPropWeightType);
    // The seek value is a named local, so its address stays valid through MoveFirst.
    CCeDBProp seek = ULongProp(kPropCourseID, courseID);
    table.SetSeekValue(&seek, SeekEqual);
    return table.MoveFirst() ? table.GetWeightType() : WeightByPoints;
}

CGradingPolicyGradeTable::CGradingPolicyGradeTable() {
    InitializeNewRecordPropArray();
    // Only the course is ordered; this order says nothing about the sequence of the cut-offs
    // within one course.
    m_sorts[0] = SortOn(kPropCourseID, CCeDBProp::Type_ULong);
    SetNewRecordPropArray(m_defaults, 3);
    SetSortProps(m_sorts, 1);
    SetTableName(u"TWGradingPolicyGrade");
}

void CGradingPolicyGradeTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropCourseID);
    m_defaults[1] = UShortProp(kPropGrade);
    m_defaults[2] = DoubleProp(kPropMinimumPercent);
}

CInstitutionTable::CInstitutionTable() {
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropGrade, CCeDBProp::Type_UShort);
    SetNewRecordPropArray(m_defaults, 3);
    SetSortProps(m_sorts, 1);
    SetTableName(u"TWInstitution");
}

void CInstitutionTable::InitializeNewRecordPropArray() {
    m_defaults[0] = UShortProp(kPropGrade);
    m_defaults[1] = DoubleProp(kPropGradePoints);
    m_defaults[2] = StringProp(kPropGradeName);
}

CString CInstitutionTable::GetGradeNameFromGrade(const WORD& grade) {
    CInstitutionTable table;
    if (!table.Open(kPropGrade)) return u"F";
    table.SetFilter(1, kPropGradeName);
    CCeDBProp seek = UShortProp(kPropGrade, grade);
    table.SetSeekValue(&seek, SeekEqual);
    // A record that is found returns its stored name even when that is empty; "F" is only for an
    // index without a record.
    if (table.MoveFirst()) return table.GetGradeName();
    table.Close();
    return u"F";
}

CPastGPATable::CPastGPATable() {
    InitializeNewRecordPropArray();
    SetNewRecordPropArray(m_defaults, 2);
    SetTableName(u"TWPastGPA");
}

void CPastGPATable::InitializeNewRecordPropArray() {
    m_defaults[0] = DoubleProp(kPropTotalHours);
    m_defaults[1] = DoubleProp(kPropTotalPoints);
}
