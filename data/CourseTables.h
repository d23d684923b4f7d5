// The tables of semesters, courses and their schedule: semesters, courses and their order, meeting and
// office-hour times, buildings, instructors and their courses, textbooks and their order.
//
// Accessors work on the current record. A getter returns the stored value; a record that lacks the
// property reads its default, and a property that the read filter leaves out reads 0, 0.0 or an
// empty string. A setter changes only the current record (UpdateRecord stores it) and does nothing for
// a property the filter leaves out, unless its comment says otherwise. References to other records are
// record identifiers, 0 meaning none.
#pragma once

#include "DataTable.h"

// "TWSemester": one record per archived semester; the current semester (identifier 0) has none.
class CSemesterTable : public CDataTable {
  public:
    static constexpr WORD kPropSemesterName = 0;  // string, ""
    static constexpr WORD kPropEndDate = 1;       // double, 0.0: date-time the semester was archived

    CSemesterTable();
    ~CSemesterTable() override = default;

    CString GetSemesterName() { return GetStringProp(kPropSemesterName); }
    void SetSemesterName(const CString& value) { SetStringProp(kPropSemesterName, value); }
    double GetEndDate() { return GetDoubleProp(kPropEndDate); }
    void SetEndDate(const double& value) { SetDoubleProp(kPropEndDate, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[2];
};

// "TWCourse": one record per course. Sorted by name ignoring case.
class CCourseTable : public CDataTable {
  public:
    static constexpr WORD kPropCourseName = 0;     // string, ""
    static constexpr WORD kPropCurrentGrade = 1;   // double, -1.0 = no grade yet; 1.0 = 100 %
    static constexpr WORD kPropDepartment = 2;     // string, ""
    static constexpr WORD kPropCourseSection = 3;  // string, ""
    static constexpr WORD kPropCourseNumber = 4;   // string, ""
    static constexpr WORD kPropCourseHours = 5;    // double, 0.0: credit hours
    static constexpr WORD kPropCourseWebSite = 6;  // string, ""
    static constexpr WORD kPropBuildingID = 7;     // unsigned long, 0: CBuildingTable record
    static constexpr WORD kPropRoomNumber = 8;     // string, ""
    static constexpr WORD kPropDetails = 9;        // string, ""
    static constexpr WORD kPropInMajor = 10;       // bool, FALSE

    CCourseTable();
    ~CCourseTable() override = default;

    CString GetCourseName() { return GetStringProp(kPropCourseName); }
    void SetCourseName(const CString& value) { SetStringProp(kPropCourseName, value); }
    double GetCurrentGrade() { return GetDoubleProp(kPropCurrentGrade); }
    void SetCurrentGrade(const double& value) { SetDoubleProp(kPropCurrentGrade, value); }
    CString GetDepartment() { return GetStringProp(kPropDepartment); }
    void SetDepartment(const CString& value) { SetStringProp(kPropDepartment, value); }
    CString GetCourseSection() { return GetStringProp(kPropCourseSection); }
    void SetCourseSection(const CString& value) { SetStringProp(kPropCourseSection, value); }
    CString GetCourseNumber() { return GetStringProp(kPropCourseNumber); }
    void SetCourseNumber(const CString& value) { SetStringProp(kPropCourseNumber, value); }
    double GetCourseHours() { return GetDoubleProp(kPropCourseHours); }
    void SetCourseHours(const double& value) { SetDoubleProp(kPropCourseHours, value); }
    CString GetCourseWebSite() { return GetStringProp(kPropCourseWebSite); }
    void SetCourseWebSite(const CString& value) { SetStringProp(kPropCourseWebSite, value); }
    DWORD GetBuildingID() { return GetULongProp(kPropBuildingID); }
    void SetBuildingID(const DWORD& value) { SetULongProp(kPropBuildingID, value); }
    CString GetRoomNumber() { return GetStringProp(kPropRoomNumber); }
    void SetRoomNumber(const CString& value) { SetStringProp(kPropRoomNumber, value); }
    CString GetDetails() { return GetStringProp(kPropDetails); }
    void SetDetails(const CString& value) { SetStringProp(kPropDetails, value); }
    BOOL GetInMajor() { return GetBoolProp(kPropInMajor); }
    // Lands in the current record even while the read filter leaves the property out.
    void SetInMajor(const BOOL& value) { ForcePropFromID(kPropInMajor)->SetBool(value); }

    // The name of that course; empty when there is no such course. Leaves the caller's tables alone.
    static CString GetCourseNameFromID(const DWORD& courseID);
    // The first course of that name in name order, ignoring case, across all semesters; all bits set
    // when none matches or the table cannot be opened.
    static DWORD GetCourseIDFromName(const CString& name);

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[11];
    CCeDBProp m_sorts[1];
};

// "TWCourseOrder": one record per course, giving its semester and its place in that semester's list.
class CCourseOrderTable : public CDataTable {
  public:
    static constexpr WORD kPropCourseID = 0;        // unsigned long, 0: CCourseTable record
    static constexpr WORD kPropCoursePosition = 1;  // unsigned short, 0: place from 0
    static constexpr WORD kPropSemesterID = 2;      // unsigned long, 0: CSemesterTable record, 0 = current

    CCourseOrderTable();
    ~CCourseOrderTable() override = default;

    DWORD GetCourseID() { return GetULongProp(kPropCourseID); }
    void SetCourseID(const DWORD& value) { SetULongProp(kPropCourseID, value); }
    WORD GetCoursePosition() { return GetUShortProp(kPropCoursePosition); }
    void SetCoursePosition(const WORD& value) { SetUShortProp(kPropCoursePosition, value); }
    DWORD GetSemesterID() { return GetULongProp(kPropSemesterID); }
    void SetSemesterID(const DWORD& value) { SetULongProp(kPropSemesterID, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[3];
    CCeDBProp m_sorts[3];
};

// "TWTime": one record per weekly slot, a course's meeting time or an instructor's office hours.
class CTimeTable : public CDataTable {
  public:
    static constexpr WORD kPropForeignRecordID = 0;  // unsigned long, 0: the owning course or instructor
    static constexpr WORD kPropStartTime = 1;        // double, 0.0: time of day as a date-time value
    static constexpr WORD kPropEndTime = 2;          // double, 0.0
    static constexpr WORD kPropDayOfWeek = 3;        // unsigned short, 0: bit 0 Sunday ... bit 6 Saturday

    CTimeTable();
    ~CTimeTable() override = default;

    DWORD GetForeignRecordID() { return GetULongProp(kPropForeignRecordID); }
    void SetForeignRecordID(const DWORD& value) { SetULongProp(kPropForeignRecordID, value); }
    double GetStartTime() { return GetDoubleProp(kPropStartTime); }
    void SetStartTime(const double& value) { SetDoubleProp(kPropStartTime, value); }
    double GetEndTime() { return GetDoubleProp(kPropEndTime); }
    void SetEndTime(const double& value) { SetDoubleProp(kPropEndTime, value); }
    WORD GetDayOfWeek() { return GetUShortProp(kPropDayOfWeek); }
    void SetDayOfWeek(const WORD& value) { SetUShortProp(kPropDayOfWeek, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[4];
    CCeDBProp m_sorts[1];
};

// "TWBuilding": one record per building. Sorted by name, case-sensitive.
class CBuildingTable : public CDataTable {
  public:
    static constexpr WORD kPropBuildingName = 0;  // string, ""
    static constexpr WORD kPropUnused = 1;        // unsigned long, 0: stored with new records, never read

    CBuildingTable();
    ~CBuildingTable() override = default;

    CString GetBuildingName() { return GetStringProp(kPropBuildingName); }
    void SetBuildingName(const CString& value) { SetStringProp(kPropBuildingName, value); }

    // The name of that building; empty when there is none.
    static CString GetBuildingNameFromID(const DWORD& buildingID);
    // The building of exactly that name (case counts); 0, the "no building" value, when none matches.
    static DWORD GetBuildingIDFromName(const CString& name);

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[2];
    CCeDBProp m_sorts[1];
};

// "TWInstructor": one record per instructor.
class CInstructorTable : public CDataTable {
  public:
    static constexpr WORD kPropInstructorName = 0;  // string, ""
    static constexpr WORD kPropPhoneNumber = 1;     // string, ""
    static constexpr WORD kPropBuildingID = 2;      // unsigned long, 0: building of the office
    static constexpr WORD kPropRoomNumber = 3;      // string, ""
    static constexpr WORD kPropEmail = 4;           // string, ""

    CInstructorTable();
    ~CInstructorTable() override = default;

    CString GetInstructorName() { return GetStringProp(kPropInstructorName); }
    void SetInstructorName(const CString& value) { SetStringProp(kPropInstructorName, value); }
    CString GetPhoneNumber() { return GetStringProp(kPropPhoneNumber); }
    void SetPhoneNumber(const CString& value) { SetStringProp(kPropPhoneNumber, value); }
    DWORD GetBuildingID() { return GetULongProp(kPropBuildingID); }
    void SetBuildingID(const DWORD& value) { SetULongProp(kPropBuildingID, value); }
    CString GetRoomNumber() { return GetStringProp(kPropRoomNumber); }
    void SetRoomNumber(const CString& value) { SetStringProp(kPropRoomNumber, value); }
    CString GetEmail() { return GetStringProp(kPropEmail); }
    void SetEmail(const CString& value) { SetStringProp(kPropEmail, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[5];
};

// "TWCourseInstructor": one record per course and instructor pair.
class CCourseInstructorTable : public CDataTable {
  public:
    static constexpr WORD kPropInstructorID = 0;  // unsigned long, 0: CInstructorTable record
    static constexpr WORD kPropCourseID = 1;      // unsigned long, 0: CCourseTable record

    CCourseInstructorTable();
    ~CCourseInstructorTable() override = default;

    DWORD GetInstructorID() { return GetULongProp(kPropInstructorID); }
    void SetInstructorID(const DWORD& value) { SetULongProp(kPropInstructorID, value); }
    DWORD GetCourseID() { return GetULongProp(kPropCourseID); }
    void SetCourseID(const DWORD& value) { SetULongProp(kPropCourseID, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[2];
    CCeDBProp m_sorts[2];
};

// "TWTextbook": one record per textbook of a course.
class CTextbookTable : public CDataTable {
  public:
    static constexpr WORD kPropCourseID = 0;      // unsigned long, 0: CCourseTable record
    static constexpr WORD kPropTextbookName = 1;  // string, "": title
    static constexpr WORD kPropAuthor = 2;        // string, ""
    static constexpr WORD kPropCost = 3;          // double, 0.0

    CTextbookTable();
    ~CTextbookTable() override = default;

    DWORD GetCourseID() { return GetULongProp(kPropCourseID); }
    void SetCourseID(const DWORD& value) { SetULongProp(kPropCourseID, value); }
    CString GetTextbookName() { return GetStringProp(kPropTextbookName); }
    void SetTextbookName(const CString& value) { SetStringProp(kPropTextbookName, value); }
    CString GetAuthor() { return GetStringProp(kPropAuthor); }
    void SetAuthor(const CString& value) { SetStringProp(kPropAuthor, value); }
    double GetCost() { return GetDoubleProp(kPropCost); }
    void SetCost(const double& value) { SetDoubleProp(kPropCost, value); }

    // The first textbook of that title in title order, ignoring case, of any course; all bits set when
    // none matches or the table cannot be opened.
    static DWORD GetTextbookIDFromName(const CString& name);

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[4];
    CCeDBProp m_sorts[2];
};

// "TWTextbookOrder": one record per textbook, giving its place in its course's textbook list.
class CTextbookOrderTable : public CDataTable {
  public:
    static constexpr WORD kPropCourseID = 0;          // unsigned long, 0: CCourseTable record
    static constexpr WORD kPropTextbookID = 1;        // unsigned long, 0: CTextbookTable record
    static constexpr WORD kPropTextbookPosition = 2;  // unsigned short, 0: place from 0

    CTextbookOrderTable();
    ~CTextbookOrderTable() override = default;

    DWORD GetTextbookID() { return GetULongProp(kPropTextbookID); }
    void SetTextbookID(const DWORD& value) { SetULongProp(kPropTextbookID, value); }
    WORD GetTextbookPosition() { return GetUShortProp(kPropTextbookPosition); }
    void SetTextbookPosition(const WORD& value) { SetUShortProp(kPropTextbookPosition, value); }
    DWORD GetCourseID() { return GetULongProp(kPropCourseID); }
    void SetCourseID(const DWORD& value) { SetULongProp(kPropCourseID, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[3];
    CCeDBProp m_sorts[3];
};
