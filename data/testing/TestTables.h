// Small tables for the tests of the record-table base and the byte form: one property of each type the
// tables use, two sort orders (one of them a case-ignoring string), and a table shaped like the
// building table.
#pragma once

#include <string>

#include "DataTable.h"

namespace termwise_testing {

// Properties 0 to 6: string, unsigned short, short, unsigned long, bool, double, blob.
// Sort orders: (0 string, ignoring case), (3 unsigned long).
class CTestTable : public CDataTable {
  public:
    enum : WORD { kName = 0, kCount = 1, kDelta = 2, kRef = 3, kFlag = 4, kScore = 5, kData = 6, kProps = 7 };
    static constexpr std::uint16_t kDefaultCount = 7;
    static constexpr std::int16_t kDefaultDelta = -3;
    static constexpr double kDefaultScore = -1.0;

    explicit CTestTable(const CString& name = CString(u"TWTestTable")) {
        InitializeNewRecordPropArray();
        m_sorts[0] = CCeDBProp(kName, CCeDBProp::Type_String, CCeDBProp::Sort_IgnoreCase);
        m_sorts[1] = CCeDBProp(kRef, CCeDBProp::Type_ULong, CCeDBProp::Sort_Ascending);
        SetNewRecordPropArray(m_defaults, kProps);
        SetSortProps(m_sorts, 2);
        SetTableName(name);
    }

    CString GetName() { return GetStringProp(kName); }
    void SetName(const CString& v) { SetStringProp(kName, v); }
    std::uint16_t GetCount() { return GetUShortProp(kCount); }
    void SetCount(std::uint16_t v) { SetUShortProp(kCount, v); }
    std::int16_t GetDelta() { return GetShortProp(kDelta); }
    void SetDelta(std::int16_t v) { SetShortProp(kDelta, v); }
    std::uint32_t GetRef() { return GetULongProp(kRef); }
    void SetRef(std::uint32_t v) { SetULongProp(kRef, v); }
    BOOL GetFlag() { return GetBoolProp(kFlag); }
    void SetFlag(BOOL v) { SetBoolProp(kFlag, v); }
    double GetScore() { return GetDoubleProp(kScore); }
    void SetScore(double v) { SetDoubleProp(kScore, v); }
    std::vector<BYTE> GetData() {
        const CCeDBProp* prop = GetPropFromID(kData);
        return prop ? prop->GetBlob() : std::vector<BYTE>();
    }
    void SetData(std::vector<BYTE> v) {
        if (CCeDBProp* prop = GetPropFromID(kData)) prop->SetBlob(std::move(v));
    }

    // Reaches any property of the current record, system ones included, as the accessors do.
    CCeDBProp* Prop(WORD ident) { return GetPropFromID(ident); }
    using CDataTable::CurrentRecord;
    static int& FirstFlag() { return sm_bFirst; }

  protected:
    void InitializeNewRecordPropArray() override {
        m_defaults[kName] = CCeDBProp(kName, CCeDBProp::Type_String);
        m_defaults[kName].SetString(CString());
        m_defaults[kCount] = CCeDBProp(kCount, CCeDBProp::Type_UShort);
        m_defaults[kCount].SetUShort(kDefaultCount);
        m_defaults[kDelta] = CCeDBProp(kDelta, CCeDBProp::Type_Short);
        m_defaults[kDelta].SetShort(kDefaultDelta);
        m_defaults[kRef] = CCeDBProp(kRef, CCeDBProp::Type_ULong);
        m_defaults[kFlag] = CCeDBProp(kFlag, CCeDBProp::Type_Bool);
        m_defaults[kScore] = CCeDBProp(kScore, CCeDBProp::Type_Double);
        m_defaults[kScore].SetDouble(kDefaultScore);
        m_defaults[kData] = CCeDBProp(kData, CCeDBProp::Type_Blob);
    }

  private:
    CCeDBProp m_defaults[kProps];
    CCeDBProp m_sorts[2];
};

// Shaped like the building table: a 10-character database name, a case-sensitive name order, a string
// and an unsigned long property.
class CTestBuildingTable : public CDataTable {
  public:
    enum : WORD { kName = 0, kExtra = 1 };

    CTestBuildingTable() {
        InitializeNewRecordPropArray();
        m_sort = CCeDBProp(kName, CCeDBProp::Type_String, CCeDBProp::Sort_Ascending);
        SetNewRecordPropArray(m_defaults, 2);
        SetSortProps(&m_sort, 1);
        SetTableName(CString(u"TWBldgTest"));
    }
    CString GetName() { return GetStringProp(kName); }
    void SetName(const CString& v) { SetStringProp(kName, v); }
    using CDataTable::CurrentRecord;

  protected:
    void InitializeNewRecordPropArray() override {
        m_defaults[kName] = CCeDBProp(kName, CCeDBProp::Type_String);
        m_defaults[kExtra] = CCeDBProp(kExtra, CCeDBProp::Type_ULong);
    }

  private:
    CCeDBProp m_defaults[2];
    CCeDBProp m_sort;
};

// A table that declares no sort order, kept out of replication like the device-local tables.
class CUnsortedTable : public CDataTable {
  public:
    enum : WORD { kValue = 0 };

    CUnsortedTable() {
        InitializeNewRecordPropArray();
        SetNewRecordPropArray(m_defaults, 1);
        SetTableName(CString(u"TWUnsorted"));
        SetReplicate(FALSE);
    }
    std::uint32_t GetValue() { return GetULongProp(kValue); }
    void SetValue(std::uint32_t v) { SetULongProp(kValue, v); }

  protected:
    void InitializeNewRecordPropArray() override {
        m_defaults[kValue] = CCeDBProp(kValue, CCeDBProp::Type_ULong);
    }

  private:
    CCeDBProp m_defaults[1];
};

// A readable form of a record: "id:type=value" per property in record order, so a failing comparison
// shows which property differs.
std::string Dump(const CCeDBRecord& record);

}  // namespace termwise_testing
