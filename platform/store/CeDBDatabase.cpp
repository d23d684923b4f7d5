/*
 * Forwards each record operation to the store handle in m_open, whose presence is what "open"
 * means here. Without a handle, operations fail through NotOpen, which records the error; only
 * IsOpen, Close and GetCurrentOid do without it.
 */
#include "CeDBDatabase.h"

#include "OpenDatabase.h"
#include "StoreError.h"

namespace {
// The FALSE returned also serves AddRecord as identifier 0, its failure value.
BOOL NotOpen() {
    store::SetError(store::Error::kNotOpen, "the database is not open");
    return FALSE;
}
}  // namespace

// Defined here because destroying the unique_ptr needs the complete OpenDatabase type, which the
// header only declares.
CCeDBDatabase::CCeDBDatabase() = default;
CCeDBDatabase::~CCeDBDatabase() = default;

BOOL CCeDBDatabase::IsOpen() const {
    return m_open != nullptr;
}

// m_oid is kept, so GetOid still answers after closing.
void CCeDBDatabase::Close() {
    m_open.reset();
}

BOOL CCeDBDatabase::OpenIn(const CEGUID& volume, CEOID database, const CCeDBProp* sort) {
    // Releases the old handle before the new one is opened. If opening fails, the object stays
    // closed and m_oid keeps its earlier value.
    m_open.reset();
    m_open = store::OpenDatabase::Open(volume, database, sort);
    if (!m_open) return FALSE;
    m_oid = database;
    return TRUE;
}

BOOL CCeDBDatabase::SeekToFirst() {
    return m_open ? m_open->SeekFirst() : NotOpen();
}
BOOL CCeDBDatabase::SeekToNext() {
    return m_open ? m_open->SeekNext() : NotOpen();
}
BOOL CCeDBDatabase::SeekToOid(CEOID oid) {
    return m_open ? m_open->SeekOid(oid) : NotOpen();
}
BOOL CCeDBDatabase::SeekToFirstEqual(const CCeDBProp& value) {
    return m_open ? m_open->SeekFirstEqual(value) : NotOpen();
}
BOOL CCeDBDatabase::SeekToNextEqual(const CCeDBProp& value) {
    return m_open ? m_open->SeekNextEqual(value) : NotOpen();
}
BOOL CCeDBDatabase::SeekToAtLeast(const CCeDBProp& value) {
    return m_open ? m_open->SeekAtLeast(value) : NotOpen();
}

BOOL CCeDBDatabase::ReadCurrent(CCeDBRecord& record, WORD count, const CCeDBProp* descriptors) {
    return m_open ? m_open->Read(record, count, descriptors) : NotOpen();
}

BOOL CCeDBDatabase::WriteCurrent(const CCeDBRecord& record, WORD count, const CCeDBProp* descriptors) {
    return m_open ? m_open->Write(record, count, descriptors) : NotOpen();
}

CEOID CCeDBDatabase::AddRecord(const CCeDBRecord& record) {
    return m_open ? m_open->Add(record) : NotOpen();
}

CEOID CCeDBDatabase::GetCurrentOid() const {
    return m_open ? m_open->CurrentOid() : 0;
}

BOOL CCeDBDatabase::DeleteRecordOid(CEOID oid) {
    return m_open ? m_open->Delete(oid) : NotOpen();
}
