#include "DataTable.h"

#include "DateTime.h"
#include "MessageBox.h"
#include "Paths.h"
#include "WriteScope.h"

CCeMount CDataTable::sm_Mount;
int CDataTable::sm_bFirst = 1;

namespace {

const char16_t kNextRecordIDName[] = u"TWNextRecordID";

CCeDBProp MakeProp(WORD ident, CCeDBProp::Type type) {
    return CCeDBProp(ident, type, CCeDBProp::Sort_Ascending);
}

}  // namespace

CDataTable::CDataTable() {
    // Timestamp, state, record identifier: the order in which a new record receives them is fixed by
    // NewRecord, not by this template.
    CCeDBProp timestamp = MakeProp(kPropTimestamp, CCeDBProp::Type_Double);
    timestamp.SetDouble(0.0);
    CCeDBProp state = MakeProp(kPropRecordState, CCeDBProp::Type_UShort);
    state.SetUShort(RecordNew);
    CCeDBProp recordID = MakeProp(kPropRecordID, CCeDBProp::Type_ULong);
    recordID.SetULong(0);
    m_systemTemplate.props = {timestamp, state, recordID};

    if (sm_bFirst) {
        sm_bFirst = 0;
        sm_Mount.MountPath(GetDatabasePath());
    }
    m_db.SetMount(&sm_Mount);
}

CDataTable::~CDataTable() {
    m_filter.clear();
    m_db.Close();
}

void CDataTable::UseSystemDatabase() {
    m_bUseSystemDatabase = TRUE;
    m_db.SetMount(nullptr);
}

const CCeDBProp* CDataTable::RecordIDSort() const {
    return m_systemTemplate.Find(kPropRecordID);
}

BOOL CDataTable::Create() {
    std::vector<CCeDBProp> sorts(m_pSortProps, m_pSortProps + m_nSortProps);
    sorts.push_back(*RecordIDSort());
    const int count = static_cast<int>(sorts.size());

    if (m_db.ExistsEx(m_tableName)) {
        // Opening by name is how the wrapper learns the database's object identifier, which the
        // setters below work on.
        m_db.Close();
        m_db.OpenEx(m_tableName, nullptr, nullptr);
        m_db.Close();
        m_db.SetIdentEx(kTableDbType);
        const BOOL replaced = m_db.SetSortPropsEx(count, sorts.data());
        if (!replaced) ShowMessageBox(CString(u"Failed to Set Sort Props"), CString(), kMbOk);
        return replaced;
    }
    return m_db.CreateEx(m_tableName, kTableDbType, count, sorts.data()) != 0;
}

BOOL CDataTable::Open() {
    if (m_bUseSystemDatabase) {
        m_pCurrentSort = nullptr;
        m_db.Close();
        return m_db.OpenEx(m_tableName, nullptr, nullptr);
    }
    const WORD recordIDOrder = kPropRecordID;
    return Open(recordIDOrder);
}

BOOL CDataTable::Open(const WORD& sortIdent) {
    m_pCurrentSort = nullptr;
    m_db.Close();
    const CCeDBProp* sort = nullptr;
    if (sortIdent == kPropRecordID) {
        sort = RecordIDSort();
    } else {
        for (WORD i = 0; i < m_nSortProps && !sort; ++i) {
            if (m_pSortProps[i].GetIdent() == sortIdent) sort = &m_pSortProps[i];
        }
    }
    if (!sort) return FALSE;
    m_pCurrentSort = sort;
    return m_db.OpenEx(m_tableName, sort, nullptr);
}

void CDataTable::Close() {
    m_db.Close();
}

BOOL CDataTable::DeleteTable() {
    m_db.Close();
    return m_db.DeleteEx();
}

WORD CDataTable::GetRecordCount() {
    return m_db.GetNumRecordsEx();
}

DWORD CDataTable::GetDatabaseSize() {
    return m_db.GetSizeEx();
}

BOOL CDataTable::ReadCurrent() {
    return m_db.ReadCurrent(m_record, static_cast<WORD>(m_filter.size()),
                            m_filter.empty() ? nullptr : m_filter.data());
}

