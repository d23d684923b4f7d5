/*
 * Carries window requests from this process to others over one UNIX socket per process and
 * collects the replies. A call either builds a frame for one known window in Send or walks the
 * list from ListSockets; both paths go through Request, which connects, writes, reads and removes
 * a dead process's socket on the way. Listing first runs EnsureRunFolder, so a folder open to
 * others stops the call before a connection is made. A request to the process's own socket goes to
 * g_localHandler instead of the wire. Failures travel up as false, while t_status keeps the reason
 * for the calling thread.
 */
#include "WindowMessages.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "DeviceRoot.h"

namespace winmsg {

namespace {

using Clock = std::chrono::steady_clock;

// A helper that returns false has to leave its reason here, since the public calls pass the
// failure on without setting one.
thread_local Status t_status = Status::kOk;

// Held only while the handler is copied or replaced, not while it runs.
std::mutex g_localMutex;
LocalHandler g_localHandler;

bool Fail(Status status) {
    t_status = status;
    return false;
}

// Closes the descriptor at the end of its scope; -1 stands for none. Copying is deleted because
// two owners would close the same number twice.
class Fd {
  public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

// Clamped at 0 because poll takes a negative timeout as waiting without end. With the deadline 30
// ms past, the result is 0 and poll looks once and returns.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on the socket until the deadline; false on timeout (kTimeout) or error (kIoError).
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, RemainingMs(deadline));
        if (n > 0) return true;
        if (n == 0) return Fail(Status::kTimeout);
        if (errno != EINTR) return Fail(Status::kIoError);
    }
}

bool PeerIsUs(int fd) {
    ucred cred{};
    socklen_t length = sizeof(cred);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::geteuid();
}

// kRefused means the file is there but nobody listens, kGone that the file itself is missing; only
// kFailed has set a status.
enum class Connect { kOk, kRefused, kGone, kFailed };

Connect ConnectFailed(Status status) {
    t_status = status;
    return Connect::kFailed;
}

// Connects to the socket; on kFailed the status says why.
Connect ConnectTo(const std::filesystem::path& socket, Clock::time_point deadline, int* out) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    if (path.size() >= sizeof(address.sun_path)) return ConnectFailed(Status::kIoError);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    // Non-blocking, so that connect, send and recv return at once and waiting happens only in
    // WaitFor under the deadline. The descriptor is handed out before connect is tried, and the
    // caller closes it whatever the result.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return ConnectFailed(Status::kIoError);
    *out = fd;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno == ECONNREFUSED) return Connect::kRefused;
        if (errno == ENOENT) return Connect::kGone;
        // A full backlog: the server is alive but busy, so wait for it like for an answer.
        if (errno != EAGAIN && errno != EINPROGRESS) return ConnectFailed(Status::kIoError);
        if (!WaitFor(fd, POLLOUT, deadline)) return Connect::kFailed;
        int error = 0;
        socklen_t length = sizeof(error);
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == ECONNREFUSED) return Connect::kRefused;
        if (error != 0) return ConnectFailed(Status::kIoError);
    }
    // The folder is private already; this also keeps out a socket someone managed to plant there.
    if (!PeerIsUs(fd)) return ConnectFailed(Status::kIoError);
    return Connect::kOk;
}

// Resumes where a partial send stopped: if 4096 of 5000 bytes went out, the next send offers the
// remaining 904.
bool WriteAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns writing to a closed connection into an error return; without it
        // SIGPIPE would by default end this process.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return Fail(Status::kIoError);
        }
    }
    return true;
}

// Decodes before the first read, which on an empty buffer just gives kNeedMore, and again after
// each chunk. The buffer can't grow without end, since DecodeFrame refuses an oversized length
// once the first four bytes are in. Bytes after the first full frame are ignored.
bool ReadReply(int fd, Clock::time_point deadline, Frame* reply) {
    std::string buffer;
    char chunk[4096];
    for (;;) {
        std::size_t consumed = 0;
        switch (DecodeFrame(buffer.data(), buffer.size(), reply, &consumed)) {
            case Decode::kOk:
                return reply->kind == Kind::kReply ? true : Fail(Status::kProtocolError);
            case Decode::kBad:
                return Fail(Status::kProtocolError);
            case Decode::kNeedMore:
                break;
        }
        ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n > 0) {
            buffer.append(chunk, static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(fd, POLLIN, deadline)) return false;
        } else {
            // The process ended or dropped us before answering.
            return Fail(Status::kIoError);
        }
    }
}

