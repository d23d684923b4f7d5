// The base of every table of the data model: one property database of the volume and a cursor over
// it, with the current record, system-wide record identifiers and per-record change tracking.
#pragma once

#include <initializer_list>
#include <vector>

#include "CString.h"
#include "CeDatabaseEx.h"
#include "CeDBProp.h"
#include "Types.h"

class CDataTable {
public:
    enum RecordState : WORD {
        RecordUnchanged = 0,
        RecordNew = 1,
        RecordModified = 2,
    };
    enum SeekType : int {
        SeekEqual = 0,
        SeekGreater = 1,  // greater than or equal, as SeekGreaterOrEqual
        SeekGreaterOrEqual = 2,
    };

    // System properties carried by every record.
    static constexpr WORD kPropRecordID = 200;
    static constexpr WORD kPropTimestamp = 46846;
    static constexpr WORD kPropRecordState = 46847;
    // Database types of the tables and of the record-identifier database.
    static constexpr DWORD kTableDbType = 112382;
    static constexpr DWORD kNextRecordIDDbType = 112383;

    CDataTable();
    virtual ~CDataTable();
    CDataTable(const CDataTable&) = delete;
    CDataTable& operator=(const CDataTable&) = delete;

    // Binds the object store instead of the shared mount; call before Open.
    void UseSystemDatabase();
    static CCeMount* GetMount() { return &sm_Mount; }

    // Creates the table's database with its sort orders plus the record-identifier order, or brings an
    // existing one up to date (type and sort orders). The table is left closed.
    BOOL Create();
    // Opens sorted by record identifier (unsorted in the object store after UseSystemDatabase).
    BOOL Open();
    // Opens in the declared sort order of that property, or by record identifier for 200; FALSE and
    // closed for any other identifier.
    BOOL Open(const WORD& sortIdent);
    void Close();
    // Closes and deletes the table's database; the table must have been opened first.
    BOOL DeleteTable();
    WORD GetRecordCount();
    DWORD GetDatabaseSize();
    BOOL ShouldReplicate() const { return m_bReplicate; }

    // Cursor moves read the record they reach (limited to the filter) into the current record.
    BOOL MoveFirst();
    BOOL MoveNext();
    // Clears the seek value afterwards, also one the caller had set.
    BOOL MoveToRecord(const DWORD& recordID);
    BOOL MoveToCEOID(const DWORD& oid);
    // Null clears the seek value. The value takes the current sort order's identifier.
    void SetSeekValue(const CCeDBProp* value, const SeekType& type);
    // Limits reads and writes to these table properties (plus the system ones); count 0 removes it.
    template <typename... Ids>
    void SetFilter(short count, Ids... ids) {
        const WORD list[] = {static_cast<WORD>(ids)..., 0};
        SetFilterArray(count, list);
    }
    void SetFilterArray(short count, const WORD* ids);

    DWORD GetRecordID();
    DWORD GetRecordCEOID() const { return m_record.oid; }
    double GetTimestamp();
    RecordState GetRecordState();

    // Stores a new record with every default and a new identifier, then reads it back.
    BOOL NewRecord();
    BOOL UpdateRecord();
    BOOL DeleteRecord();
    BOOL ClearChange();

    // The byte form of the current record; the buffer belongs to the caller, who frees it with
    // FreeByteArray. An empty CEBLOB on failure.
    CEBLOB ToByteArray();
    static void FreeByteArray(CEBLOB& blob);
    // Loads a buffer in the byte form into the current record. Every field is checked against the
    // buffer's size: a malformed buffer is rejected (FALSE) and the current record is left unchanged.
    BOOL FromByteArray(const CEBLOB& blob);
    // The identifier at offset 0, 0 when the buffer is too short.
    static DWORD GetRecordIDFromByteArray(const CEBLOB& blob);
    // The table name at offset 4, empty when the buffer holds no terminated name.
    static CString GetTableNameFromByteArray(const CEBLOB& blob);

protected:
    virtual void InitializeNewRecordPropArray() = 0;
    void SetTableName(const CString& name) { m_tableName = name; }
    void SetSortProps(CCeDBProp* sorts, short count) {
        m_pSortProps = sorts;
        m_nSortProps = static_cast<WORD>(count);
    }
    void SetNewRecordPropArray(CCeDBProp* defaults, short count) {
        m_pNewRecordProps = defaults;
        m_nNewRecordProps = static_cast<WORD>(count);
    }
    void SetReplicate(BOOL replicate) { m_bReplicate = replicate; }

    // The property of the current record that accessors read and write; see the table rules (a missing
    // property is added with its default unless a filter excludes it). Null when there is none.
    CCeDBProp* GetPropFromID(const WORD& ident);

    // Typed accessors for derived tables: a missing property reads as `missing`, a setter of a property
    // outside the filter changes nothing.
    CString GetStringProp(WORD ident, const CString& missing = CString());
    void SetStringProp(WORD ident, const CString& value);
    std::int16_t GetShortProp(WORD ident, std::int16_t missing = 0);
    void SetShortProp(WORD ident, std::int16_t value);
    std::uint16_t GetUShortProp(WORD ident, std::uint16_t missing = 0);
    void SetUShortProp(WORD ident, std::uint16_t value);
    std::uint32_t GetULongProp(WORD ident, std::uint32_t missing = 0);
    void SetULongProp(WORD ident, std::uint32_t value);
    BOOL GetBoolProp(WORD ident, BOOL missing = FALSE);
    void SetBoolProp(WORD ident, BOOL value);
    double GetDoubleProp(WORD ident, double missing = 0.0);
    void SetDoubleProp(WORD ident, double value);

    // As GetPropFromID, but a property the read filter leaves out is added with its default all the
    // same, for the setters that must always land their value in the current record. Null only for an
    // identifier that is not one of the table's properties.
    CCeDBProp* ForcePropFromID(WORD ident) {
        if (CCeDBProp* prop = GetPropFromID(ident)) return prop;
        for (WORD i = 0; i < m_nNewRecordProps; ++i) {
            if (m_pNewRecordProps[i].GetIdent() != ident) continue;
            m_record.props.push_back(m_pNewRecordProps[i]);
            return &m_record.props.back();
        }
        return nullptr;
    }

    // The record as last read, for tests and the byte form.
    const CCeDBRecord& CurrentRecord() const { return m_record; }

    static CCeMount sm_Mount;
    static int sm_bFirst;

private:
    const CCeDBProp* PropFromIDExists(WORD ident) const;
    static DWORD GetNewRecordID();
    BOOL ReadCurrent();

    CCeDBDatabaseEx m_db;
    CCeDBRecord m_record;
    std::vector<CCeDBProp> m_filter;
    CCeDBProp m_seekValue;
    BOOL m_bSeekActive = FALSE;
    SeekType m_seekType = SeekEqual;
    BOOL m_bReplicate = TRUE;
    CCeDBProp* m_pSortProps = nullptr;
    WORD m_nSortProps = 0;
    CString m_tableName;
    BOOL m_bUseSystemDatabase = FALSE;
    CCeDBProp* m_pNewRecordProps = nullptr;
    WORD m_nNewRecordProps = 0;
    const CCeDBProp* m_pCurrentSort = nullptr;
    CCeDBRecord m_systemTemplate;  // timestamp, state, record identifier; also the record-identifier order
};
