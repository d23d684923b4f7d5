#include "Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#include "DeviceRoot.h"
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

// Replaces the file atomically: readers see the old or the new file, and after a crash the old one
// or the new one is there, never a torn mix.
Status Save(const Tree& tree) {
    const std::filesystem::path file = device::RegistryFile();
    const std::filesystem::path temp = SiblingOfFile(".tmp");
    FileDescriptor fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return Status::kIoError;
    // Keep the permissions someone gave the file; a new file gets the default ones.
    struct stat old;
    if (stat(file.c_str(), &old) == 0) fchmod(fd.get(), old.st_mode & 07777);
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

// Holds the exclusive advisory lock of the registry for one read-modify-write. flock locks belong to
// the open file, so two threads of one process exclude each other as two processes do.
class WriteLock {
public:
    WriteLock() : m_fd(-1) {
        if (!device::EnsureRoot()) return;
        FileDescriptor fd(open(SiblingOfFile(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (fd.get() < 0) return;
        int result;
        do {
            result = flock(fd.get(), LOCK_EX);
        } while (result != 0 && errno == EINTR);
        if (result == 0) m_fd.Reset(fd.Release());
    }
    bool IsHeld() const { return m_fd.get() >= 0; }

private:
    // Closing the descriptor releases the lock.
    FileDescriptor m_fd;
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
    Tree tree;
    const Status status = Load(&tree);
    if (status != Status::kOk) return Finish(status);
    return Finish(look(Find(tree, hive, parts)));
}

// Runs `change` on the current file's tree under the write lock and saves the tree when `change`
// succeeded and set *changed. A damaged file is never saved over.
template <typename Change>
bool Mutate(Change change) {
    WriteLock lock;
    if (!lock.IsHeld()) return Finish(Status::kIoError);
    Tree tree;
    Status status = Load(&tree);
    if (status != Status::kOk) return Finish(status);
    bool changed = false;
    status = change(tree, &changed);
    if (status == Status::kOk && changed) status = Save(tree);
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
            node->values.push_back(std::move(v));
        }
        *changed = true;
        return Status::kOk;
    });
}

}  // namespace

Status LastStatus() { return t_lastStatus; }

const char* StatusName(Status status) {
    switch (status) {
        case Status::kOk: return "OK";
        case Status::kNotFound: return "NOT_FOUND";
        case Status::kWrongType: return "WRONG_TYPE";
        case Status::kInvalidArgument: return "INVALID_ARGUMENT";
        case Status::kDamaged: return "DAMAGED";
        case Status::kIoError: return "IO_ERROR";
    }
    return "UNKNOWN";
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