// A socket is stale when nobody listens on it and the process its name gives is gone. The second test
// keeps the socket of a process that has bound it but not started listening yet. Anything else of that
// name (a regular file, a socket not named by a process) is not ours to remove.
bool ProcessGone(const std::filesystem::path& socket) {
    struct stat info {};
    // lstat looks at the entry itself, not at what a link points to. The type test matters because
    // Linux refuses a connect to a regular file just as it does to a socket without a listener.
    if (::lstat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    const std::string stem = socket.stem().string();
    char* end = nullptr;
    errno = 0;
    long pid = std::strtol(stem.c_str(), &end, 10);
    // The whole stem has to be a positive number that fits pid_t: "notes" stops at its first
    // letter, and 0 would make kill address the process group.
    if (stem.empty() || *end != '\0' || errno != 0 || pid <= 0 || pid > 0x7FFFFFFF) return false;
    // Signal 0 delivers nothing and only checks existence. EPERM means the pid exists under
    // another user, so ESRCH alone counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The longest socket name in the folder: "/", a pid of up to ten digits, ".sock".
constexpr std::size_t kLongestSocketName = 16;

// With a 108-byte sun_path a folder of 91 characters fits, as 91 + 16 = 107 leaves room for the
// NUL; 92 doesn't.
bool FitsSocketAddress(const std::filesystem::path& folder) {
    return folder.string().size() + kLongestSocketName < sizeof(sockaddr_un{}.sun_path);
}

// FNV-1a: a short, stable name for a device root.
std::string RootTag(const std::string& root) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : root) hash = (hash ^ c) * 0x100000001b3ull;
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(hash));
    return tag;
}

// A real folder owned by the current user that no one else may enter.
Status CheckPrivate(const std::filesystem::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return Status::kIoError;
    // Because of lstat, a symbolic link fails S_ISDIR even when it points to a private folder. The
    // mask 077 covers the group and other bits: 0750 leaves 050 and is refused, 0700 leaves 0.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return Status::kUnsafeFolder;
    }
    return Status::kOk;
}

bool IsOwnSocket(const std::filesystem::path& socket) {
    return socket.filename() == OwnSocketPath().filename();
}

// Returns a copy so the handler runs without the lock; a handler that itself called
// SetLocalHandler would otherwise deadlock.
LocalHandler CurrentLocalHandler() {
    std::lock_guard<std::mutex> lock(g_localMutex);
    return g_localHandler;
}

// One request to one process. True with *reply set; false with the status set.
bool Request(const std::filesystem::path& socket, const Frame& request, int timeoutMs, Frame* reply) {
    if (IsOwnSocket(socket)) {
        LocalHandler handler = CurrentLocalHandler();
        if (!handler) return Fail(Status::kNotFound);
        *reply = handler(request);
        return true;
    }
    // One deadline covers connecting, writing and reading, so the three steps share timeoutMs. A
    // negative timeout counts as 0.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    int raw = -1;
    Connect connected = ConnectTo(socket, deadline, &raw);
    // Takes over whatever ConnectTo opened, on failure too; -1 when no socket was made.
    Fd fd(raw);
    if (connected == Connect::kRefused) {
        std::error_code ec;
        if (ProcessGone(socket)) std::filesystem::remove(socket, ec);
        return Fail(Status::kNotFound);
    }
    if (connected == Connect::kGone) return Fail(Status::kNotFound);
    if (connected == Connect::kFailed) return false;
    if (!WriteAll(fd.get(), EncodeFrame(request), deadline)) return false;
    return ReadReply(fd.get(), deadline, reply);
}

// The sockets in the run folder, sorted by name; false when the folder is unsafe.
bool ListSockets(std::vector<std::filesystem::path>* sockets) {
    if (!EnsureRunFolder()) return false;
    sockets->clear();
    const std::filesystem::path folder = SocketFolder();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return Fail(Status::kIoError);
    while (dirent* entry = ::readdir(dir)) {
        std::filesystem::path name(entry->d_name);
        if (name.extension() == ".sock") sockets->push_back(folder / name);
    }
    ::closedir(dir);
    std::sort(sockets->begin(), sockets->end());
    return true;
}

bool Send(const Window& window, std::uint32_t flags, std::uint32_t message, std::uint64_t wParam,
          std::int64_t lParam, int timeoutMs, std::int64_t* result, const std::string& data) {
    // Id 0 means every window on the wire, so a default-made Window is turned away here.
    if (window.id == 0 || window.socket.empty()) return Fail(Status::kNotFound);
    Frame request;
    request.kind = Kind::kSend;
    request.window = window.id;
    request.flags = flags;
    request.message = message;
    request.wParam = wParam;
    request.lParam = lParam;
    request.text = data;
    Frame reply;
    if (!Request(window.socket, request, timeoutMs, &reply)) return false;
    if (reply.status == ReplyStatus::kNoWindow) return Fail(Status::kNotFound);
    if (reply.status != ReplyStatus::kHandled) return Fail(Status::kProtocolError);
    if (result) *result = reply.lParam;
    t_status = Status::kOk;
    return true;
}

}  // namespace

Status LastStatus() {
    return t_status;
}

const char* StatusName(Status status) {
    switch (status) {
        case Status::kOk:
            return "OK";
        case Status::kNotFound:
            return "NOT_FOUND";
        case Status::kUnsafeFolder:
            return "UNSAFE_FOLDER";
        case Status::kTimeout:
            return "TIMEOUT";
        case Status::kIoError:
            return "IO_ERROR";
        case Status::kProtocolError:
            return "PROTOCOL_ERROR";
        case Status::kPathTooLong:
            return "PATH_TOO_LONG";
    }
    return "?";
}

