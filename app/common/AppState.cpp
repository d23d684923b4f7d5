/*
 * Keeps one table object from its first use on and reopens it in place, so releasing the database
 * closes the record without discarding the object.
 */
#include "common/AppState.h"

#include "TermwiseData.h"

// Constant-initialised: linking the program constructs no table and mounts nothing.
constinit CAppState g_appState;
CString g_appTitle;

CAppState::~CAppState() = default;

BOOL CAppState::Open() {
    if (!m_table) m_table = std::make_unique<CAppStateTable>();
    m_table->Close();
    m_open = m_table->Open() && m_table->MoveFirst();
    if (!m_open) m_table->Close();
    return m_open;
}

void CAppState::Close() {
    if (m_table) m_table->Close();
    m_open = FALSE;
}

CAppStateTable* CAppState::operator->() {
    // Tests for the object, not m_open, so a record closed by Close is not reopened here.
    if (!m_table) Open();
    return m_table.get();
}

void ReleaseDatabase() {
    g_appState.Close();
    CDataTable::GetMount()->Unmount();
}

BOOL AttachDatabase() {
    CDataTable::GetMount()->MountPath(GetDatabasePath());
    return g_appState.Open();
}
