/*
 * Keeps items as small files in one folder and hands out the numbers that name them. Text is first
 * written to a temporary file in that folder, which WriteNew links or Replace renames into place
 * before SyncFolder flushes the directory. AllocateOid takes the folder lock, compares the stored
 * counter with the highest numbered item file and stores the next number through the same two
 * write paths. The object holds nothing but the path, so processes coordinate only through the
 * files. Failures fill the caller's Error and come back as false.
 */
#include "PimFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <utility>

namespace pim::detail {

namespace {

constexpr auto kLockWait = std::chrono::seconds(5);
constexpr CEOID kLastOid = 0xFFFFFFFEu;  // all bits set means "none" in the link rows

// Owns one descriptor and closes it on scope exit, so early returns leak nothing. The negative
// result of a failed open is kept and skipped by the destructor; copying is off because two owners
// would close the same number twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now; a delayed write error shows in the result.
    bool Close() { return close(std::exchange(m_fd, -1)) == 0; }

  private:
    int m_fd;
};

bool Fail(Error* error, Status status, const std::filesystem::path& file, const std::string& reason) {
    error->status = status;
    error->message = file.string() + ": " + reason;
    return false;
}

// Takes its reason from errno, so it must run before any cleanup call that could change it.
bool FailErrno(Error* error, const std::filesystem::path& file, const char* what) {
    return Fail(error, Status::kIoError, file, std::string(what) + ": " + std::strerror(errno));
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take fewer bytes than offered, so the loop resumes at done: if 4096 of 10000
        // bytes go out, the next call offers the remaining 5904.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// "<digits>.ics" or "<digits>.vcf" with a value in 1..0xFFFFFFFF; anything else is not an item file.
bool ParseItemName(const std::string& name, CEOID* oid) {
    // Cutting at the first dot refuses temporary files, whose names start with one, and
    // "12.ics.tmp", whose extension becomes ".ics.tmp". At most ten digits are let through, so the
    // sum below cannot overflow 64 bits.
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string::npos || dot > 10) return false;
    const std::string ext = name.substr(dot);
    if (ext != ".ics" && ext != ".vcf") return false;
    unsigned long long value = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        value = value * 10 + static_cast<unsigned>(name[i] - '0');
    }
    // Ten digits can still exceed 32 bits: "4294967296.ics" passes the length test and is refused
    // here.
    if (value == 0 || value > 0xFFFFFFFFull) return false;
    *oid = static_cast<CEOID>(value);
    return true;
}

