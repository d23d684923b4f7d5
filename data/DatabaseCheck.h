// A look at the database volume before anything is written to it or deleted, so that a file that is not
// a volume of this system is never changed, half made or removed, and the student hears why.
#pragma once

#include <memory>

#include "CString.h"

class CCeMount;

enum class DatabaseState {
    kUsable,    // a readable, writable volume of this system, or no database path (the object store)
    kMissing,   // no file at the database path; a symlink inside the device root may dangle
    kEmpty,     // an empty file: no database yet, but not a volume either
    kUnusable,  // anything else: the registry, the path or the file cannot be used
};

// Reads the database path (GetDatabasePath) and looks at that file without creating, writing or
// rolling back anything. Sets *message, for every state but kUsable, to one sentence naming the file
// and the reason. kUnusable covers a damaged or unreadable registry.reg, a path naming a folder or a
// missing folder, a symbolic link whose target lies outside the device root, a file that is not a
// volume of this system (another program's file, random bytes, a truncated or damaged volume), an
// unreadable file, and a file or folder that cannot be written (changes would be lost).
DatabaseState CheckDatabase(CString* message);

// CheckDatabase, and for a usable database with a path also mounts its volume into *ahead (left empty
// otherwise), so that the program's first table finds the volume open. Meant for a thread of its own
// while the program starts: a volume serves one thread at a time, and this one is done with it on
// return. The hold goes with *ahead, once the first table holds the volume itself.
DatabaseState CheckAndMountDatabase(CString* message, std::unique_ptr<CCeMount>* ahead);
