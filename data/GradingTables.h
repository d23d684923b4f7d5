// The tables of coursework and grading: coursework, coursework types and their order, grading
// policies and their grade cut-offs, the institution's grade scale and the grade totals carried in.
//
// Accessors follow the rules of CourseTables.h: a record lacking a property reads its default, a
// property the read filter leaves out reads 0, 0.0 or an empty string, setters change only the current
// record and do nothing outside the filter unless their comment says otherwise.
#pragma once

#include "DataTable.h"

// "TWCoursework": one record per piece of coursework.
class CCourseworkTable : public CDataTable {
  public:
    static constexpr WORD kPropCourseID = 0;        // unsigned long, 0: CCourseTable record
    static constexpr WORD kPropCourseworkName = 1;  // string, ""
    static constexpr WORD kPropCompleted = 2;       // unsigned short, 0: percent, 100 or more = done
    static constexpr WORD kPropDueDate = 3;         // double, the local date-time the record is created
    static constexpr WORD kPropScore = 4;           // double, -1.0 = not entered
    static constexpr WORD kPropPossible = 5;        // double, -1.0 = not entered
    static constexpr WORD kPropTextbookID = 6;      // unsigned long, 0: CTextbookTable record
    static constexpr WORD kPropCwTypeID = 7;        // unsigned long, 0: CCwTypeTable record
    static constexpr WORD kPropWeight = 8;          // double, 0.0
    static constexpr WORD kPropDetails = 9;         // string, ""

    CCourseworkTable();
    ~CCourseworkTable() override = default;

    DWORD GetCourseID() { return GetULongProp(kPropCourseID); }
    void SetCourseID(const DWORD& value) { SetULongProp(kPropCourseID, value); }
    CString GetCourseworkName() { return GetStringProp(kPropCourseworkName); }
    void SetCourseworkName(const CString& value) { SetStringProp(kPropCourseworkName, value); }
    WORD GetCompleted() { return GetUShortProp(kPropCompleted); }
    void SetCompleted(const WORD& value) { SetUShortProp(kPropCompleted, value); }
    double GetDueDate() { return GetDoubleProp(kPropDueDate); }
    void SetDueDate(const double& value) { SetDoubleProp(kPropDueDate, value); }
    double GetScore() { return GetDoubleProp(kPropScore); }
    void SetScore(const double& value) { SetDoubleProp(kPropScore, value); }
    double GetPossible() { return GetDoubleProp(kPropPossible); }
    void SetPossible(const double& value) { SetDoubleProp(kPropPossible, value); }
    DWORD GetTextbookID() { return GetULongProp(kPropTextbookID); }
    void SetTextbookID(const DWORD& value) { SetULongProp(kPropTextbookID, value); }
    DWORD GetCwTypeID() { return GetULongProp(kPropCwTypeID); }
    void SetCwTypeID(const DWORD& value) { SetULongProp(kPropCwTypeID, value); }
    double GetWeight() { return GetDoubleProp(kPropWeight); }
    void SetWeight(const double& value) { SetDoubleProp(kPropWeight, value); }
    CString GetDetails() { return GetStringProp(kPropDetails); }
    void SetDetails(const CString& value) { SetStringProp(kPropDetails, value); }

  protected:
    // Takes the due-date default anew from the clock, so every NewRecord is due at its creation time.
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[10];
    CCeDBProp m_sorts[3];
};

// "TWCourseworkType": one record per coursework type of a course.
class CCwTypeTable : public CDataTable {
  public:
    static constexpr WORD kPropCourseID = 0;    // unsigned long, 0: CCourseTable record
    static constexpr WORD kPropCwTypeName = 1;  // string, ""
    static constexpr WORD kPropWeight = 2;      // double, 0.0
    static constexpr WORD kPropDrops = 3;       // unsigned short, 0: lowest scores dropped

    CCwTypeTable();
    ~CCwTypeTable() override = default;

    DWORD GetCourseID() { return GetULongProp(kPropCourseID); }
    void SetCourseID(const DWORD& value) { SetULongProp(kPropCourseID, value); }
    CString GetCwTypeName() { return GetStringProp(kPropCwTypeName); }
    void SetCwTypeName(const CString& value) { SetStringProp(kPropCwTypeName, value); }
    double GetWeight() { return GetDoubleProp(kPropWeight); }
    void SetWeight(const double& value) { SetDoubleProp(kPropWeight, value); }
    WORD GetDrops() { return GetUShortProp(kPropDrops); }
    void SetDrops(const WORD& value) { SetUShortProp(kPropDrops, value); }

    // The name of that type; empty when there is none.
    static CString GetCwTypeNameFromID(const DWORD& cwTypeID);
    // The first type of that name in name order, ignoring case, of any course; all bits set when none
    // matches or the table cannot be opened.
    static DWORD GetCwTypeIDFromName(const CString& name);

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[4];
    CCeDBProp m_sorts[2];
};

// "TWCwTypeOrder": one record per coursework type, giving its place in its course's list of types.
class CCwTypeOrderTable : public CDataTable {
  public:
    static constexpr WORD kPropCourseID = 0;        // unsigned long, 0: CCourseTable record
    static constexpr WORD kPropCwTypeID = 1;        // unsigned long, 0: CCwTypeTable record
    static constexpr WORD kPropCwTypePosition = 2;  // unsigned short, 0: place from 0