// Holds the folder's exclusive lock, polling for at most kLockWait so a stuck peer cannot hang us.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& file)
        : m_fd(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {}
    Status Acquire() {
        if (m_fd.get() < 0) return Status::kIoError;
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        // LOCK_NB makes the call return at once, which lets the loop check its deadline. A flock
        // lock belongs to the open file, so two FolderLock objects exclude each other within one
        // process as well.
        while (flock(m_fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return Status::kIoError;
            if (std::chrono::steady_clock::now() >= deadline) return Status::kBusy;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Status::kOk;
    }

  private:
    FileDescriptor m_fd;  // closing it releases the lock
};

}  // namespace

bool CPimFolder::Open(Error* error) const {
    std::error_code ec;
    std::filesystem::create_directories(m_path, ec);
    std::error_code statError;
    // Whether a directory is there now decides, not the result of creating it. The two error codes
    // stay separate so that the message can still give the reason creation failed.
    if (!std::filesystem::is_directory(m_path, statError)) {
        const bool exists = std::filesystem::exists(m_path, statError);
        return Fail(error, Status::kIoError, m_path,
                    exists ? "is not a folder" : "cannot be made: " + ec.message());
    }
    // Creating, renaming and removing entries needs both write and search permission on the
    // folder.
    if (access(m_path.c_str(), W_OK | X_OK) != 0) return FailErrno(error, m_path, "cannot be written");
    return true;
}

std::filesystem::path CPimFolder::ItemFile(CEOID oid, ItemType type) const {
    return m_path / (std::to_string(oid) + (type == ItemType::kContact ? ".vcf" : ".ics"));
}

bool CPimFolder::Find(CEOID oid, std::filesystem::path* file, Error* error) const {
    // Tasks and appointments share the ".ics" extension, so kTask stands for both here; the caller
    // learns the real kind only from the content.
    const std::filesystem::path calendar = ItemFile(oid, ItemType::kTask);
    const std::filesystem::path card = ItemFile(oid, ItemType::kContact);
    std::error_code ec;
    const bool hasCalendar = oid != 0 && std::filesystem::exists(calendar, ec);
    const bool hasCard = oid != 0 && std::filesystem::exists(card, ec);
    if (hasCalendar && hasCard)
        return Fail(error, Status::kDamaged, card, "claims the identifier of " + calendar.string());
    if (!hasCalendar && !hasCard)
        return Fail(error, Status::kNotFound, calendar, "no item has this identifier");
    *file = hasCard ? card : calendar;
    return true;
}

bool CPimFolder::Read(const std::filesystem::path& file, std::string* text, Error* error) const {
    FileDescriptor fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return Fail(error, Status::kNotFound, file, "no such item file");
        return FailErrno(error, file, "cannot be opened");
    }
    struct stat info;
    if (fstat(fd.get(), &info) != 0) return FailErrno(error, file, "cannot be read");
    // Opening a directory for reading succeeds, so the type must be checked. Asking the descriptor
    // rather than the path ensures that the file checked is the one read.
    if (!S_ISREG(info.st_mode)) return Fail(error, Status::kDamaged, file, "is not a plain file");
    std::string out;
    char buffer[16384];
    while (true) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FailErrno(error, file, "cannot be read");
        out.append(buffer, static_cast<std::size_t>(n));
        // Counting the bytes actually read also catches a file that grows meanwhile. Exactly
        // 1048576 bytes pass; beyond that, at most one buffer of excess is held before giving up.
        if (out.size() > kMaxItemFileBytes)
            return Fail(error, Status::kDamaged, file, "is too large for an item");
    }
    *text = std::move(out);
    return true;
}

bool CPimFolder::WriteTemp(const std::filesystem::path& file, const std::string& text,
                           std::filesystem::path* temp, Error* error) const {
    std::random_device random;
    // A name of its own per writer, so two processes saving one item never share a temporary file.
    *temp = m_path / ("." + file.filename().string() + "." + std::to_string(random()) + ".tmp");
    // With O_EXCL a clash of names fails instead of writing into a file that someone else is
    // using.
    FileDescriptor fd(open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) return FailErrno(error, *temp, "cannot be created");
    // The data must be flushed before the caller gives it its final name, or a crash could leave
    // that name on incomplete content. Close comes last because it can still report a failed
    // write.
    if (!WriteAll(fd.get(), text) || fsync(fd.get()) != 0 || !fd.Close()) {
        FailErrno(error, *temp, "cannot be written");
        unlink(temp->c_str());
        return false;
    }
    return true;
}

bool CPimFolder::SyncFolder(Error* error) const {
    // A rename or link is durable only once the folder itself is flushed.
    FileDescriptor dir(open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || fsync(dir.get()) != 0) return FailErrno(error, m_path, "cannot be flushed");
    return true;
}

bool CPimFolder::WriteNew(const std::filesystem::path& file, const std::string& text, Error* error) const {
    std::filesystem::path temp;
    if (!WriteTemp(file, text, &temp, error)) return false;
    // link, unlike rename, refuses to replace an existing file.
    bool placed = link(temp.c_str(), file.c_str()) == 0;
    int placeErrno = errno;
    if (!placed && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
        // A file system without hard links: the identifier is new, so only a stray file can be in the way.
        struct stat info;
        placed = stat(file.c_str(), &info) != 0 && rename(temp.c_str(), file.c_str()) == 0;
        placeErrno = placed ? 0 : EEXIST;
    }
    // After a successful link the data has two names and this drops the temporary one. After the
    // fallback rename the name is already gone and the call fails harmlessly.
    unlink(temp.c_str());
    if (!placed) {
        // The unlink above may have changed errno, so the reason saved from the placing step is
        // put back for FailErrno.
        errno = placeErrno;
        return FailErrno(error, file, "cannot be created");
    }
    return SyncFolder(error);
}

