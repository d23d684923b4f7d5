/*
 * Passes mounting, database operations and enumeration on to the store, along with the volume
 * identity held by a CCeMount. Database and enumeration wrappers hold a pointer to the mount they
 * are bound to, or to one embedded in themselves, and read its identity when an operation starts,
 * so remounting redirects later calls. Failures come back as FALSE, 0 or empty values, and the
 * reason is left in store::LastError(), which ExistsEx itself depends on. Name, type, sort orders
 * and counts travel through CEDBASEINFO, which GetInfoEx fills and SetInfoEx applies field by
 * field.
 */
#include "CeDatabaseEx.h"

#include <algorithm>

#include "Store.h"

namespace {

// The identity to use: the bound mount's, or none (an unbound wrapper fails every operation).
const CEGUID* Volume(const CCeMount* mount) {
    return mount ? mount->GetCeGuid() : nullptr;
}

// The FALSE also serves callers that return an object identifier, where it converts to 0, the
// value for failure.
BOOL Unbound() {
    store::SetError(store::Error::kInvalidArgument, "no mount bound");
    return FALSE;
}

}  // namespace

CCeMount::~CCeMount() {
    Unmount();
}

void CCeMount::MountPath(const CString& path) {
    Unmount();
    if (path.IsEmpty()) {
        // The default identity stands for the object store, which needs no mount, so m_mounted
        // stays false. Clearing the error keeps an older failure from being taken for the result
        // of this call.
        m_guid = CEGUID{};
        store::ClearError();
        return;
    }
    // On failure the store still hands out an identity that names no volume, so that operations
    // through this mount fail instead of reaching the object store.
    m_mounted = store::MountVolume(std::filesystem::path(path.ToUtf8()), &m_guid);
}

void CCeMount::Unmount() {
    // m_mounted is false for a copy and after an earlier release, so a volume is unmounted once,
    // by the object that mounted it.
    if (!m_mounted || m_guid.IsObjectStore()) return;
    store::UnmountVolume(m_guid);
    m_mounted = false;
}

CCeDBDatabaseEx::~CCeDBDatabaseEx() {
    Close();
}

void CCeDBDatabaseEx::SetMount(CCeMount* mount) {
    // The pointer is null only until the first call here. A mount passed in is not owned and must
    // outlive its use by this wrapper.
    m_mount = mount ? mount : &m_ownMount;
}

CEOID CCeDBDatabaseEx::CreateEx(const CString& name, DWORD type, int sortCount, const CCeDBProp* sorts) {
    const CEGUID* volume = Volume(m_mount);
    if (!volume) return Unbound();
    CEOID oid = store::CreateDatabase(*volume, name, type, sortCount, sorts);
    // A failed creation keeps the previous identifier, so DeleteEx and the information calls still
    // refer to the earlier database.
    if (oid) m_oid = oid;
    return oid;
}

BOOL CCeDBDatabaseEx::OpenEx(const CString& name, const CCeDBProp* sort, void* window) {
    const CEGUID* volume = Volume(m_mount);
    if (!volume) return Unbound();
    // Closing comes before the lookup, so a name that is not found leaves the wrapper closed, and
    // the lookup's error is the last one set, as ExistsEx needs.
    Close();
    CEOID oid = store::FindDatabase(*volume, name);
    return oid ? OpenEx(oid, sort, window) : FALSE;
}

BOOL CCeDBDatabaseEx::OpenEx(CEOID oid, const CCeDBProp* sort, void* /*window*/) {
    // Change notifications to a window are not delivered: no caller asks for them.
    const CEGUID* volume = Volume(m_mount);
    if (!volume) return Unbound();
    return OpenIn(*volume, oid, sort);
}

// Tests by opening, so any database that was open through this wrapper is closed afterwards,
// whatever the answer.
BOOL CCeDBDatabaseEx::ExistsEx(const CString& name) {
    if (OpenEx(name)) {
        Close();
        return TRUE;
    }
    // With an unmounted volume, for example, the error is not kNotFound and the answer is TRUE:
    // the database cannot be ruled out.
    return store::LastError() == store::Error::kNotFound ? FALSE : TRUE;
}

BOOL CCeDBDatabaseEx::DeleteEx() {
    Close();
    const CEGUID* volume = Volume(m_mount);
    if (!volume) return Unbound();
    // On failure m_oid is kept, so the deletion can be tried again.
    if (!store::DeleteDatabase(*volume, m_oid)) return FALSE;
    m_oid = 0;
    return TRUE;
}

CString CCeDBDatabaseEx::GetNameEx() {
    int ok = 0;
    CEDBASEINFO info = GetInfoEx(&ok);
    // The view ends at the first zero unit, so the array must be terminated. After a failed query
    // it is all zeros and the name comes out empty.
    return CString(std::u16string_view(info.szDbaseName));
}

WORD CCeDBDatabaseEx::GetNumRecordsEx() const {
    int ok = 0;
    // A failed query gives 0, the same as an empty database.
    return GetInfoEx(&ok).wNumRecords;
}

DWORD CCeDBDatabaseEx::GetSizeEx() const {
    int ok = 0;
    return GetInfoEx(&ok).dwSize;
}

