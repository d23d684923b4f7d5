#include "Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <filesystem>
#include <string>
#include <utility>

#include "DeviceRoot.h"
#include "MessageBox.h"
#include "RegistryTree.h"

namespace registry {

using detail::Node;
using detail::Tree;
using detail::Value;

namespace {

thread_local Status t_lastStatus = Status::kOk;

bool Finish(Status status) {
    t_lastStatus = status;
    return status == Status::kOk;
}

std::filesystem::path SiblingOfFile(const char* suffix) {
    std::filesystem::path path = device::RegistryFile();
    path += suffix;
    return path;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int fd) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }
    // Closes now and reports whether the close succeeded (a delayed write error shows here).
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }

  private:
    int m_fd;
};

// The whole file; a missing file reads as empty.
Status ReadText(const std::filesystem::path& path, std::string* text) {
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT ? Status::kOk : Status::kIoError;
    char buffer[16384];
    while (true) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n == 0) return Status::kOk;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Status::kIoError;
        }
        text->append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

Status Load(Tree* tree) {
    std::string text;
    const Status status = ReadText(device::RegistryFile(), &text);
    if (status != Status::kOk) return status;
    return detail::Parse(text, tree) ? Status::kOk : Status::kDamaged;
}

// What tells one version of the file from the next: every change renames a new file over the old one.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const struct stat& st) {
    return Stamp{st.st_dev, st.st_ino, st.st_size,
                 static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The last tree read or written by this process, with the version of the file it came from, so that
// a lookup while nothing changed reads no file at all.
struct Snapshot {
    std::mutex mutex;
    std::filesystem::path file;
    Stamp stamp;
    std::shared_ptr<const Tree> tree;
};

Snapshot& Cache() {
    static Snapshot snapshot;
    return snapshot;
}

void Remember(const std::filesystem::path& file, const Stamp& stamp, std::shared_ptr<const Tree> tree) {
    std::lock_guard lock(Cache().mutex);
    Cache().file = file;
    Cache().stamp = stamp;
    Cache().tree = std::move(tree);
}

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// File times come from a coarse clock (a few milliseconds): a file changed in place within the same
// tick keeps its modification time. A tree is therefore kept only when the file was last changed
// clearly before it was read, so that any later change shows in the stamp.
constexpr std::int64_t kClockTickNs = 50'000'000;

// The current tree, read from the file only when it changed since the last read.
Status Current(std::shared_ptr<const Tree>* tree) {
    const std::filesystem::path file = device::RegistryFile();
    const std::int64_t readAt = NowNs();
    struct stat before;
    if (stat(file.c_str(), &before) != 0) {
        if (errno != ENOENT) return Status::kIoError;
        static const auto empty = std::make_shared<const Tree>();
        *tree = empty;
        return Status::kOk;
    }
    {
        std::lock_guard lock(Cache().mutex);
        if (Cache().tree && Cache().file == file && Cache().stamp == StampOf(before)) {
            *tree = Cache().tree;
            return Status::kOk;
        }
    }
    auto fresh = std::make_shared<Tree>();
    const Status status = Load(fresh.get());
    if (status != Status::kOk) return status;
    struct stat after;
    // Kept only when the file did not change while it was read (an editor writing in place).
    if (stat(file.c_str(), &after) == 0 && StampOf(after) == StampOf(before) &&
        StampOf(after).modifiedNs < readAt - kClockTickNs)
        Remember(file, StampOf(after), fresh);
    *tree = std::move(fresh);
    return Status::kOk;
}

// The file a save writes: registry.reg, or the target of a registry.reg that is a symbolic link, which
// is written through and stays a link.
Status FileToWrite(std::filesystem::path* file) {
    *file = device::RegistryFile();
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(*file, ec))) {
        *file = std::filesystem::weakly_canonical(*file, ec);
        if (ec) return Status::kIoError;
    }
    return Status::kOk;
}

// A file someone made read-only is not rewritten behind their back.
bool IsReadOnly(const std::filesystem::path& file, const struct stat& info) {
    return (info.st_mode & 0222) == 0 || access(file.c_str(), W_OK) != 0;
}

// Replaces the file atomically: readers see the old or the new file, and after a crash the old one
// or the new one is there, never a torn mix.
Status Save(const Tree& tree) {
    std::filesystem::path file;
    if (FileToWrite(&file) != Status::kOk) return Status::kIoError;
    struct stat old;
    const bool exists = stat(file.c_str(), &old) == 0;
    if (exists && IsReadOnly(file, old)) return Status::kReadOnly;
    std::filesystem::path temp = file;
    temp += ".tmp";
    FileDescriptor fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return Status::kIoError;
    // Keep the permissions someone gave the file; a new file gets the default ones.
    if (exists) fchmod(fd.get(), old.st_mode & 07777);
    if (!WriteAll(fd.get(), detail::Format(tree)) || fsync(fd.get()) != 0 || !fd.Close() ||
        rename(temp.c_str(), file.c_str()) != 0) {
        unlink(temp.c_str());
        return Status::kIoError;
    }
    // The rename itself is durable only once the folder is flushed.
    FileDescriptor dir(open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || fsync(dir.get()) != 0) return Status::kIoError;
    return Status::kOk;
}

