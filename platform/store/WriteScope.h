// One atomic, durable transaction around a user action that writes many records.
//
// While a CWriteScope lives, every store operation of this process (on every mounted volume and on the
// object store) joins one transaction per volume file: the first operation on a volume inside the
// scope takes that file's write lock (SQLite BEGIN IMMEDIATE, waiting out the busy timeout), so a
// read-modify-write inside the scope (a counter read, incremented and written back) cannot lose an
// update to another process. Each single operation stays atomic within the scope (a failed operation
// leaves nothing behind). Other processes can read the committed state meanwhile but cannot write
// the joined volumes until the scope ends, so keep scopes short.
//
// Scopes nest: an inner scope joins the outermost one and ending it does nothing by itself. When the
// outermost scope ends, everything is committed durably (synchronous FULL), unless any scope of the
// nest called Abandon(), in which case everything since the outermost construction is rolled back.
// Each volume file commits atomically; a scope that wrote two volume files commits them one after the
// other, so a crash between the two commits can keep one and lose the other.
//
// A volume unmounted inside a scope is closed when the scope ends (after its commit). Scopes belong to
// the thread that uses the store; the store is used by one thread at a time.
#pragma once

namespace store {

class CWriteScope {
  public:
    CWriteScope();
    // Commits (or, after Abandon, rolls back) when this is the outermost scope.
    ~CWriteScope();
    CWriteScope(const CWriteScope&) = delete;
    CWriteScope& operator=(const CWriteScope&) = delete;

    // Makes the whole nest roll back instead of committing when the outermost scope ends.
    void Abandon();
    // Ends the outermost scope now and reports whether every joined volume committed (false after
    // Abandon or a failed commit; LastError says why). In an inner scope, or a second time: true and
    // nothing happens. The destructor then does nothing more.
    bool Commit();

    // True while any scope of this process is open.
    static bool Active();

  private:
    bool m_outermost = false;
    bool m_done = false;
};

}  // namespace store

using store::CWriteScope;