BOOL CCeDBDatabaseEx::SetIdentEx(DWORD type) {
    CEDBASEINFO info;
    info.dwFlags = CEDBASEINFO::ValidType;
    info.dwDbaseType = type;
    return SetInfoEx(&info);
}

BOOL CCeDBDatabaseEx::SetSortPropsEx(int count, const CCeDBProp* sorts) {
    // The count must be checked before the copy below, because rgSortSpecs has four slots.
    if (count < 0 || count > store::kMaxSortOrders || (count > 0 && !sorts)) {
        store::SetError(store::Error::kInvalidArgument, "bad sort orders");
        return FALSE;
    }
    CEDBASEINFO info;
    info.dwFlags = CEDBASEINFO::ValidSortOrders;
    info.wNumSortOrder = static_cast<WORD>(count);
    std::copy(sorts, sorts + count, info.rgSortSpecs);
    return SetInfoEx(&info);
}

CEDBASEINFO CCeDBDatabaseEx::GetInfoEx(int* success) const {
    CEDBASEINFO info;
    *success = 0;
    const CEGUID* volume = Volume(m_mount);
    store::DatabaseInfo found;
    // The comma records the error, then returns the blank information with success still 0.
    if (!volume) return Unbound(), info;
    if (!store::GetDatabaseInfo(*volume, m_oid, &found)) return info;
    info.dwFlags = CEDBASEINFO::ValidName | CEDBASEINFO::ValidType | CEDBASEINFO::ValidSortOrders;
    const std::u16string& name = found.name.str();
    // At most 31 units are copied, so the last slot keeps its initial zero: a name of 40 units is
    // cut to 31 and stays terminated.
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 31), info.szDbaseName);
    info.dwDbaseType = found.type;
    // The field has 16 bits, so larger counts stop at 65535; a plain cast would turn 70000 into
    // 4464.
    info.wNumRecords = static_cast<WORD>(std::min<DWORD>(found.numRecords, 0xFFFF));
    info.wNumSortOrder = static_cast<WORD>(found.sortOrders.size());
    info.dwSize = found.size;
    info.ftLastModified = found.lastModified;
    std::copy(found.sortOrders.begin(), found.sortOrders.end(), info.rgSortSpecs);
    *success = 1;
    return info;
}

BOOL CCeDBDatabaseEx::SetInfoEx(const CEDBASEINFO* info) {
    const CEGUID* volume = Volume(m_mount);
    if (!volume) return Unbound();
    // The flags are translated one by one into the store's own bits. All values are passed on, and
    // this mask says which of them are meant to change.
    unsigned fields = 0;
    if (info->dwFlags & CEDBASEINFO::ValidName) fields |= store::kInfoName;
    if (info->dwFlags & CEDBASEINFO::ValidType) fields |= store::kInfoType;
    if (info->dwFlags & CEDBASEINFO::ValidSortOrders) fields |= store::kInfoSortOrders;
    return store::SetDatabaseInfo(*volume, m_oid, fields, CString(std::u16string_view(info->szDbaseName)),
                                  info->dwDbaseType, info->wNumSortOrder, info->rgSortSpecs)
               ? TRUE
               : FALSE;
}

// An embedded mount is replaced by the copy's own, since the plain pointer would dangle once the
// source is destroyed. The handle is not copied, so two objects never end the same enumeration.
CCeDBEnumEx::CCeDBEnumEx(const CCeDBEnumEx& other)
    : m_mount(other.m_mount == &other.m_ownMount ? &m_ownMount : other.m_mount),
      m_typeFilter(other.m_typeFilter),
      m_ownMount(other.m_ownMount) {}

CCeDBEnumEx& CCeDBEnumEx::operator=(const CCeDBEnumEx& other) {
    // Without this check, self-assignment would end the running enumeration.
    if (this == &other) return *this;
    if (m_handle != 0 && m_handle != kAllBits) store::EndEnumeration(m_handle);
    m_handle = 0;  // a copy starts its own enumeration
    m_ownMount = other.m_ownMount;
    m_mount = other.m_mount == &other.m_ownMount ? &m_ownMount : other.m_mount;
    m_typeFilter = other.m_typeFilter;
    return *this;
}

CCeDBEnumEx::~CCeDBEnumEx() {
    if (m_handle != 0 && m_handle != kAllBits) store::EndEnumeration(m_handle);
}

void CCeDBEnumEx::SetMount(CCeMount* mount) {
    // Has no effect on an enumeration already started, since NextEx reads the mount only while the
    // handle is 0.
    m_mount = mount ? mount : &m_ownMount;
}

CEOID CCeDBEnumEx::NextEx() {
    if (m_handle == 0) {
        const CEGUID* volume = Volume(m_mount);
        // Started on the first call, so the mount can be set after construction. A failed start is
        // remembered as kAllBits, and later calls return 0 without trying again.
        m_handle = volume ? store::BeginEnumeration(*volume, m_typeFilter) : kAllBits;
    }
    if (m_handle == kAllBits) return 0;
    return store::NextDatabase(m_handle);
}
