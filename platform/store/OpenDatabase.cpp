#include "OpenDatabase.h"

#include "Encoding.h"
#include "Mounts.h"
#include "Store.h"

namespace store {

namespace {

// A seek for a value reads just its row (most are single lookups); a walk from the first record starts
// with a few rows; every further fetch doubles the batch up to the maximum.
constexpr int kSeekBatch = 1;
constexpr int kWalkBatch = 8;
constexpr int kMinNextBatch = 4;
constexpr int kMaxBatch = 512;

std::string_view ColumnBlob(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string_view();
}

// Merges written properties into stored ones: a property replaces the stored one of its identifier
// (whatever its type) or is added at the end.
void Merge(std::vector<CCeDBProp>& stored, const CCeDBProp& p) {
    for (CCeDBProp& s : stored) {
        if (s.GetIdent() == p.GetIdent()) {
            s = p;
            s.SetFlags(0);
            return;
        }
    }
    stored.push_back(p);
    stored.back().SetFlags(0);
}

bool Named(const CCeDBProp& p, WORD count, const CCeDBProp* descriptors) {
    if (count == 0) return true;
    for (WORD i = 0; i < count; ++i)
        if (p.SameColumn(descriptors[i])) return true;
    return false;
}

// Stores the database's last-modified time. The time has a resolution of a second, so a write within the
// second this connection last stored it would store the same value: skipped while no one else has
// written since. A rolled-back write forgets what it stored.
bool Touch(Volume& volume, CEOID database) {
    const double now = NowAsDate();
    if (volume.Touched(database, now)) return true;
    const ReadToken token = volume.CatalogToken();
    StmtUse touch(volume.Get(Query::kDbTouch));
    if (!touch) return false;
    sqlite3_bind_int64(touch.get(), 1, database);
    sqlite3_bind_double(touch.get(), 2, now);
    if (!volume.Run(touch.get())) return false;
    volume.RememberTouch(database, token, now);
    return true;
}

}  // namespace

std::unique_ptr<OpenDatabase> OpenDatabase::Open(const CEGUID& guid, CEOID database, const CCeDBProp* sort) {
    auto volume = FindVolume(guid);
    if (!volume || !volume->BeginRead()) return nullptr;
    std::vector<CCeDBProp> sorts;
    if (!LoadSortOrders(*volume, database, &sorts)) return nullptr;
    int slot = kOwnOrderSlot;
    CCeDBProp order;
    if (sort) {
        slot = -1;
        for (std::size_t i = 0; i < sorts.size(); ++i) {
            if (sorts[i].SameColumn(*sort)) {
                slot = static_cast<int>(i);
                order = sorts[i];
                break;
            }
        }
        if (slot < 0) {
            SetError(Error::kInvalidArgument, "the database has no such sort order");
            return nullptr;
        }
    }
    ClearError();
    return std::unique_ptr<OpenDatabase>(new OpenDatabase(std::move(volume), database, slot, order));
}

OpenDatabase::~OpenDatabase() {
    // Leave the record at the cursor with the volume: moving to a record from another sort order
    // closes one cursor and seeks the same record in the next.
    if (m_pos != Pos::kOn) return;
    if (m_curIndex != kNone)
        m_vol->RememberRow(m_db, m_curOid, m_batch[m_curIndex].props, m_batchToken);
    else if (m_curToken.valid)
        m_vol->RememberRow(m_db, m_curOid, m_curRow.props, m_curToken);
}

bool OpenDatabase::Miss(Error error) {
    m_pos = Pos::kAfter;
    if (error != Error::kNone) SetError(error);
    return false;
}

void OpenDatabase::Detach() {
    if (m_curIndex == kNone) return;
    m_curKey.swap(m_batch[m_curIndex].key);
    m_curRow.oid = m_curOid;
    m_curRow.props.swap(m_batch[m_curIndex].props);
    m_curToken = m_pos == Pos::kOn ? m_batchToken : ReadToken{};
    m_curIndex = kNone;
}

int OpenDatabase::Fetch(Query query, const std::string* key, CEOID oid, int limit) {
    Detach();  // the batch that holds the current row is about to be overwritten
    m_batchSize = 0;
    m_next = 0;
    m_batchEnd = false;
    m_follows = false;
    m_batchToken = ReadToken{};
    if (!m_vol->BeginRead()) return -1;
    ReadToken token = m_vol->Token();  // before the query: a commit after it is seen as a change
    StmtUse stmt(m_vol->Get(query, m_slot));
    if (!stmt) return -1;
    sqlite3_bind_int64(stmt.get(), 1, m_db);
    sqlite3_bind_int(stmt.get(), 2, limit);
    if (key)
        sqlite3_bind_blob(stmt.get(), 3, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
    else if (query != Query::kFirst)
        sqlite3_bind_int64(stmt.get(), 3, oid);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (m_batch.size() <= m_batchSize) m_batch.emplace_back();
        Row& row = m_batch[m_batchSize++];
        row.oid = static_cast<CEOID>(sqlite3_column_int64(stmt.get(), 0));
        row.key.assign(ColumnBlob(stmt.get(), 1));
        row.props.assign(ColumnBlob(stmt.get(), 2));
    }
    if (rc != SQLITE_DONE) {
        m_batchSize = 0;
        m_vol->Fail();
        return -1;
    }
    m_batchEnd = static_cast<int>(m_batchSize) < limit;
    m_batchToken = token;
    m_limit = limit;
    return static_cast<int>(m_batchSize);
}

void OpenDatabase::Land(std::size_t index) {
    m_pos = Pos::kOn;
    m_keyPending = false;
    m_curOid = m_batch[index].oid;
    m_curIndex = index;  // the key and properties stay in the batch until it is overwritten
    m_next = index + 1;
    m_follows = true;
}

const OpenDatabase::Row* OpenDatabase::PeekNext() {
    if (m_pos == Pos::kAfter) return SetError(Error::kNotFound), nullptr;
    if (m_pos != Pos::kBefore && m_follows && m_vol->StillValid(m_batchToken)) {
        if (m_next < m_batchSize) return &m_batch[m_next];
        if (m_batchEnd) return SetError(Error::kNotFound), nullptr;
    }
    int got;
    if (m_pos == Pos::kBefore) {
        got = Fetch(Query::kFirst, nullptr, 0, kWalkBatch);
    } else {
        if (m_keyPending) {
            // The record came from another cursor without its key in this order: make it now.
            DecodeProps(m_curRow.props, &m_scratch);
            m_curKey = RecordKey(m_scratch, m_sort, m_curOid);
            m_keyPending = false;
        }
        int limit = std::min(std::max(m_limit * 2, kMinNextBatch), kMaxBatch);
        got = Sorted() ? Fetch(Query::kAfter, &m_curKey, 0, limit)
                       : Fetch(Query::kAfter, nullptr, m_curOid, limit);
    }
    if (got < 0) return nullptr;
    m_follows = true;
    if (got == 0) return SetError(Error::kNotFound), nullptr;
    return &m_batch[0];
}

bool OpenDatabase::SeekFirst() {
    m_pos = Pos::kBefore;
    m_limit = 0;
    return SeekNext();
}

bool OpenDatabase::SeekNext() {
    const Row* row = PeekNext();
    if (!row) return Miss(Error::kNone);
    Land(static_cast<std::size_t>(row - m_batch.data()));
    ClearError();
    return true;
}

bool OpenDatabase::SeekNextEqual(const CCeDBProp& value) {
    if (!Sorted()) return SetError(Error::kInvalidArgument, "no sort order"), false;
    std::string key = ValueKey(value, m_sort);
    const Row* row = PeekNext();
    if (!row) return false;
    if (key.empty() || KeyValuePart(row->key) != key) return SetError(Error::kNotFound), false;
    Land(static_cast<std::size_t>(row - m_batch.data()));
    ClearError();
    return true;
}

bool OpenDatabase::SeekFirstEqual(const CCeDBProp& value) {
    if (!Sorted()) return SetError(Error::kInvalidArgument, "no sort order"), Miss(Error::kNone);
    std::string key = ValueKey(value, m_sort);
    if (key.empty()) return Miss(Error::kNotFound);
    int got = Fetch(Query::kAtLeast, &key, 0, kSeekBatch);
    if (got < 0) return Miss(Error::kNone);
    if (got == 0 || KeyValuePart(m_batch[0].key) != key) return Miss(Error::kNotFound);
    Land(0);
    ClearError();
    return true;
}

bool OpenDatabase::SeekAtLeast(const CCeDBProp& value) {
    if (!Sorted()) return SetError(Error::kInvalidArgument, "no sort order"), Miss(Error::kNone);
    std::string key = ValueKey(value, m_sort);
    if (key.empty()) return Miss(Error::kNotFound);
    int got = Fetch(Query::kAtLeast, &key, 0, kSeekBatch);
    if (got < 0) return Miss(Error::kNone);
    // A record lacking the sort property is not "at least" any value.
    if (got == 0 || m_batch[0].key.empty() || m_batch[0].key[0] != kKeyPresent) return Miss(Error::kNotFound);
    Land(0);
    ClearError();
    return true;
}

bool OpenDatabase::LoadRow(CEOID oid, Row* row) {
    if (!m_vol->BeginRead()) return false;
    StmtUse stmt(m_vol->Get(Query::kRecByOid, m_slot));
    if (!stmt) return false;
    sqlite3_bind_int64(stmt.get(), 1, oid);
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW && static_cast<CEOID>(sqlite3_column_int64(stmt.get(), 0)) == m_db) {
        row->oid = oid;
        row->props.assign(ColumnBlob(stmt.get(), 1));
        row->key.assign(Sorted() ? ColumnBlob(stmt.get(), 2) : std::string_view());
        return true;
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return SetError(Error::kNotFound, "no such record"), false;
    return m_vol->Fail();
}

bool OpenDatabase::LoadForWrite(std::vector<CCeDBProp>* props, std::string keys[4]) {
    StmtUse stmt(m_vol->Get(Query::kRecWithKeys));
    if (!stmt) return false;
    sqlite3_bind_int64(stmt.get(), 1, m_curOid);
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW && static_cast<CEOID>(sqlite3_column_int64(stmt.get(), 0)) == m_db) {
        if (!DecodeProps(ColumnBlob(stmt.get(), 1), props))
            return SetError(Error::kCorrupt, "damaged record"), false;
        for (int i = 0; i < kMaxSortOrders; ++i) keys[i].assign(ColumnBlob(stmt.get(), 2 + i));
        return true;
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return SetError(Error::kNotFound, "no such record"), false;
    return m_vol->Fail();
}

bool OpenDatabase::SeekOid(CEOID oid) {
    Detach();
    ReadToken token = m_vol->Token();
    bool pending = false;
    if (const std::string* recent = m_vol->RecentRow(m_db, oid)) {
        // Read a moment ago through another cursor: its key in this order follows from its properties.
        if (!ValidProps(*recent)) return SetError(Error::kCorrupt, "damaged record"), Miss(Error::kNone);
        m_curRow.oid = oid;
        m_curRow.props = *recent;
        m_curRow.key.clear();
        pending = Sorted();
    } else if (!LoadRow(oid, &m_curRow)) {
        return Miss(Error::kNone);
    }
    m_pos = Pos::kOn;
    m_curOid = oid;
    m_curKey = m_curRow.key;
    m_keyPending = pending;
    m_curIndex = kNone;
    m_curToken = token;
    m_follows = false;  // the batch no longer follows the cursor
    m_limit = 0;
    ClearError();
    return true;
}

const std::string* OpenDatabase::CurrentProps() {
    if (m_curIndex != kNone && m_vol->StillValid(m_batchToken)) return &m_batch[m_curIndex].props;
    if (m_curIndex == kNone && m_curToken.valid && m_vol->StillValid(m_curToken)) return &m_curRow.props;
    Detach();
    ReadToken token = m_vol->Token();
    if (!LoadRow(m_curOid, &m_curRow)) {
        if (LastError() == Error::kNotFound) m_pos = Pos::kGap;  // deleted by another process
        return nullptr;
    }
    m_curKey = m_curRow.key;  // where the record now stands in the order
    m_keyPending = false;
    m_curToken = token;
    return &m_curRow.props;
}

bool OpenDatabase::Read(CCeDBRecord& record, WORD count, const CCeDBProp* descriptors) {
    if (m_pos != Pos::kOn) return SetError(Error::kNoCurrentRecord), false;
    const std::string* props = CurrentProps();
    if (!props) return false;
    // A damaged record leaves the caller's record as it was: a filtered decode checks the whole record
    // before it writes, a full one is checked first. Decoded into the caller's record, reusing its memory.
    if (count == 0 && !ValidProps(*props)) return SetError(Error::kCorrupt, "damaged record"), false;
    if (!DecodeProps(*props, &record.props, count, descriptors))
        return SetError(Error::kCorrupt, "damaged record"), false;
    record.oid = m_curOid;
    ClearError();
    return true;
}

bool OpenDatabase::Write(const CCeDBRecord& record, WORD count, const CCeDBProp* descriptors) {
    if (m_pos != Pos::kOn) return SetError(Error::kNoCurrentRecord), false;
    for (const CCeDBProp& p : record.props)
        if (!IsKnownType(p.GetType()))
            return SetError(Error::kInvalidArgument, "unknown property type"), false;
    std::string blob, keys[4];
    bool ok = m_vol->Write([&] {
        std::vector<CCeDBProp> sorts, stored;
        std::string before[4];
        if (!LoadSortOrders(*m_vol, m_db, &sorts) || !LoadForWrite(&stored, before)) return false;
        for (const CCeDBProp& p : record.props)
            if (Named(p, count, descriptors)) Merge(stored, p);
        blob = EncodeProps(stored);
        RecordKeys(stored, sorts, m_curOid, keys);
        unsigned changed = 0;
        for (int i = 0; i < kMaxSortOrders; ++i)
            if (keys[i] != before[i]) changed |= 1u << i;
        StmtUse update(m_vol->GetRecordUpdate(changed));
        if (!update) return false;
        sqlite3_bind_int64(update.get(), 1, m_curOid);
        sqlite3_bind_blob(update.get(), 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
        BindKeys(update.get(), 3, keys);
        return m_vol->Run(update.get()) && Touch(*m_vol, m_db);
    });
    if (!ok) return false;
    // The cursor stays on the record, at its new place in the order.
    m_curKey = Sorted() ? keys[m_slot] : std::string();
    m_keyPending = false;
    m_curRow.oid = m_curOid;
    m_curRow.key = m_curKey;
    m_curRow.props = std::move(blob);
    m_curIndex = kNone;
    m_curToken = m_vol->Token();
    m_follows = false;
    ClearError();
    return true;
}

CEOID OpenDatabase::Add(const CCeDBRecord& record) {
    std::vector<CCeDBProp> props;
    for (const CCeDBProp& p : record.props) {
        if (!IsKnownType(p.GetType())) return SetError(Error::kInvalidArgument, "unknown property type"), 0;
        Merge(props, p);
    }
    CEOID oid = 0;
    bool ok = m_vol->Write([&] {
        std::vector<CCeDBProp> sorts;
        if (!LoadSortOrders(*m_vol, m_db, &sorts)) return false;
        oid = m_vol->NextOid();
        if (!oid) return false;
        std::string blob = EncodeProps(props), keys[4];
        RecordKeys(props, sorts, oid, keys);
        StmtUse insert(m_vol->Get(Query::kRecInsert));
        if (!insert) return false;
        sqlite3_bind_int64(insert.get(), 1, oid);
        sqlite3_bind_int64(insert.get(), 2, m_db);
        sqlite3_bind_blob(insert.get(), 3, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
        BindKeys(insert.get(), 4, keys);
        return m_vol->Run(insert.get()) && Touch(*m_vol, m_db);
    });
    if (!ok) return 0;
    ClearError();
    return oid;
}

bool OpenDatabase::Delete(CEOID oid) {
    bool ok = m_vol->Write([&] {
        StmtUse del(m_vol->Get(Query::kRecDelete));
        if (!del) return false;
        sqlite3_bind_int64(del.get(), 1, oid);
        sqlite3_bind_int64(del.get(), 2, m_db);
        if (!m_vol->Run(del.get())) return false;
        if (sqlite3_changes(m_vol->Db()) == 0) return SetError(Error::kNotFound, "no such record"), false;
        return m_vol->RetireOid(oid) && Touch(*m_vol, m_db);
    });
    if (!ok) return false;
    // The position stays where the record was, so the next move reaches the record that followed it.
    if (m_pos == Pos::kOn && m_curOid == oid) m_pos = Pos::kGap;
    ClearError();
    return true;
}

}  // namespace store
