// The three classes that talk to the store: a volume mount, a database inside a chosen volume, and
// the list of a volume's databases.
#pragma once

#include "CString.h"
#include "CeDBDatabase.h"
#include "CeDBProp.h"
#include "Types.h"

// The store's information record of one database, used only between the wrapper and the store.
struct CEDBASEINFO {
    enum : DWORD { ValidName = 1, ValidType = 2, ValidSortOrders = 4 };
    DWORD dwFlags = 0;  // which fields are valid
    char16_t szDbaseName[32] = {};
    DWORD dwDbaseType = 0;
    WORD wNumRecords = 0;
    WORD wNumSortOrder = 0;
    DWORD dwSize = 0;
    double ftLastModified = 0.0;
    CCeDBProp rgSortSpecs[4];
};

class CCeMount {
  public:
    CCeMount() = default;
    // Copies the identity only; the volume is not mounted again (and the copy does not unmount it).
    CCeMount(const CCeMount& other) : m_guid(other.m_guid) {}
    CCeMount& operator=(const CCeMount& other) {
        if (this != &other) {
            Unmount();
            m_guid = other.m_guid;
        }
        return *this;
    }
    virtual ~CCeMount();

    // Unmounts, then mounts the volume file at `path` (created empty when missing); an empty path
    // binds the object store. A failed mount is not reported here: operations through it fail later
    // (store::LastError() says why right after the call).
    void MountPath(const CString& path);
    // Unmounts a volume this object mounted; the identity stays, so operations through this mount fail
    // until the next MountPath. Does nothing for the object store or a mount already released.
    void Unmount();
    CEGUID* GetCeGuid() { return &m_guid; }
    const CEGUID* GetCeGuid() const { return &m_guid; }

  private:
    CEGUID m_guid;
    // Whether this object holds a mount of its volume: a copy carries the identity but not the mount, so
    // that destroying the copy cannot unmount the volume under the original.
    bool m_mounted = false;
};

class CCeDBDatabaseEx : public CCeDBDatabase {
  public:
    CCeDBDatabaseEx() = default;
    ~CCeDBDatabaseEx() override;

    // Binds to that mount (not owned); null binds the object store.
    void SetMount(CCeMount* mount);

    // Creates a database (not opened); returns its object identifier, 0 on failure.
    CEOID CreateEx(const CString& name, DWORD type, int sortCount, const CCeDBProp* sorts);
    // Opens by name or object identifier in the sort order whose identifier and type equal `sort`
    // (none when null). The window argument asks for change notifications; no caller uses it.
    BOOL OpenEx(const CString& name, const CCeDBProp* sort = nullptr, void* window = nullptr);
    BOOL OpenEx(CEOID oid, const CCeDBProp* sort = nullptr, void* window = nullptr);
    // FALSE only when the store says no such database exists; any other failure counts as existing.
    BOOL ExistsEx(const CString& name);
    // Closes, then deletes the database last created or opened; clears the identifier on success.
    BOOL DeleteEx();
    CString GetNameEx();
    WORD GetNumRecordsEx() const;
    DWORD GetSizeEx() const;
    BOOL SetIdentEx(DWORD type);
    // Replaces the sort orders (keys of existing records are rebuilt) and nothing else.
    BOOL SetSortPropsEx(int count, const CCeDBProp* sorts);

  private:
    CEDBASEINFO GetInfoEx(int* success) const;
    BOOL SetInfoEx(const CEDBASEINFO* info);

    CCeMount* m_mount = nullptr;
    CCeMount m_ownMount;
};

class CCeDBEnumEx {
  public:
    explicit CCeDBEnumEx(DWORD typeFilter = 0) : m_typeFilter(typeFilter) {}
    CCeDBEnumEx(const CCeDBEnumEx& other);
    CCeDBEnumEx& operator=(const CCeDBEnumEx& other);
    virtual ~CCeDBEnumEx();

    void SetMount(CCeMount* mount);
    // Object identifier of the next database of the bound volume whose type equals the filter (every
    // database when 0); 0 when none is left or the enumeration could not start.
    CEOID NextEx();

  private:
    std::uint64_t m_handle = 0;  // 0 not started, kAllBits failed to start
    CCeMount* m_mount = nullptr;
    DWORD m_typeFilter = 0;
    CCeMount m_ownMount;
};