bool CPimFolder::Replace(const std::filesystem::path& file, const std::string& text, Error* error) const {
    struct stat info;
    if (stat(file.c_str(), &info) != 0)
        return Fail(error, Status::kNotFound, file, "the item file was removed");
    std::filesystem::path temp;
    if (!WriteTemp(file, text, &temp, error)) return false;
    // The mask strips the file type bits, so a mode of 0100640 becomes 0640. Doing this before the
    // rename means the final name does not appear with the default permissions first.
    fchmodat(AT_FDCWD, temp.c_str(), info.st_mode & 07777, 0);  // keep the permissions someone gave it
    if (rename(temp.c_str(), file.c_str()) != 0) {
        FailErrno(error, file, "cannot be replaced");
        unlink(temp.c_str());
        return false;
    }
    return SyncFolder(error);
}

bool CPimFolder::HighestItemOid(CEOID* highest, Error* error) const {
    std::error_code ec;
    CEOID top = 0;
    // A failure to open the folder or to advance sets ec and ends the loop; the check after it
    // keeps a partial maximum from being returned.
    for (std::filesystem::directory_iterator it(m_path, ec), end; !ec && it != end; it.increment(ec)) {
        CEOID oid;
        if (ParseItemName(it->path().filename().string(), &oid) && oid > top) top = oid;
    }
    if (ec) return Fail(error, Status::kIoError, m_path, "cannot be listed: " + ec.message());
    *highest = top;
    return true;
}

bool CPimFolder::ReadCounter(CEOID* last, Error* error) const {
    const std::filesystem::path file = m_path / "oid-counter";
    std::string text;
    // A separate Error keeps a missing counter, which is normal in a new folder and counts as 0,
    // from marking the caller's Error as failed.
    Error readError;
    if (!Read(file, &text, &readError)) {
        if (readError.status != Status::kNotFound)
            return Fail(error, readError.status, file, readError.message);
        *last = 0;
        return true;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    unsigned long long value = 0;
    // An empty counter file is damaged, not zero, since restarting low could reuse numbers. Once
    // valid turns false it stays false, and one trailing newline is the only extra character
    // accepted.
    bool valid = !text.empty() && text.size() <= 10;
    for (char c : text) {
        valid = valid && c >= '0' && c <= '9';
        if (valid) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (!valid || value > 0xFFFFFFFFull)
        return Fail(error, Status::kDamaged, file, "is not one decimal identifier");
    *last = static_cast<CEOID>(value);
    return true;
}

bool CPimFolder::AllocateOid(CEOID* oid, Error* error) const {
    // Held until return, so reading the counter, scanning the folder and storing the new value
    // form one step; releasing it earlier would let two processes pick the same number.
    FolderLock lock(m_path / ".lock");
    const Status locked = lock.Acquire();
    if (locked == Status::kBusy)
        return Fail(error, locked, m_path / ".lock", "held by another process for too long");
    if (locked != Status::kOk) return FailErrno(error, m_path / ".lock", "cannot be locked");
    CEOID counter, highest;
    if (!ReadCounter(&counter, error) || !HighestItemOid(&highest, error)) return false;
    // Taking the larger covers a counter that is missing or behind the files: with counter 7 and a
    // file "12.ics", last is 12 and "13" is stored.
    const CEOID last = std::max(counter, highest);
    // From 4294967293 the final identifier, 4294967294, is still given out; from there on the call
    // fails before the addition could reach the reserved value or wrap to 0.
    if (last >= kLastOid)
        return Fail(error, Status::kExhausted, m_path, "every identifier has been handed out");
    const CEOID next = last + 1;
    const std::filesystem::path file = m_path / "oid-counter";
    const std::string text = std::to_string(next) + "\n";
    struct stat info;
    const bool exists = stat(file.c_str(), &info) == 0;
    if (!(exists ? Replace(file, text, error) : WriteNew(file, text, error))) return false;
    *oid = next;
    return true;
}

}  // namespace pim::detail
