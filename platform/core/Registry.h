// The registry hives of the device: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, kept in the text file
// registry.reg of the device root in REGEDIT4 form:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Termwise]
//   "InstallPath"="/home/ann/.local/share/termwise/Program Files/Termwise"
//   "Count"=dword:0000000a
//
// Key and value names compare ignoring case by Unicode case folding ("SOFTWARE\X" and "Software\x"
// are one key); the file keeps the spelling a name was created with. A key is a name, not an open
// handle: every call sees the file as it is now, so changes made by other processes (the program, the
// Today host, the installer) are seen at once; the file is read again only when it changed (its inode,
// size or modification time), so lookups while nothing changes read no file. Every change is a
// read-modify-write under an advisory lock (flock on registry.reg.lock), written to a temporary file,
// flushed and renamed over the old one, so a reader sees either the old or the new file and concurrent
// writers lose nothing. A change waits at most kLockWaitMs for the lock, then fails with kLocked and
// says so once through the message hook (MessageBox.h). A registry.reg that is a symbolic link is
// written through to its target; one without write permission is not written (kReadOnly).
//
// A file that does not start with the line "REGEDIT4" or holds a line this code cannot read exactly
// (another value type, another hive, a bad escape, a value named twice in one key, invalid UTF-8) is
// damaged: every call then fails with Status::kDamaged and nothing is written, so no value is read
// wrongly and no foreign file is overwritten. A missing or empty file is an empty registry. Comment lines
// (";...") are accepted and dropped at the next write.
//
// Thread-safe; the last status is kept per thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CString.h"

namespace registry {

enum class Hive { kCurrentUser, kLocalMachine };

enum class Status {
    kOk,
    kNotFound,         // no such key or value
    kWrongType,        // the value exists but holds the other type (string versus number)
    kInvalidArgument,  // a malformed key path or name, or a text the file cannot hold (line break, NUL)
    kDamaged,          // registry.reg cannot be read exactly; nothing is written until it is repaired
    kIoError,          // the file, its lock or the device root could not be read or written
    kLocked,           // another process held registry.reg.lock longer than kLockWaitMs
    kReadOnly,         // registry.reg has no write permission; it is not rewritten
};

// How long a change waits for another process's lock before it fails with kLocked.
inline constexpr int kLockWaitMs = 3000;

// The status of the calling thread's last registry call.
Status LastStatus();
// "OK", "NOT_FOUND", "WRONG_TYPE", "INVALID_ARGUMENT", "DAMAGED", "IO_ERROR", "LOCKED", "READ_ONLY".
const char* StatusName(Status status);
// One sentence naming the registry file (and for kLocked the lock file) and what is wrong, for messages.
std::string DescribeStatus(Status status);
// DescribeStatus(LastStatus()).
std::string DescribeLastStatus();

// A key: its hive and its path below the hive, components joined by "\" ("Software\Termwise"); the
// empty path is the hive itself. A path may not start or end with "\" or hold an empty component.
struct Key {
    Hive hive = Hive::kCurrentUser;
    CString path;
};

// Whether a change could be written now, without writing one: the lock was had within kLockWaitMs
// (kLocked, said once through the message hook, as for a change), the file reads cleanly (kDamaged,
// kIoError) and may be rewritten (kReadOnly; a missing file: the device root must be writable). Lets a
// caller that must change several things refuse before the first of them.
bool CheckWritable();

// True and *key set when the key exists; false when it does not (kNotFound) or the file cannot be read.
bool OpenKey(Hive hive, const CString& path, Key* key);
// Opens the key, creating it and any missing parent first. False (key unchanged) on failure.
bool CreateKey(Hive hive, const CString& path, Key* key);
bool KeyExists(Hive hive, const CString& path);
// Deletes the key with all its values and subkeys. The hive itself cannot be deleted
// (kInvalidArgument); a missing key is kNotFound.
bool DeleteKey(Hive hive, const CString& path);

// Value names: the empty name is the key's default value ("@" in the file). Reads leave *value
// unchanged on failure: kNotFound when the key or value is missing, kWrongType for the other type.
bool ReadString(const Key& key, const CString& name, CString* value);
bool ReadNumber(const Key& key, const CString& name, std::uint32_t* value);
// Writes replace a value of either type. The key must exist (kNotFound otherwise, as when another
// process deleted it). A string holding a line break or NUL is refused (kInvalidArgument).
bool WriteString(const Key& key, const CString& name, const CString& value);
bool WriteNumber(const Key& key, const CString& name, std::uint32_t value);
// kNotFound when the key or the value is missing.
bool DeleteValue(const Key& key, const CString& name);

// The names of the key's direct subkeys, or of its values, in file order as spelled at creation.
// False (*names unchanged) when the key is missing or the file cannot be read.
bool EnumSubKeys(const Key& key, std::vector<CString>* names);
bool EnumValues(const Key& key, std::vector<CString>* names);

}  // namespace registry