BOOL CDataTable::MoveFirst() {
    BOOL positioned = FALSE;
    // A seek of a known type replaces the position entirely, so the walk to the first record is only
    // made when it is the answer: it would be a wasted lookup on every keyed read.
    const bool seeks = m_bSeekActive && (m_seekType == SeekEqual || m_seekType == SeekGreater ||
                                         m_seekType == SeekGreaterOrEqual);
    if (!seeks) {
        positioned = m_db.SeekToFirst();
    } else if (m_seekType == SeekEqual) {
        positioned = m_db.SeekToFirstEqual(m_seekValue);
    } else {
        positioned = m_db.SeekToAtLeast(m_seekValue);
    }
    return positioned ? ReadCurrent() : FALSE;
}

BOOL CDataTable::MoveNext() {
    BOOL moved = FALSE;
    if (!m_bSeekActive) {
        moved = m_db.SeekToNext();
    } else {
        switch (m_seekType) {
            case SeekEqual:
                moved = m_db.SeekToNextEqual(m_seekValue);
                break;
            case SeekGreater:
            case SeekGreaterOrEqual:
                moved = m_db.SeekToNext();
                break;
        }
    }
    return moved ? ReadCurrent() : FALSE;
}

void CDataTable::SetSeekValue(const CCeDBProp* value, const SeekType& type) {
    if (!value) {
        m_bSeekActive = FALSE;
        return;
    }
    // A seek names the sort property; without a sort order there is nothing to seek in, and an active
    // seek would only make every move fail.
    if (!m_pCurrentSort) {
        m_bSeekActive = FALSE;
        return;
    }
    m_seekValue = *value;
    m_seekValue.SetIdent(m_pCurrentSort->GetIdent());
    m_seekType = type;
    m_bSeekActive = TRUE;
}

BOOL CDataTable::MoveToRecord(const DWORD& recordID) {
    CCeDBProp wanted = MakeProp(kPropRecordID, CCeDBProp::Type_ULong);
    wanted.SetULong(recordID);
    const SeekType equal = SeekEqual;

    if (m_pCurrentSort == RecordIDSort()) {
        SetSeekValue(&wanted, equal);
        const BOOL found = MoveFirst();
        SetSeekValue(nullptr, equal);
        return found;
    }

    // The unsorted open of an object-store table has no order to seek in; it is left the same way
    // as a sorted one, and a table that was never opened has nothing to come back to.
    const bool unsorted = m_pCurrentSort == nullptr;
    if (unsorted && !m_db.IsOpen()) return FALSE;
    const WORD sortIdent = unsorted ? kPropRecordID : m_pCurrentSort->GetIdent();

    // The keyed seek needs the record-identifier order; the cursor is then carried back into the
    // caller's order by object identifier.
    const WORD recordIDOrder = kPropRecordID;
    Close();
    Open(recordIDOrder);
    SetSeekValue(&wanted, equal);
    const BOOL found = MoveFirst();
    const CEOID oid = found ? m_record.oid : 0;
    SetSeekValue(nullptr, equal);
    Close();
    if (unsorted) {
        Open();
    } else {
        Open(sortIdent);
    }
    if (oid) m_db.SeekToOid(oid);
    return found;
}

BOOL CDataTable::MoveToCEOID(const DWORD& oid) {
    m_db.SeekToFirst();
    if (!m_db.SeekToOid(oid)) return FALSE;
    return ReadCurrent();
}

void CDataTable::SetFilterArray(short count, const WORD* ids) {
    m_filter.clear();
    if (count <= 0 || !ids) return;
    for (short i = 0; i < count; ++i) {
        // An identifier the table does not have names no stored property; it is left out.
        if (const CCeDBProp* def = PropFromIDExists(ids[i])) m_filter.push_back(*def);
    }
    m_filter.push_back(*m_systemTemplate.Find(kPropTimestamp));
    m_filter.push_back(*m_systemTemplate.Find(kPropRecordState));
    m_filter.push_back(*m_systemTemplate.Find(kPropRecordID));
}

