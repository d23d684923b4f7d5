/*
 * Turns the contents of a volume file into text, either one line per database or one line per
 * record. Both listings first check and mount the file through one helper, walk the store with its
 * cursor functions, append to the caller's string and unmount before returning. A volume that
 * cannot be mounted leaves the output string untouched and only sets the error. Failures in the
 * store are read from its last error, so that value has to be fetched before another store call
 * can replace it.
 */
#include "Inspector.h"

#include <fmt/format.h>

#include "CeDBProp.h"
#include "OpenDatabase.h"
#include "Store.h"

namespace inspector {

namespace {

// The table is indexed by the enum value, so its order must follow the enum, with Type_Double as
// the last entry. Larger values give "unknown" and do not read past the end.
const char* TypeName(CCeDBProp::Type type) {
    static const char* const kNames[] = {"short",  "ushort", "long", "ulong", "time",
                                         "string", "blob",   "bool", "double"};
    return type <= CCeDBProp::Type_Double ? kNames[type] : "unknown";
}

// Escaping line breaks keeps a record on one output line, and escaping quotes and backslashes
// keeps the end of the string recognisable. Other bytes pass through unchanged, so UTF-8 sequences
// stay whole.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

std::string ValueText(const CCeDBProp& p) {
    switch (p.GetType()) {
        case CCeDBProp::Type_Short:
            return std::to_string(p.GetShort());
        case CCeDBProp::Type_UShort:
            return std::to_string(p.GetUShort());
        case CCeDBProp::Type_Long:
            return std::to_string(p.GetLong());
        case CCeDBProp::Type_ULong:
            return std::to_string(p.GetULong());
        case CCeDBProp::Type_Time:
            return std::to_string(p.GetFileTime());
        case CCeDBProp::Type_String:
            return Quote(p.GetString().ToUtf8());
        case CCeDBProp::Type_Blob: {
            std::string hex;
            // Two digits per byte keep the leading zero, so the bytes 01 and AB become x'01ab'.
            for (BYTE b : p.GetBlob()) hex += fmt::format("{:02x}", b);
            return "x'" + hex + "'";
        }
        case CCeDBProp::Type_Bool:
            return p.GetBool() ? "true" : "false";
        case CCeDBProp::Type_Double:
            return fmt::format("{}", p.GetDouble());
    }
    // Reached for a type that has no case above, the same values that TypeName calls "unknown".
    return "?";
}

// Mounts an existing volume without ever creating one; the caller unmounts.
bool MountExisting(const std::filesystem::path& volume, CEGUID* guid, std::string* error) {
    std::string why;
    // Looked at before mounting, because a mount makes a volume of a missing or empty file.
    if (store::CheckVolumeFile(volume, &why) != store::Error::kNone) {
        *error = volume.string() + " cannot be read as a volume: " + why;
        return false;
    }
    // A file that passed the check can still fail to mount. The reason then comes from the store's
    // last error and not from the check.
    if (!store::MountVolume(volume, guid)) {
        *error = volume.string() + " cannot be read as a volume: " + store::ErrorName(store::LastError());
        return false;
    }
    return true;
}

}  // namespace

bool ListDatabases(const std::filesystem::path& volume, std::string* out, std::string* error) {
    CEGUID guid;
    if (!MountExisting(volume, &guid, error)) return false;
    std::uint64_t handle = store::BeginEnumeration(guid, 0);
    out->clear();
    // A handle of kAllBits means that no enumeration was started, so both the loop and
    // EndEnumeration are skipped. An oid of 0 marks the end of the databases.
    for (CEOID oid; handle != kAllBits && (oid = store::NextDatabase(handle)) != 0;) {
        store::DatabaseInfo info;
        if (!store::GetDatabaseInfo(guid, oid, &info)) continue;
        std::string sorts;
        // Joins the sort orders with commas and no spaces, for example
        // "0:string:nocase,200:ulong". A database without any shows "-".
        for (const CCeDBProp& s : info.sortOrders) {
            if (!sorts.empty()) sorts += ",";
            sorts += fmt::format("{}:{}{}", s.GetIdent(), TypeName(s.GetType()),
                                 s.GetFlags() & CCeDBProp::Sort_IgnoreCase ? ":nocase" : "");
        }
        *out += fmt::format("{}  oid={} type={} records={} sort={}\n", info.name.ToUtf8(), info.oid,
                            info.type, info.numRecords, sorts.empty() ? "-" : sorts);
    }
    if (handle != kAllBits) store::EndEnumeration(handle);
    store::UnmountVolume(guid);
    return true;
}

bool ListRecords(const std::filesystem::path& volume, const std::string& database, std::string* out,
                 std::string* error) {
    CEGUID guid;
    if (!MountExisting(volume, &guid, error)) return false;
    bool ok = false;
    // An oid of 0 means that the name was not found. The volume is mounted by now, so this case
    // also runs on to the unmount at the end.
    CEOID oid = store::FindDatabase(guid, CString::FromUtf8(database));
    if (oid == 0) {
        *error = "no database named " + database;
    } else if (auto db = store::OpenDatabase::Open(guid, oid, nullptr)) {
        out->clear();
        CCeDBRecord record;
        std::uint32_t undecodable = 0;
        // The walk moves on in the loop header, so the continue after an unreadable record still
        // advances to the next one.
        for (bool on = db->SeekFirst(); on; on = db->SeekNext()) {
            if (!db->Read(record, 0, nullptr)) {
                // Listed, not skipped: a record that cannot be read is what someone inspecting needs to see.
                *out += fmt::format("oid={} cannot be decoded: {}\n", db->CurrentOid(),
                                    store::ErrorName(store::LastError()));
                ++undecodable;
                continue;
            }
            std::string line = fmt::format("oid={}", record.oid);
            for (const CCeDBProp& p : record.props)
                line += fmt::format(" {}:{}={}", p.GetIdent(), TypeName(p.GetType()), ValueText(p));
            *out += line + "\n";
        }
        // The walk ends on "no more records"; anything else cut it short.
        const store::Error end = store::LastError();
        // A complete walk is not enough for success. One unreadable record among many makes the
        // call fail, though the readable ones are already in the output.
        ok = undecodable == 0 && (end == store::Error::kNone || end == store::Error::kNotFound);
        // The count of unreadable records takes precedence, so a walk that was also cut short is
        // reported by the count alone.
        if (undecodable) {
            *error = fmt::format("{} record(s) of {} cannot be decoded", undecodable, database);
        } else if (!ok) {
            *error = "cannot read " + database + ": " + store::ErrorName(store::LastError());
        }
    } else {
        *error = "cannot open " + database + ": " + store::ErrorName(store::LastError());
    }
    // The open database lives in the scope of the if statement above, so it is already closed when
    // the volume is unmounted.
    store::UnmountVolume(guid);
    return ok;
}

}  // namespace inspector
