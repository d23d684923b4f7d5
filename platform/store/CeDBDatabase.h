// The record-level operations of one open property database: the platform's database class, under
// the data library's CCeDBDatabaseEx. A database is opened in one of its sort orders or in none; it has
// a cursor that stands on one record or on none.
#pragma once

#include <memory>

#include "CeDBProp.h"

namespace store {
class OpenDatabase;  // the store's handle of an open database
}

class CCeDBDatabase {
  public:
    CCeDBDatabase();
    virtual ~CCeDBDatabase();
    CCeDBDatabase(const CCeDBDatabase&) = delete;
    CCeDBDatabase& operator=(const CCeDBDatabase&) = delete;

    BOOL IsOpen() const;
    // Object identifier of the database last created or opened through this object (0 when none).
    CEOID GetOid() const { return m_oid; }

    // Closes the database if open; harmless when it is not.
    void Close();

    // Cursor moves: TRUE when the cursor then stands on a record. A failed move leaves the cursor on no
    // record, except SeekToNextEqual, which stays where it was; SeekToNext from no record before the
    // first goes to the first record. See the store's ordering rules: text
    // by ICU collation (ignoring case with Sort_IgnoreCase), numbers signed or unsigned by type, false
    // before true, records lacking the sort property after all others, equal keys by object identifier.
    BOOL SeekToFirst();
    BOOL SeekToNext();
    BOOL SeekToOid(CEOID oid);
    BOOL SeekToFirstEqual(const CCeDBProp& value);
    // Moves onto the next record only when its sort property equals the value; else stays, FALSE.
    BOOL SeekToNextEqual(const CCeDBProp& value);
    BOOL SeekToAtLeast(const CCeDBProp& value);

    // Replaces `record` with the properties of the record at the cursor: all when count is 0, else those
    // matching a descriptor by identifier and type that the stored record has; sets record.oid.
    // FALSE (record unchanged) when the cursor stands on no record.
    BOOL ReadCurrent(CCeDBRecord& record, WORD count = 0, const CCeDBProp* descriptors = nullptr);
    // Writes the record's properties (all when count is 0, else those named by the descriptors) over the
    // stored record at the cursor; stored properties not written keep their values.
    BOOL WriteCurrent(const CCeDBRecord& record, WORD count = 0, const CCeDBProp* descriptors = nullptr);
    // Stores all the record's properties as a new record; returns its object identifier, 0 on failure.
    CEOID AddRecord(const CCeDBRecord& record);
    // Object identifier of the record at the cursor, 0 when none.
    CEOID GetCurrentOid() const;
    // Deletes that record; when it was at the cursor, the next SeekToNext or SeekToNextEqual looks at
    // the record that followed it.
    BOOL DeleteRecordOid(CEOID oid);

  protected:
    // Opens the database `database` of the volume `volume` in the sort order whose identifier and type
    // equal `sort`'s (the store's own order by object identifier when null), closing any database open
    // before; on success remembers the identifier. FALSE (closed, LastError set) on failure.
    BOOL OpenIn(const CEGUID& volume, CEOID database, const CCeDBProp* sort);

    CEOID m_oid = 0;
    std::unique_ptr<store::OpenDatabase> m_open;
};