const CCeDBProp* CDataTable::PropFromIDExists(WORD ident) const {
    for (WORD i = 0; i < m_nNewRecordProps; ++i) {
        if (m_pNewRecordProps[i].GetIdent() == ident) return &m_pNewRecordProps[i];
    }
    return nullptr;
}

CCeDBProp* CDataTable::GetPropFromID(const WORD& ident) {
    if (CCeDBProp* held = m_record.Find(ident)) return held;
    const CCeDBProp* def = PropFromIDExists(ident);
    if (def && !m_filter.empty()) {
        bool inFilter = false;
        for (const CCeDBProp& f : m_filter) inFilter = inFilter || f.GetIdent() == ident;
        if (!inFilter) def = nullptr;
    }
    if (!def) return nullptr;
    m_record.props.push_back(*def);
    return &m_record.props.back();
}

DWORD CDataTable::GetRecordID() {
    const CCeDBProp* prop = m_record.Find(kPropRecordID);
    return prop ? prop->GetULong() : 0;
}

double CDataTable::GetTimestamp() {
    const CCeDBProp* prop = m_record.Find(kPropTimestamp);
    return prop ? prop->GetDouble() : 0.0;
}

CDataTable::RecordState CDataTable::GetRecordState() {
    const CCeDBProp* prop = m_record.Find(kPropRecordState);
    return prop ? static_cast<RecordState>(prop->GetUShort()) : RecordNew;
}

BOOL CDataTable::NewRecord() {
    m_record.Clear();
    InitializeNewRecordPropArray();
    for (WORD i = 0; i < m_nNewRecordProps; ++i) m_record.props.push_back(m_pNewRecordProps[i]);

    CCeDBProp* state = m_systemTemplate.Find(kPropRecordState);
    state->SetUShort(RecordNew);
    m_record.props.push_back(*state);
    CCeDBProp* timestamp = m_systemTemplate.Find(kPropTimestamp);
    timestamp->SetDouble(datetime::Now());
    m_record.props.push_back(*timestamp);
    CCeDBProp* recordID = m_systemTemplate.Find(kPropRecordID);
    // The counter's increment and the record it names commit together: one durable commit instead of
    // two. A failed add leaves nothing behind but the spent identifier, as a separate commit would.
    // The record is read back before the commit, inside the same transaction, instead of in a read
    // transaction of its own after it.
    CWriteScope scope;
    const DWORD newID = GetNewRecordID();
    recordID->SetULong(newID);
    m_record.props.push_back(*recordID);

    const bool added = m_db.AddRecord(m_record) != 0;
    const bool moved = added && MoveToRecord(newID);
    if (!scope.Commit() || !added) return FALSE;
    return moved;
}

BOOL CDataTable::PositionOnCurrentRecord() {
    // A write lands on the stored record the current record was read from, never on whatever record
    // the cursor has wandered to since (a failed move, a delete).
    if (m_record.oid == 0) return FALSE;
    if (m_db.GetCurrentOid() == m_record.oid) return TRUE;
    return m_db.SeekToOid(m_record.oid);
}

BOOL CDataTable::UpdateRecord() {
    if (!m_record.Find(kPropRecordState)) {
        CCeDBProp* state = m_systemTemplate.Find(kPropRecordState);
        state->SetUShort(RecordNew);
        m_record.props.push_back(*state);
    }
    if (!m_record.Find(kPropTimestamp)) m_record.props.push_back(*m_systemTemplate.Find(kPropTimestamp));

    CCeDBProp* state = m_record.Find(kPropRecordState);
    if (state->GetUShort() != RecordNew) {
        state->SetUShort(RecordModified);
        m_record.Find(kPropTimestamp)->SetDouble(datetime::Now());
    }

    // The write and the reading back of the record are one transaction: one lock instead of two.
    CWriteScope scope;
    if (!PositionOnCurrentRecord()) return FALSE;
    const BOOL written = m_db.WriteCurrent(m_record, static_cast<WORD>(m_filter.size()),
                                           m_filter.empty() ? nullptr : m_filter.data());
    if (!written) return FALSE;
    const DWORD recordID = GetRecordID();
    const BOOL moved = MoveToRecord(recordID);
    if (!scope.Commit()) return FALSE;
    return moved;
}

