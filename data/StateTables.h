// The device-local state of the program: the main window's configurable tabs, the one record of view
// settings and current selections, and the links into the personal-information store. None of these
// tables is replicated: their content only makes sense on this device.
//
// Accessors follow the rules of CourseTables.h, except that a property the read filter leaves out reads
// the value its comment gives as "missing".
#pragma once

#include "DataTable.h"

// "TWViewTab": one record per configurable tab of the main window; the fixed first tab has none.
class CViewTabTable : public CDataTable {
  public:
    enum ViewTabIDs : WORD {
        TabAll = 0,       // the fixed first tab: all coursework
        TabByType = 1,    // coursework of one type
        TabDueToday = 2,  // due up to and including today
        TabThisWeek = 3,  // due in the current week
        TabDueBy = 4,     // due up to and including the due-by date of the application state
    };

    static constexpr WORD kPropViewTabID = 0;  // unsigned short, 0, missing 0: a ViewTabIDs
    static constexpr WORD kPropTabText = 1;    // string, "", missing ""
    static constexpr WORD kPropTabOrder = 2;   // short, 0, missing 0: ascending place among the tabs
    static constexpr WORD kPropIsVisible = 3;  // bool, FALSE, missing FALSE

    CViewTabTable();
    ~CViewTabTable() override = default;

    ViewTabIDs GetViewTabID() { return static_cast<ViewTabIDs>(GetUShortProp(kPropViewTabID)); }
    void SetViewTabID(const ViewTabIDs& value) { SetUShortProp(kPropViewTabID, value); }
    CString GetTabText() { return GetStringProp(kPropTabText); }
    void SetTabText(const CString& value) { SetStringProp(kPropTabText, value); }
    std::int16_t GetTabOrder() { return GetShortProp(kPropTabOrder); }
    void SetTabOrder(const std::int16_t& value) { SetShortProp(kPropTabOrder, value); }
    BOOL GetIsVisible() { return GetBoolProp(kPropIsVisible); }
    void SetIsVisible(const BOOL& value) { SetBoolProp(kPropIsVisible, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[4];
    CCeDBProp m_sorts[2];
};

// "TWAppState": exactly one record of view settings and current selections.
class CAppStateTable : public CDataTable {
  public:
    static constexpr WORD kPropCurrentCourseID = 0;  // unsigned long, all bits set (no course), missing 0
    static constexpr WORD kPropCurrentTabID = 1;     // unsigned short, 0, missing 0: a ViewTabIDs
    static constexpr WORD kPropViewTabCwType = 2;    // unsigned long, 0, missing 0: CCwTypeTable record
    static constexpr WORD kPropViewTabDueBy = 3;     // double, 1.0, missing 1.0: a date-time value
    static constexpr WORD kPropShowDone = 4;         // bool, FALSE, missing FALSE
    static constexpr WORD kPropShowProgressBarInCwList = 5;  // bool, FALSE, missing FALSE
    static constexpr WORD kPropShowGPAWithHours = 6;         // bool, TRUE, missing FALSE
    static constexpr WORD kPropCurrentSemesterID = 7;        // unsigned long, 0, missing 0: 0 = current

    CAppStateTable();
    ~CAppStateTable() override = default;

    DWORD GetCurrentCourseID() { return GetULongProp(kPropCurrentCourseID); }
    void SetCurrentCourseID(const DWORD& value) { SetULongProp(kPropCurrentCourseID, value); }
    CViewTabTable::ViewTabIDs GetCurrentTabID() {
        return static_cast<CViewTabTable::ViewTabIDs>(GetUShortProp(kPropCurrentTabID));
    }
    void SetCurrentTabID(const CViewTabTable::ViewTabIDs& value) { SetUShortProp(kPropCurrentTabID, value); }
    DWORD GetViewTabCwType() { return GetULongProp(kPropViewTabCwType); }
    void SetViewTabCwType(const DWORD& value) { SetULongProp(kPropViewTabCwType, value); }
    double GetViewTabDueBy() { return GetDoubleProp(kPropViewTabDueBy, 1.0); }
    void SetViewTabDueBy(const double& value) { SetDoubleProp(kPropViewTabDueBy, value); }
    BOOL GetShowDone() { return GetBoolProp(kPropShowDone); }
    void SetShowDone(const BOOL& value) { SetBoolProp(kPropShowDone, value); }
    BOOL GetShowProgressBarInCwList() { return GetBoolProp(kPropShowProgressBarInCwList); }
    void SetShowProgressBarInCwList(const BOOL& value) { SetBoolProp(kPropShowProgressBarInCwList, value); }
    BOOL GetShowGPAWithHours() { return GetBoolProp(kPropShowGPAWithHours); }
    void SetShowGPAWithHours(const BOOL& value) { SetBoolProp(kPropShowGPAWithHours, value); }
    DWORD GetCurrentSemesterID() { return GetULongProp(kPropCurrentSemesterID); }
    void SetCurrentSemesterID(const DWORD& value) { SetULongProp(kPropCurrentSemesterID, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[8];
};

// "TWOutlook": one record per link between a record here and an item of the personal-information
// store (an appointment or task for coursework, a contact for an instructor).
class COutlookTable : public CDataTable {
  public:
    enum OlItemType : WORD {
        OlAppointment = 1,
        OlContact = 2,
        OlTask = 3,
    };

    static constexpr WORD kPropOutlookItemID = 0;   // unsigned long, 0, missing 0: the item's identifier
    static constexpr WORD kPropTermwiseItemID = 1;  // unsigned long, 0, missing 0: the linked record
    static constexpr WORD kPropItemType = 2;        // unsigned short, OlTask, missing OlTask

    COutlookTable();
    ~COutlookTable() override = default;

    DWORD GetOutlookItemID() { return GetULongProp(kPropOutlookItemID); }
    void SetOutlookItemID(const DWORD& value) { SetULongProp(kPropOutlookItemID, value); }
    DWORD GetTermwiseItemID() { return GetULongProp(kPropTermwiseItemID); }
    void SetTermwiseItemID(const DWORD& value) { SetULongProp(kPropTermwiseItemID, value); }
    OlItemType GetItemType() { return static_cast<OlItemType>(GetUShortProp(kPropItemType, OlTask)); }
    void SetItemType(const OlItemType& value) { SetUShortProp(kPropItemType, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[3];
    CCeDBProp m_sorts[2];
};
