#include "shell/DatabaseOptions.h"

#include <sqlite3.h>

#include <system_error>

#include "DateTime.h"
#include "Registry.h"
#include "Store.h"
#include "TermwiseData.h"
#include "WindowMessages.h"
#include "WriteScope.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "courses/CourseLifecycle.h"

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kTodayItemKey = u"Software\\Microsoft\\Today\\Items\\Termwise";
// The settings-change message's first parameter that makes the Today screen reload its items.
constexpr std::uint64_t kTodayReload = 0xF2;
// A Today screen that does not answer soon is not waited for: the dialog must stay usable.
constexpr int kBroadcastTimeoutMs = 2000;
// How long a copy waits for another process that holds either file.
constexpr int kCopyBusyMs = 5000;

void SetTodayEnabled(std::uint32_t enabled) {
    registry::Key key;
    if (!registry::OpenKey(registry::Hive::kLocalMachine, kTodayItemKey, &key)) return;
    registry::WriteNumber(key, u"Enabled", enabled);
    winmsg::BroadcastMessage(winmsg::kWmWinIniChange, kTodayReload, 0, kBroadcastTimeoutMs);
}

// Copies the database `from` into a new file `to` with SQLite's online backup: a hot journal of a
// read-write source is rolled back first; a read-only source with a hot journal fails. The new file is
// closed cleanly, so no journal stays beside it.
bool CopyDatabase(const fs::path& from, bool readOnly, const fs::path& to) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    bool ok = sqlite3_open_v2(from.c_str(), &source, flags, nullptr) == SQLITE_OK &&
              sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                  SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(source, kCopyBusyMs);
        sqlite3_busy_timeout(target, kCopyBusyMs);
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        ok = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    ok = sqlite3_close(target) == SQLITE_OK && ok;
    sqlite3_close(source);
    return ok;
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool NonEmptyFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

bool Move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

// Mounting runs the store's full check of a volume; it must also be this program's database.
bool IsProgramVolume(const fs::path& path) {
    if (!NonEmptyFile(path)) return false;
    CEGUID guid;
    if (!store::MountVolume(path, &guid)) return false;
    const bool ours = store::FindDatabase(guid, u"TWAppState") != 0;
    store::UnmountVolume(guid);
    return ours && !Exists(JournalOf(path));
}

// Puts the old database (and its journal) back after a failed step; `restored` is removed first.
void PutBack(const fs::path& database, const fs::path& aside, bool journalMoved) {
    RemoveQuietly(database);
    Move(aside, database);
    if (journalMoved) Move(JournalOf(aside), JournalOf(database));
}

// Swaps the checked copy in for the database. False with the database as it was.
bool SwapIn(const fs::path& staged, const fs::path& database) {
    const fs::path aside = AsideName(database);
    // A file left under the aside names by an earlier failure may be someone's data: never overwrite it.
    if (Exists(aside) || Exists(JournalOf(aside))) return false;
    if (!Move(database, aside)) return false;
    const bool journalMoved = Exists(JournalOf(database));
    if (journalMoved && !Move(JournalOf(database), JournalOf(aside))) {
        Move(aside, database);
        return false;
    }
    if (!Move(staged, database)) {
        PutBack(database, aside, journalMoved);
        return false;
    }
    std::error_code ec;
    if (journalMoved) fs::remove(JournalOf(aside), ec);
    if (!ec) fs::remove(aside, ec);
    if (ec) {
        PutBack(database, aside, journalMoved);
        return false;
    }
    return true;
}

}  // namespace

CString BackupFileName(double date) {
    datetime::DateParts parts;
    datetime::ToParts(date, &parts);
    return CString::FormatText(u"Termwise %d-%d-%d.db", parts.month, parts.day, parts.year);
}

void CDatabaseRelease::Release() {
    m_todayWasEnabled = FALSE;
    registry::Key key;
    std::uint32_t enabled = 0;
    if (registry::OpenKey(registry::Hive::kLocalMachine, kTodayItemKey, &key) &&
        registry::ReadNumber(key, u"Enabled", &enabled) && enabled != 0) {
        m_todayWasEnabled = TRUE;
        SetTodayEnabled(0);
    }
    ReleaseDatabase();
}

BOOL CDatabaseRelease::Attach() {
    const BOOL attached = AttachDatabase();
    if (m_todayWasEnabled) SetTodayEnabled(1);
    m_todayWasEnabled = FALSE;
    return attached;
}

fs::path AsideName(const fs::path& database) {
    fs::path aside = database;
    if (aside.extension() == ".db") return aside.replace_extension(".db2");
    return aside += ".db2";
}

fs::path JournalOf(const fs::path& database) {
    fs::path journal = database;
    return journal += "-journal";
}

BOOL BackupDatabase(const fs::path& target) {
    const fs::path database(GetDatabasePath().ToUtf8());
    if (!NonEmptyFile(database)) return FALSE;
    fs::path temporary = target;
    temporary += ".part";
    RemoveQuietly(temporary);
    RemoveQuietly(JournalOf(temporary));
    const bool ok = CopyDatabase(database, false, temporary) && NonEmptyFile(temporary) &&
                    !Exists(JournalOf(temporary)) && Move(temporary, target);
    if (!ok) RemoveQuietly(temporary);
    return ok;
}

unsigned RestoreDatabase(const fs::path& chosen) {
    const fs::path database(GetDatabasePath().ToUtf8());
    if (database.empty() || !NonEmptyFile(chosen)) return kIdsRestoreFailed;
    fs::path staged = database;
    staged += ".restore";
    RemoveQuietly(staged);
    RemoveQuietly(JournalOf(staged));
    if (!CopyDatabase(chosen, true, staged) || !IsProgramVolume(staged) || !SwapIn(staged, database)) {
        RemoveQuietly(staged);
        return kIdsRestoreFailed;
    }
    CDataTable::GetMount()->MountPath(GetDatabasePath());
    CreateDatabase();
    return kIdsRestoreDone;
}

void DeleteAllCourses() {
    CDataTable::GetMount()->MountPath(GetDatabasePath());
    {
        CWriteScope scope;
        CCourseOrderTable order;
        if (order.Open()) {
            // DeleteCourse removes the course's order record; the bound stops a record that will not go.
            for (WORD left = order.GetRecordCount(); left > 0 && order.MoveFirst(); --left) {
                DeleteCourse(order.GetCourseID());
            }
            order.Close();
        }
        CAppStateTable state;
        if (state.Open() && state.MoveFirst()) {
            state.SetCurrentCourseID(kAllBits);
            state.UpdateRecord();
        }
    }
    CDataTable::GetMount()->Unmount();
}
