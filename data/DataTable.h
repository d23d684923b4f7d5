// The base of every table of the data model: one property database of the volume and a cursor over
// it, with the current record, system-wide record identifiers and per-record change tracking.
#pragma once

#include <initializer_list>
#include <span>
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
    // existing one up to date (type and sort orders; when the sort orders cannot be replaced it shows
    // "Failed to Set Sort Props" and returns FALSE). The table is left closed.
    BOOL Create();
    // Opens sorted by record identifier (unsorted in the object store after UseSystemDatabase).
    BOOL Open();
    // Opens in the declared sort order of that property, or by record identifier for 200; FALSE and
    // closed for any other identifier. An open table is closed first. The filter survives.
    BOOL Open(const WORD& sortIdent);
    // Harmless when the table is not open.
    void Close();
    // Closes and deletes the table's database; the table must have been opened first.
    BOOL DeleteTable();
    // Record count and size in bytes of the database last opened; 0 when unknown.
    WORD GetRecordCount();
    DWORD GetDatabaseSize();
    BOOL ShouldReplicate() const { return m_bReplicate; }

    // Cursor moves read the record they reach (limited to the filter) into the current record and
    // return TRUE; FALSE when no record is reached, the current record then stays as it was.
    // MoveFirst goes to the first record, or with a seek value to the first equal (SeekEqual) or first
    // not smaller one; MoveNext to the next, with SeekEqual only when its key also equals the value.
    BOOL MoveFirst();
    BOOL MoveNext();
    // Reads the record with that identifier, leaving the cursor on it in the current sort order.
    // Clears the seek value afterwards, also one the caller had set. FALSE when there is no such
    // record or the table is not open in a sort order.
    BOOL MoveToRecord(const DWORD& recordID);
    // Reads the stored record with that object identifier.
    BOOL MoveToCEOID(const DWORD& oid);
    // Null clears the seek value. The value takes the current sort order's identifier and keeps its
    // own type (the sort property's). Ignored while the table is not open in a sort order.
    void SetSeekValue(const CCeDBProp* value, const SeekType& type);
    // Limits reads and writes to these table properties (plus the system ones); count 0 removes it.
    // Identifiers that are not table properties are left out. A count above the number of identifiers
    // passed is taken as that number.
    template <typename... Ids>
    void SetFilter(short count, Ids... ids) {
        const WORD list[] = {static_cast<WORD>(ids)..., 0};
        constexpr short passed = static_cast<short>(sizeof...(Ids));
        SetFilterArray(count < passed ? count : passed, list);
    }
    // As SetFilter, with `count` identifiers at `ids`; a count of 0 or less removes the filter.
    void SetFilterArray(short count, const WORD* ids);

    // System properties of the current record: record identifier (0 when absent), object identifier of
    // the stored record last read, timestamp (0.0 when absent), change state (RecordNew when absent).
    DWORD GetRecordID();
    DWORD GetRecordCEOID() const { return m_record.oid; }
    double GetTimestamp();
    RecordState GetRecordState();

    // Stores a new record with every default, state RecordNew, the current time and a new record
    // identifier (0 when none can be handed out), then reads it back. Clears the seek value. The
    // identifier's counter and the record commit together, durably, in one transaction (or join the open
    // CWriteScope); two processes never get the same identifier.
    BOOL NewRecord();
    // Writes the current record (only the filter's properties while one is set) over the stored record
    // it was read from and reads it back. A record in state RecordNew keeps its state and timestamp;
    // any other becomes RecordModified with the current time. Clears the seek value. FALSE when the
    // stored record is gone or the write fails.
    BOOL UpdateRecord();
    // Deletes the stored record at the cursor; the next MoveNext reaches the record after it.
    BOOL DeleteRecord();
    // Sets the current record's state to RecordUnchanged and stores only that property. FALSE when the
    // record has no state property.
    BOOL ClearChange();

    // The byte form of the current record: identifier (the object identifier after UseSystemDatabase,
    // else the record identifier), table name, and every property in record order. A text is written up
    // to its first zero unit. The buffer belongs to the caller, who frees it with FreeByteArray. An
    // empty CEBLOB when it cannot be allocated.
    CEBLOB ToByteArray();
    static void FreeByteArray(CEBLOB& blob);
    // Loads a buffer in the byte form into the current record: each entry's value goes into the
    // property of that identifier (added with its default when the record lacks it and the filter
    // allows it; entries of identifiers the table does not know are skipped), which keeps its own type.
    // Nothing is stored; follow with UpdateRecord. The identifier at offset 0 is not used, and the
    // table keeps its own name whatever name the buffer carries. Every field is checked against the
    // buffer's size first: a malformed buffer (a field or terminator past the end, an unknown type
    // code) is rejected (FALSE) and the current record is left unchanged. A count of 0 or less loads
    // nothing; bytes after the last entry are ignored.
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
    // The declared sort descriptors and the new-record defaults, in declaration order, for tests.
    std::span<const CCeDBProp> DeclaredSortProps() const { return {m_pSortProps, m_nSortProps}; }
    std::span<const CCeDBProp> NewRecordProps() const { return {m_pNewRecordProps, m_nNewRecordProps}; }

    static CCeMount sm_Mount;
    static int sm_bFirst;

  private:
    const CCeDBProp* PropFromIDExists(WORD ident) const;
    static DWORD GetNewRecordID();
    BOOL ReadCurrent();
    // The record-identifier order's descriptor (the system template's identifier property).
    const CCeDBProp* RecordIDSort() const;
    // Puts the cursor on the stored record the current record was read from; FALSE when there is none.
    BOOL PositionOnCurrentRecord();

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
