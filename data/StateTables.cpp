/*
 * Sets up three device-local tables: each constructor fills its own arrays of defaults and, where
 * it has any, sort descriptors, then hands them to CDataTable with their counts, the database name
 * and a FALSE replicate flag. The counts are written by hand, so they must change together with
 * the array sizes in the header and the functions that fill them.
 */
#include "StateTables.h"

#include "PropDefaults.h"

using namespace tabledefaults;

CViewTabTable::CViewTabTable() {
    // Virtual, but called during construction, so this class's own version runs even when a
    // derived object is being built.
    InitializeNewRecordPropArray();
    m_sorts[0] = SortOn(kPropTabOrder, CCeDBProp::Type_Short);
    m_sorts[1] = SortOn(kPropViewTabID, CCeDBProp::Type_UShort);
    SetNewRecordPropArray(m_defaults, 4);
    SetSortProps(m_sorts, 2);
    SetTableName(u"TWViewTab");
    SetReplicate(FALSE);
}

void CViewTabTable::InitializeNewRecordPropArray() {
    m_defaults[0] = UShortProp(kPropViewTabID, TabAll);
    m_defaults[1] = StringProp(kPropTabText);
    m_defaults[2] = ShortProp(kPropTabOrder);
    m_defaults[3] = BoolProp(kPropIsVisible);
}

CAppStateTable::CAppStateTable() {
    InitializeNewRecordPropArray();
    SetNewRecordPropArray(m_defaults, 8);
    SetSortProps(nullptr, 0);
    SetTableName(u"TWAppState");
    SetReplicate(FALSE);
}

void CAppStateTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropCurrentCourseID, kAllBits);
    m_defaults[1] = UShortProp(kPropCurrentTabID, CViewTabTable::TabAll);
    m_defaults[2] = ULongProp(kPropViewTabCwType);
    m_defaults[3] = DoubleProp(kPropViewTabDueBy, 1.0);
    m_defaults[4] = BoolProp(kPropShowDone);
    m_defaults[5] = BoolProp(kPropShowProgressBarInCwList);
    m_defaults[6] = BoolProp(kPropShowGPAWithHours, TRUE);
    m_defaults[7] = ULongProp(kPropCurrentSemesterID);
}

COutlookTable::COutlookTable() {
    InitializeNewRecordPropArray();
    // The linked record's order comes first although its identifier is the higher one; the schema
    // test compares sort orders by position.
    m_sorts[0] = SortOn(kPropTermwiseItemID, CCeDBProp::Type_ULong);
    m_sorts[1] = SortOn(kPropOutlookItemID, CCeDBProp::Type_ULong);
    SetNewRecordPropArray(m_defaults, 3);
    SetSortProps(m_sorts, 2);
    SetTableName(u"TWOutlook");
    SetReplicate(FALSE);
}

void COutlookTable::InitializeNewRecordPropArray() {
    m_defaults[0] = ULongProp(kPropOutlookItemID);
    m_defaults[1] = ULongProp(kPropTermwiseItemID);
    m_defaults[2] = UShortProp(kPropItemType, OlTask);
}
