// The files of the personal-information store in one folder: "<oid>.ics" for a task or appointment,
// "<oid>.vcf" for a contact, "oid-counter" holding the last object identifier handed out, and ".lock",
// the advisory lock that makes handing out identifiers one step across processes. Every file is
// replaced atomically (temporary file, fsync, rename, fsync of the folder), so a reader or a crash sees
// the old or the new content, never a torn mix.
#pragma once

#include <filesystem>
#include <string>

#include "PimTypes.h"

namespace pim::detail {

// Item files larger than this are refused as damaged rather than read into memory.
inline constexpr std::uintmax_t kMaxItemFileBytes = 1u << 20;

class CPimFolder {
  public:
    explicit CPimFolder(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& Path() const { return m_path; }

    // Makes the folder (and its parents) when missing. False (kIoError) when it cannot be made, is not
    // a folder, or cannot be written.
    bool Open(Error* error) const;

    // A new identifier, greater than the counter's and than every item file's, written to the counter
    // before it is returned, so it is never handed out again, in this process or another, even when the
    // item is never saved or its file is removed later. Waits at most 5 s for the lock (kBusy); a
    // counter that is not one decimal number is kDamaged and is left as it is; kExhausted after
    // 0xFFFFFFFE.
    bool AllocateOid(CEOID* oid, Error* error) const;

    std::filesystem::path ItemFile(CEOID oid, ItemType type) const;

    // The file of the item with that identifier: kNotFound when there is none (or oid is 0), kDamaged
    // when both an .ics and a .vcf file claim it.
    bool Find(CEOID oid, std::filesystem::path* file, Error* error) const;

    // The whole file; kNotFound when it is missing, kDamaged when it is larger than kMaxItemFileBytes.
    bool Read(const std::filesystem::path& file, std::string* text, Error* error) const;

    // Writes a file that must not exist yet (kIoError when it does; the existing file is kept).
    bool WriteNew(const std::filesystem::path& file, const std::string& text, Error* error) const;

    // Replaces a file that must exist (kNotFound when it is gone: a removed item is not brought back).
    bool Replace(const std::filesystem::path& file, const std::string& text, Error* error) const;

  private:
    bool WriteTemp(const std::filesystem::path& file, const std::string& text, std::filesystem::path* temp,
                   Error* error) const;
    bool SyncFolder(Error* error) const;
    bool HighestItemOid(CEOID* highest, Error* error) const;
    bool ReadCounter(CEOID* last, Error* error) const;

    std::filesystem::path m_path;
};

}  // namespace pim::detail