    CCwTypeOrderTable();
    ~CCwTypeOrderTable() override = default;

    DWORD GetCwTypeID() { return GetULongProp(kPropCwTypeID); }
    void SetCwTypeID(const DWORD& value) { SetULongProp(kPropCwTypeID, value); }
    WORD GetCwTypePosition() { return GetUShortProp(kPropCwTypePosition); }
    void SetCwTypePosition(const WORD& value) { SetUShortProp(kPropCwTypePosition, value); }
    DWORD GetCourseID() { return GetULongProp(kPropCourseID); }
    void SetCourseID(const DWORD& value) { SetULongProp(kPropCourseID, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[3];
    CCeDBProp m_sorts[3];
};

// "TWGradingPolicy": one record per course, saying how its coursework is weighted.
class CGradingPolicyTable : public CDataTable {
  public:
    enum Weighting : WORD {
        WeightByPoints = 0,
        WeightByCwType = 1,
        WeightByCoursework = 2,
    };

    static constexpr WORD kPropCourseID = 0;    // unsigned long, 0: CCourseTable record
    static constexpr WORD kPropWeightType = 1;  // unsigned short, 0: a Weighting

    CGradingPolicyTable();
    ~CGradingPolicyTable() override = default;

    DWORD GetCourseID() { return GetULongProp(kPropCourseID); }
    void SetCourseID(const DWORD& value) { SetULongProp(kPropCourseID, value); }
    Weighting GetWeightType() { return static_cast<Weighting>(GetUShortProp(kPropWeightType)); }
    void SetWeightType(const Weighting& value) { SetUShortProp(kPropWeightType, value); }

    // The weighting of that course's first policy record; WeightByPoints when it has none.
    static Weighting GetWeightingFromCourseID(const DWORD& courseID);

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[2];
    CCeDBProp m_sorts[1];
};

// "TWGradingPolicyGrade": a course's grade cut-offs, one record per grade of the scale it uses.
class CGradingPolicyGradeTable : public CDataTable {
  public:
    static constexpr WORD kPropCourseID = 0;        // unsigned long, 0: CCourseTable record
    static constexpr WORD kPropGrade = 1;           // unsigned short, 0: index into the grade scale
    static constexpr WORD kPropMinimumPercent = 2;  // double, 0.0: lowest percentage for the grade

    CGradingPolicyGradeTable();
    ~CGradingPolicyGradeTable() override = default;

    DWORD GetCourseID() { return GetULongProp(kPropCourseID); }
    void SetCourseID(const DWORD& value) { SetULongProp(kPropCourseID, value); }
    WORD GetGrade() { return GetUShortProp(kPropGrade); }
    void SetGrade(const WORD& value) { SetUShortProp(kPropGrade, value); }
    double GetMinimumPercent() { return GetDoubleProp(kPropMinimumPercent); }
    void SetMinimumPercent(const double& value) { SetDoubleProp(kPropMinimumPercent, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[3];
    CCeDBProp m_sorts[1];
};

// "TWInstitution": the institution's grade scale, one record per letter grade, best (0) first.
class CInstitutionTable : public CDataTable {
  public:
    static constexpr WORD kPropGrade = 0;        // unsigned short, 0: grade index, 0 = best
    static constexpr WORD kPropGradePoints = 1;  // double, 0.0
    static constexpr WORD kPropGradeName = 2;    // string, ""

    CInstitutionTable();
    ~CInstitutionTable() override = default;

    WORD GetGrade() { return GetUShortProp(kPropGrade); }
    void SetGrade(const WORD& value) { SetUShortProp(kPropGrade, value); }
    double GetGradePoints() { return GetDoubleProp(kPropGradePoints); }
    void SetGradePoints(const double& value) { SetDoubleProp(kPropGradePoints, value); }
    CString GetGradeName() { return GetStringProp(kPropGradeName); }
    // Lands in the current record even while the read filter leaves the property out.
    void SetGradeName(const CString& value) { ForcePropFromID(kPropGradeName)->SetString(value); }

    // The name of that grade index; "F" when the scale has no such grade or cannot be opened.
    static CString GetGradeNameFromGrade(const WORD& grade);

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[3];
    CCeDBProp m_sorts[1];
};

// "TWPastGPA": one record, the totals carried in from before the semesters kept here.
class CPastGPATable : public CDataTable {
  public:
    static constexpr WORD kPropTotalHours = 0;   // double, 0.0
    static constexpr WORD kPropTotalPoints = 1;  // double, 0.0

    CPastGPATable();
    ~CPastGPATable() override = default;

    double GetTotalHours() { return GetDoubleProp(kPropTotalHours); }
    void SetTotalHours(const double& value) { SetDoubleProp(kPropTotalHours, value); }
    double GetTotalPoints() { return GetDoubleProp(kPropTotalPoints); }
    void SetTotalPoints(const double& value) { SetDoubleProp(kPropTotalPoints, value); }

  protected:
    void InitializeNewRecordPropArray() override;

  private:
    CCeDBProp m_defaults[2];
};
