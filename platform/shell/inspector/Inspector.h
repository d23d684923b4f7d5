// Reading a volume for people and tests: its databases with their sort orders and record counts, and a
// database's records with property identifiers, types and values (text as UTF-8).
#pragma once

#include <filesystem>
#include <string>

namespace inspector {

// The listing of every database of the volume file, one line each:
//   <name>  oid=<oid> type=<type> records=<n> sort=<id>:<type>[:nocase],...
// False with *error when the file is missing or is not a volume; the file is never created or changed.
bool ListDatabases(const std::filesystem::path& volume, std::string* out, std::string* error);

// Every record of the named database in the store's own order, one line each:
//   oid=<oid> <id>:<type>=<value> ...
// Strings are quoted with \\ \" \n \t escaped, blobs in hex, doubles in their shortest exact form. A
// record that cannot be decoded is listed as "oid=<oid> cannot be decoded: <reason>" and makes the
// call fail with *error counting them, after every other record was listed. Like ListDatabases, a
// missing, empty or foreign file is refused and never created or changed.
bool ListRecords(const std::filesystem::path& volume, const std::string& database, std::string* out,
                 std::string* error);

}  // namespace inspector