// A blocking flock is fair (waiters are woken in turn) where polling with LOCK_NB would starve behind
// a busy writer, but it cannot time out. So a helper thread makes the blocking call; when the wait ends
// first, the helper gives the lock back as soon as it gets it.
struct LockWait {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool locked = false;
    bool abandoned = false;
    int fd = -1;
};

// Holds the exclusive advisory lock of the registry for one read-modify-write. flock locks belong to
// the open file, so two threads of one process exclude each other as two processes do.
class WriteLock {
  public:
    WriteLock() : m_fd(-1) {
        if (!device::EnsureRoot()) return;
        FileDescriptor fd(open(SiblingOfFile(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (fd.get() < 0) return;
        if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            m_fd.Reset(fd.Release());
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        auto wait = std::make_shared<LockWait>();
        wait->fd = fd.Release();
        std::thread([wait] {
            int result;
            do {
                result = flock(wait->fd, LOCK_EX);
            } while (result != 0 && errno == EINTR);
            std::lock_guard lock(wait->mutex);
            wait->finished = true;
            wait->locked = result == 0;
            if (wait->abandoned) close(wait->fd);
            wait->done.notify_all();
        }).detach();
        std::unique_lock lock(wait->mutex);
        if (!wait->done.wait_for(lock, std::chrono::milliseconds(kLockWaitMs),
                                 [&] { return wait->finished; })) {
            wait->abandoned = true;  // the helper closes the descriptor when its call returns
            m_timedOut = true;
            return;
        }
        if (wait->locked) {
            m_fd.Reset(wait->fd);
        } else {
            close(wait->fd);
        }
    }
    bool IsHeld() const { return m_fd.get() >= 0; }
    bool TimedOut() const { return m_timedOut; }

  private:
    // Closing the descriptor releases the lock.
    FileDescriptor m_fd;
    bool m_timedOut = false;
};

Node* Find(Tree& tree, Hive hive, const std::vector<std::u16string>& parts) {
    Node* node = &tree.hives[static_cast<int>(hive)];
    for (const std::u16string& part : parts) {
        if (!(node = node->FindChild(detail::Fold(part)))) return nullptr;
    }
    return node;
}

// Runs `look` on the current file's tree, with the key's node (null when the key is missing).
template <typename Look>
bool Inspect(Hive hive, const CString& path, Look look) {
    std::vector<std::u16string> parts;
    if (!detail::SplitPath(path.str(), &parts)) return Finish(Status::kInvalidArgument);
    std::shared_ptr<const Tree> tree;
    const Status status = Current(&tree);
    if (status != Status::kOk) return Finish(status);
    // Find only walks; nothing of the shared tree is changed.
    return Finish(look(Find(const_cast<Tree&>(*tree), hive, parts)));
}

// Runs `change` on the current file's tree under the write lock and saves the tree when `change`
// succeeded and set *changed. A damaged file is never saved over.
template <typename Change>
bool Mutate(Change change) {
    WriteLock lock;
    if (lock.TimedOut()) {
        ShowMessageBox(CString(DescribeStatus(Status::kLocked)), CString(u"Registry"),
                       kMbOk | kMbIconExclamation);
        return Finish(Status::kLocked);
    }
    if (!lock.IsHeld()) return Finish(Status::kIoError);
    auto tree = std::make_shared<Tree>();
    Status status = Load(tree.get());
    if (status != Status::kOk) return Finish(status);
    bool changed = false;
    status = change(*tree, &changed);
    if (status == Status::kOk && changed) status = Save(*tree);
    return Finish(status);
}

bool WriteValue(const Key& key, const CString& name, const Value& value) {
    std::vector<std::u16string> parts;
    if (!detail::SplitPath(key.path.str(), &parts) || !detail::IsStorableText(name.str()) ||
        !detail::IsStorableText(value.text)) {
        return Finish(Status::kInvalidArgument);
    }
    return Mutate([&](Tree& tree, bool* changed) {
        Node* node = Find(tree, key.hive, parts);
        if (!node) return Status::kNotFound;
        Value v = value;
        v.folded = detail::Fold(name.str());
        if (Value* old = node->FindValue(v.folded)) {
            v.name = old->name;  // keep the spelling it was created with
            *old = std::move(v);
        } else {
            v.name = name.str();
            node->AddValue(std::move(v));
        }
        *changed = true;
        return Status::kOk;
    });
}

}  // namespace

Status LastStatus() {
    return t_lastStatus;
}

bool CheckWritable() {
    return Mutate([](Tree&, bool*) {
        std::filesystem::path file;
        if (FileToWrite(&file) != Status::kOk) return Status::kIoError;
        struct stat info;
        if (stat(file.c_str(), &info) == 0) return IsReadOnly(file, info) ? Status::kReadOnly : Status::kOk;
        // A missing file is made beside it on the first change.
        return access(file.parent_path().c_str(), W_OK) == 0 ? Status::kOk : Status::kIoError;
    });
}

const char* StatusName(Status status) {
    switch (status) {
        case Status::kOk:
            return "OK";
        case Status::kNotFound:
            return "NOT_FOUND";
        case Status::kWrongType:
            return "WRONG_TYPE";
        case Status::kInvalidArgument:
            return "INVALID_ARGUMENT";
        case Status::kDamaged:
            return "DAMAGED";
        case Status::kIoError:
            return "IO_ERROR";
        case Status::kLocked:
            return "LOCKED";
        case Status::kReadOnly:
            return "READ_ONLY";
    }
    return "UNKNOWN";
}

std::string DescribeStatus(Status status) {
    const std::string file = device::RegistryFile().string();
    switch (status) {
        case Status::kLocked:
            return "the registry " + file + " is locked: another process has held " +
                   SiblingOfFile(".lock").string() + " for more than " + std::to_string(kLockWaitMs / 1000) +
                   " s";
        case Status::kReadOnly:
            return "the registry " + file + " is read-only";
        case Status::kDamaged:
            return "the registry " + file + " is damaged";
        case Status::kIoError:
            return "the registry " + file + " cannot be read or written";
        default:
            return std::string("the registry ") + file + ": " + StatusName(status);
    }
}

std::string DescribeLastStatus() {
    return DescribeStatus(t_lastStatus);
}

bool OpenKey(Hive hive, const CString& path, Key* key) {
    const bool found = Inspect(hive, path, [](Node* node) { return node ? Status::kOk : Status::kNotFound; });
    if (found) *key = Key{hive, path};
    return found;
}

bool KeyExists(Hive hive, const CString& path) {
    Key key;
    return OpenKey(hive, path, &key);
}

bool CreateKey(Hive hive, const CString& path, Key* key) {
    std::vector<std::u16string> parts;
    if (!detail::SplitPath(path.str(), &parts)) return Finish(Status::kInvalidArgument);
    const bool created = Mutate([&](Tree& tree, bool* changed) {
        Node* node = &tree.hives[static_cast<int>(hive)];
        for (const std::u16string& part : parts) {
            Node* child = node->FindChild(detail::Fold(part));
            if (!child) {
                child = node->AddChild(part);
                *changed = true;
            }
            node = child;
        }
        return Status::kOk;
    });
    if (created) *key = Key{hive, path};
    return created;
}

bool DeleteKey(Hive hive, const CString& path) {
    std::vector<std::u16string> parts;
    if (!detail::SplitPath(path.str(), &parts) || parts.empty()) return Finish(Status::kInvalidArgument);
    return Mutate([&](Tree& tree, bool* changed) {
        const std::u16string last = detail::Fold(parts.back());
        parts.pop_back();
        Node* parent = Find(tree, hive, parts);
        if (!parent || !parent->RemoveChild(last)) return Status::kNotFound;
        *changed = true;
        return Status::kOk;
    });
}

bool ReadString(const Key& key, const CString& name, CString* value) {
    return Inspect(key.hive, key.path, [&](Node* node) {
        Value* v = node ? node->FindValue(detail::Fold(name.str())) : nullptr;
        if (!v) return Status::kNotFound;
        if (v->isNumber) return Status::kWrongType;
        *value = CString(v->text);
        return Status::kOk;
    });
}

bool ReadNumber(const Key& key, const CString& name, std::uint32_t* value) {
    return Inspect(key.hive, key.path, [&](Node* node) {
        Value* v = node ? node->FindValue(detail::Fold(name.str())) : nullptr;
        if (!v) return Status::kNotFound;
        if (!v->isNumber) return Status::kWrongType;
        *value = v->number;
        return Status::kOk;
    });
}

bool WriteString(const Key& key, const CString& name, const CString& value) {
    Value v;
    v.text = value.str();
    return WriteValue(key, name, v);
}

bool WriteNumber(const Key& key, const CString& name, std::uint32_t value) {
    Value v;
    v.isNumber = true;
    v.number = value;
    return WriteValue(key, name, v);
}

bool DeleteValue(const Key& key, const CString& name) {
    std::vector<std::u16string> parts;
    if (!detail::SplitPath(key.path.str(), &parts)) return Finish(Status::kInvalidArgument);
    return Mutate([&](Tree& tree, bool* changed) {
        Node* node = Find(tree, key.hive, parts);
        if (!node || !node->RemoveValue(detail::Fold(name.str()))) return Status::kNotFound;
        *changed = true;
        return Status::kOk;
    });
}

bool EnumSubKeys(const Key& key, std::vector<CString>* names) {
    return Inspect(key.hive, key.path, [&](Node* node) {
        if (!node) return Status::kNotFound;
        names->clear();
        for (const auto& child : node->children) names->emplace_back(child->name);
        return Status::kOk;
    });
}

bool EnumValues(const Key& key, std::vector<CString>* names) {
    return Inspect(key.hive, key.path, [&](Node* node) {
        if (!node) return Status::kNotFound;
        names->clear();
        for (const Value& value : node->values) names->emplace_back(value.name);
        return Status::kOk;
    });
}

}  // namespace registry