BOOL CDataTable::DeleteRecord() {
    const CEOID oid = m_db.GetCurrentOid();
    if (oid == 0) return FALSE;
    return m_db.DeleteRecordOid(oid);
}

BOOL CDataTable::ClearChange() {
    const WORD stateIdent = kPropRecordState;
    CCeDBProp* state = GetPropFromID(stateIdent);
    if (!state) return FALSE;
    state->SetUShort(RecordUnchanged);
    const CCeDBProp only = MakeProp(kPropRecordState, CCeDBProp::Type_UShort);
    if (!PositionOnCurrentRecord()) return FALSE;
    return m_db.WriteCurrent(m_record, 1, &only);
}

DWORD CDataTable::GetNewRecordID() {
    // Read, increment and write back as one write transaction of the volume (joined by NewRecord's, so
    // the record is added in it too), so two processes that create records at the same time never hand
    // out the same identifier.
    CWriteScope scope;
    CCeDBDatabaseEx counter;
    counter.SetMount(&sm_Mount);
    if (!counter.OpenEx(CString(kNextRecordIDName), nullptr, nullptr)) return 0;
    CCeDBRecord record;
    if (!counter.SeekToFirst() || !counter.ReadCurrent(record) || record.props.empty()) return 0;

    CCeDBProp& last = record.props.front();
    // All bits set means "none" throughout the system, so the counter stops short of it.
    if (last.GetULong() >= kAllBits - 1) return 0;
    const DWORD next = last.GetULong() + 1;
    last.SetULong(next);
    // An identifier whose increment was not stored would be handed out again.
    if (!counter.WriteCurrent(record)) return 0;
    counter.Close();
    if (!scope.Commit()) return 0;
    return next;
}

CString CDataTable::GetStringProp(WORD ident, const CString& missing) {
    const CCeDBProp* prop = GetPropFromID(ident);
    return prop ? prop->GetString() : missing;
}

void CDataTable::SetStringProp(WORD ident, const CString& value) {
    if (CCeDBProp* prop = GetPropFromID(ident)) prop->SetString(value);
}

std::int16_t CDataTable::GetShortProp(WORD ident, std::int16_t missing) {
    const CCeDBProp* prop = GetPropFromID(ident);
    return prop ? prop->GetShort() : missing;
}

void CDataTable::SetShortProp(WORD ident, std::int16_t value) {
    if (CCeDBProp* prop = GetPropFromID(ident)) prop->SetShort(value);
}

std::uint16_t CDataTable::GetUShortProp(WORD ident, std::uint16_t missing) {
    const CCeDBProp* prop = GetPropFromID(ident);
    return prop ? prop->GetUShort() : missing;
}

void CDataTable::SetUShortProp(WORD ident, std::uint16_t value) {
    if (CCeDBProp* prop = GetPropFromID(ident)) prop->SetUShort(value);
}

std::uint32_t CDataTable::GetULongProp(WORD ident, std::uint32_t missing) {
    const CCeDBProp* prop = GetPropFromID(ident);
    return prop ? prop->GetULong() : missing;
}

void CDataTable::SetULongProp(WORD ident, std::uint32_t value) {
    if (CCeDBProp* prop = GetPropFromID(ident)) prop->SetULong(value);
}

BOOL CDataTable::GetBoolProp(WORD ident, BOOL missing) {
    const CCeDBProp* prop = GetPropFromID(ident);
    return prop ? prop->GetBool() : missing;
}

void CDataTable::SetBoolProp(WORD ident, BOOL value) {
    if (CCeDBProp* prop = GetPropFromID(ident)) prop->SetBool(value);
}

double CDataTable::GetDoubleProp(WORD ident, double missing) {
    const CCeDBProp* prop = GetPropFromID(ident);
    return prop ? prop->GetDouble() : missing;
}

void CDataTable::SetDoubleProp(WORD ident, double value) {
    if (CCeDBProp* prop = GetPropFromID(ident)) prop->SetDouble(value);
}