// Window id 0 in a reply means the process has no such title. The timeout starts anew for each
// process: three silent ones at 5000 ms take about 15 seconds.
std::optional<Window> FindWindowByTitle(const CString& title, int timeoutMs) {
    std::vector<std::filesystem::path> sockets;
    if (!ListSockets(&sockets)) return std::nullopt;
    Frame request;
    request.kind = Kind::kFind;
    request.text = title.ToUtf8();
    for (const auto& socket : sockets) {
        Frame reply;
        if (!Request(socket, request, timeoutMs, &reply)) continue;
        if (reply.status == ReplyStatus::kHandled && reply.window != 0) {
            t_status = Status::kOk;
            return Window{socket, reply.window};
        }
    }
    // Replaces whatever a passed-over process left behind, such as kTimeout.
    t_status = Status::kNotFound;
    return std::nullopt;
}

bool SendMessage(const Window& window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                 int timeoutMs, std::int64_t* result, const std::string& data) {
    return Send(window, 0, message, wParam, lParam, timeoutMs, result, data);
}

bool PostMessage(const Window& window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                 int timeoutMs) {
    return Send(window, kFlagPost, message, wParam, lParam, timeoutMs, nullptr, std::string());
}

bool CloseWindow(const Window& window, int timeoutMs) {
    return SendMessage(window, kWmClose, 0, 0, timeoutMs);
}

bool CloseWindowByTitle(const CString& title, int timeoutMs) {
    std::optional<Window> window = FindWindowByTitle(title, timeoutMs);
    if (!window) return false;
    return CloseWindow(*window, timeoutMs);
}

int BroadcastMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam, int timeoutMs) {
    std::vector<std::filesystem::path> sockets;
    if (!ListSockets(&sockets)) return 0;
    Frame request;
    request.kind = Kind::kSend;
    // Id 0 addresses all windows of the receiving process, which is why the frame is built here:
    // Send refuses that id.
    request.window = 0;
    request.message = message;
    request.wParam = wParam;
    request.lParam = lParam;
    int handled = 0;
    for (const auto& socket : sockets) {
        Frame reply;
        if (Request(socket, request, timeoutMs, &reply) && reply.status == ReplyStatus::kHandled) ++handled;
    }
    t_status = Status::kOk;
    return handled;
}

int RemoveStaleSockets() {
    std::vector<std::filesystem::path> sockets;
    if (!ListSockets(&sockets)) return 0;
    int removed = 0;
    for (const auto& socket : sockets) {
        // Asked first, so that live servers are not disturbed by a connection.
        if (IsOwnSocket(socket) || !ProcessGone(socket)) continue;
        int raw = -1;
        Connect connected =
            ConnectTo(socket, Clock::now() + std::chrono::milliseconds(kDefaultTimeoutMs), &raw);
        Fd fd(raw);
        std::error_code ec;
        // Tested again because the pid may have been given to a new process since the first look.
        // When remove returns false, for instance because another process deleted the file first,
        // the count stays as it is.
        if (connected == Connect::kRefused && ProcessGone(socket) && std::filesystem::remove(socket, ec)) {
            ++removed;
        }
    }
    t_status = Status::kOk;
    return removed;
}

std::filesystem::path SocketFolder() {
    const std::filesystem::path run = device::RunFolder();
    if (FitsSocketAddress(run)) return run;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime == '\0') return {};
    std::error_code ec;
    // Made absolute and normalised so that one root spelled in two ways, such as /a/./dev and
    // /a/dev, gets the same tag. Neither step needs the folder to exist.
    const std::string root = std::filesystem::absolute(device::Root(), ec).lexically_normal().string();
    const std::filesystem::path folder = std::filesystem::path(runtime) / ("termwise-" + RootTag(root));
    return FitsSocketAddress(folder) ? folder : std::filesystem::path();
}

bool EnsureRunFolder() {
    const std::filesystem::path folder = SocketFolder();
    if (folder.empty()) return Fail(Status::kPathTooLong);
    if (folder == device::RunFolder()) {
        if (!device::EnsureRoot()) return Fail(Status::kIoError);
    } else {
        // The runtime folder must itself be private, or the folder made in it could be swapped.
        const Status parent = CheckPrivate(folder.parent_path());
        if (parent != Status::kOk) return Fail(parent);
    }
    // An existing entry of any type gives EEXIST and is left for CheckPrivate to judge. Checking
    // after mkdir rather than before puts new and old folders through the same test.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Fail(Status::kIoError);
    const Status status = CheckPrivate(folder);
    if (status != Status::kOk) return Fail(status);
    t_status = Status::kOk;
    return true;
}

std::filesystem::path OwnSocketPath() {
    return SocketFolder() / (std::to_string(::getpid()) + ".sock");
}

// A request that copied the old handler before this call may still be running it afterwards, so
// what that handler captured has to outlive such requests.
void SetLocalHandler(LocalHandler handler) {
    std::lock_guard<std::mutex> lock(g_localMutex);
    g_localHandler = std::move(handler);
}

}  // namespace winmsg
