// An open database: its sort order and its cursor (internal to the store; CCeDBDatabase holds one).
//
// The cursor keeps its position as (sort key, object identifier) and never keeps a statement running:
// each move that cannot be served from rows already read runs one index-backed query from that
// position and reads ahead a batch (one row for a value seek; 8 rows from the first record, doubling
// with each further fetch of a walk up to 512), which later moves serve as long as nothing was written
// through this process's connection and no other process committed (the file change counter).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CeDBProp.h"
#include "Volume.h"

namespace store {

class OpenDatabase {
  public:
    // Null with LastError set when the volume, the database or the sort order is not there.
    static std::unique_ptr<OpenDatabase> Open(const CEGUID& volume, CEOID database, const CCeDBProp* sort);
    ~OpenDatabase();
    OpenDatabase(const OpenDatabase&) = delete;
    OpenDatabase& operator=(const OpenDatabase&) = delete;

    bool SeekFirst();
    bool SeekNext();
    bool SeekOid(CEOID oid);
    bool SeekFirstEqual(const CCeDBProp& value);
    bool SeekNextEqual(const CCeDBProp& value);
    bool SeekAtLeast(const CCeDBProp& value);
    bool Read(CCeDBRecord& record, WORD count, const CCeDBProp* descriptors);
    bool Write(const CCeDBRecord& record, WORD count, const CCeDBProp* descriptors);
    CEOID Add(const CCeDBRecord& record);
    CEOID CurrentOid() const { return m_pos == Pos::kOn ? m_curOid : 0; }
    bool Delete(CEOID oid);

  private:
    struct Row {
        CEOID oid = 0;
        std::string key;
        std::string props;
    };
    enum class Pos { kBefore, kOn, kGap, kAfter };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    OpenDatabase(std::shared_ptr<Volume> volume, CEOID database, int slot, CCeDBProp sort)
        : m_vol(std::move(volume)), m_db(database), m_slot(slot), m_sort(sort) {}
    bool Sorted() const { return m_slot != kOwnOrderSlot; }
    // Reads up to `limit` rows from the query into the batch; -1 on failure, else the row count.
    int Fetch(Query query, const std::string* key, CEOID oid, int limit);
    // The row after the cursor, fetching when the batch has no valid one; null at the end or on failure
    // (LastError tells which: kNotFound at the end).
    const Row* PeekNext();
    void Land(std::size_t index);
    // Moves the current row out of the batch (into m_curKey and m_curRow), before the batch changes.
    void Detach();
    bool Miss(Error error);
    // The current record's stored properties, read again when rows read earlier may be stale.
    const std::string* CurrentProps();
    bool LoadRow(CEOID oid, Row* row);
    // The current record's properties and its four stored sort keys (empty where there is none), inside
    // a write.
    bool LoadForWrite(std::vector<CCeDBProp>* props, std::string keys[4]);

    std::shared_ptr<Volume> m_vol;
    CEOID m_db;
    int m_slot;
    CCeDBProp m_sort;

    Pos m_pos = Pos::kBefore;
    CEOID m_curOid = 0;
    std::string m_curKey;            // valid when m_curIndex is kNone and m_keyPending is false
    bool m_keyPending = false;       // m_curKey is still to be made from m_curRow.props
    std::size_t m_curIndex = kNone;  // the current row in the batch, kNone when held in m_curRow/m_curKey
    Row m_curRow;
    ReadToken m_curToken;

    std::vector<Row> m_batch;
    std::size_t m_batchSize = 0;
    std::size_t m_next = 0;
    bool m_batchEnd = false;  // the batch reaches the last record
    bool m_follows = false;   // the batch rows from m_next on are the ones right after the cursor
    ReadToken m_batchToken;
    int m_limit = 0;
    std::vector<CCeDBProp> m_scratch;  // decoded properties, reused
};

}  // namespace store
