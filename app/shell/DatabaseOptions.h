// What the database options dialog does with the database volume file: lets go of it (and makes the
// Today item let go of it) while the dialog is open, backs it up, restores it from a backup, and removes
// every course. All of it runs while the database is released, except where said.
#pragma once

#include <filesystem>

#include "CString.h"
#include "Types.h"

// The backup file name proposed for that automation date: "Termwise <month>-<day>-<year>.db", no
// leading zeros ("Termwise 3-7-2004.db").
CString BackupFileName(double date);

// Lets go of the database and brings it back. Release: when the Today item's key exists and its
// "Enabled" is not 0, notes that, writes "Enabled" = 0 and broadcasts the settings change (so the Today
// screen unloads the item); then ReleaseDatabase. Attach: AttachDatabase, then, when the item was
// enabled, "Enabled" = 1 and the broadcast again. Attach without a Release only attaches.
class CDatabaseRelease {
  public:
    void Release();
    // Returns the result of AttachDatabase.
    BOOL Attach();
    BOOL TodayWasEnabled() const { return m_todayWasEnabled; }

  private:
    BOOL m_todayWasEnabled = FALSE;
};

// Copies the released database to `target` through SQLite's online backup, so that a hot journal beside
// the database is rolled back first and the copy is a complete volume with no journal of its own. The
// copy is written to a temporary name beside `target` and renamed over it only when complete, so an
// existing backup of that name survives a failed copy. FALSE on any failure (the temporary file is
// removed).
BOOL BackupDatabase(const std::filesystem::path& target);

// Replaces the released database by the backup at `chosen`, returning the message to show:
// kIdsRestoreDone, or kIdsRestoreFailed with the database (and its journal) as it was. The chosen file
// is first copied beside the database and checked by mounting the copy: it must be a complete,
// non-empty volume of this store holding the application state (the chosen file itself is only read;
// a chosen file with a hot journal is refused). The old database moves to its ".db2" name together
// with its journal, the checked copy moves in, then both old files are deleted; a failed step puts the
// old database back. On success the new volume is mounted and CreateDatabase brings it up to date
// (which leaves it unmounted). No journal is ever left beside the restored file.
unsigned RestoreDatabase(const std::filesystem::path& chosen);

// Mounts the database, removes every course of every semester with everything it owns (DeleteCourse),
// makes the stored current course none, and unmounts again. One write.
void DeleteAllCourses();

// The name the database moves to during a restore: ".db" replaced by ".db2" (".db2" appended when the
// name does not end in ".db").
std::filesystem::path AsideName(const std::filesystem::path& database);
// SQLite's rollback journal of a database file.
std::filesystem::path JournalOf(const std::filesystem::path& database);
