// The program-wide state: the open application-state record and the program's message-box caption.
#pragma once

#include <memory>

#include "CString.h"
#include "Types.h"

class CAppStateTable;

// The program's application-state record, kept open and on its one record for the life of the process.
// Nothing happens when the program is linked: the table is constructed by the first Open or the first
// use through ->, and being the program's first table construction that mounts the database volume at
// the database path.
class CAppState {
  public:
    constexpr CAppState() = default;
    ~CAppState();
    CAppState(const CAppState&) = delete;
    CAppState& operator=(const CAppState&) = delete;

    // Constructs the table when needed, opens it and moves to its first record. TRUE when it stands on
    // the record; FALSE (table closed) when the table cannot be opened or holds no record.
    BOOL Open();
    // Closes the table, for the time the database is released; reads then give the record as last read
    // and UpdateRecord fails. Closing a closed record does nothing.
    void Close();
    BOOL IsOpen() const { return m_open; }

    // The accessors of the record and UpdateRecord to store a change. The first use opens the record; a
    // record closed by Close stays closed until the next Open.
    CAppStateTable* operator->();
    CAppStateTable& operator*() { return *operator->(); }

  private:
    std::unique_ptr<CAppStateTable> m_table;
    BOOL m_open = FALSE;
};

extern CAppState g_appState;
// The caption of the program's message boxes; empty until start-up loads it.
extern CString g_appTitle;

// Lets go of the database so that its file can be copied or replaced: closes g_appState, then unmounts
// the shared volume.
void ReleaseDatabase();
// Mounts the shared volume again at the database path read now and reopens g_appState on its record;
// returns the result of the reopen. Safe to call when nothing was released.
BOOL AttachDatabase();
