#include "WindowRegistry.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ui {

namespace {

WindowRegistry* g_instance = nullptr;

// How long a reply may wait for room in the socket; replies are small, so only a stuck peer waits.
constexpr int kReplyTimeoutMs = 2000;

// The folder is private already; the uid check keeps out anyone who got a descriptor to it regardless.
bool PeerIsUs(int fd) {
    ucred cred{};
    socklen_t length = sizeof(cred);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::geteuid();
}

// Says once why other processes cannot reach this one's windows; the process runs on without them.
bool ReportNoSocket(const std::string& path, const char* reason) {
    std::fprintf(stderr, "%s: other programs cannot reach this program's windows (socket %s): %s\n",
                 qUtf8Printable(QCoreApplication::applicationName()), path.empty() ? "none" : path.c_str(),
                 reason);
    return false;
}

// A listening socket at `path`, or -1 with errno set.
int ListenAt(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return errno = ENAMETOOLONG, -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kReplyTimeoutMs) <= 0) return false;
    }
    return true;
}

winmsg::Frame Reply(winmsg::ReplyStatus status, std::uint32_t window = 0, std::int64_t result = 0) {
    winmsg::Frame reply;
    reply.kind = winmsg::Kind::kReply;
    reply.status = status;
    reply.window = window;
    reply.lParam = result;
    return reply;
}

}  // namespace

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

WindowRegistry::~WindowRegistry() {
    if (g_instance == this) {
        winmsg::SetLocalHandler(nullptr);
        g_instance = nullptr;
    }
    while (!m_connections.empty()) Drop(m_connections.begin()->first);
    if (m_listenFd < 0) return;
    m_listenNotifier.reset();
    ::close(m_listenFd);
    ::unlink(m_socketPath.c_str());
}

bool WindowRegistry::Listen() {
    if (g_instance) return g_instance == this;
    if (!winmsg::EnsureRunFolder()) {
        const bool tooLong = winmsg::LastStatus() == winmsg::Status::kPathTooLong;
        return ReportNoSocket(winmsg::SocketFolder().string(),
                              tooLong ? "the device root's path is too long for a socket address and "
                                        "$XDG_RUNTIME_DIR gives no shorter one"
                                      : "the socket folder is not private to this user or cannot be made");
    }
    winmsg::RemoveStaleSockets();
    const std::string path = winmsg::OwnSocketPath().string();
    // A socket of this name can only be left by an earlier process that had our pid and died.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) ::unlink(path.c_str());
    m_listenFd = ListenAt(path);
    if (m_listenFd < 0) return ReportNoSocket(path, std::strerror(errno));
    m_socketPath = path;
    m_listenNotifier = std::make_unique<QSocketNotifier>(m_listenFd, QSocketNotifier::Read);
    connect(m_listenNotifier.get(), &QSocketNotifier::activated, this, &WindowRegistry::Accept);
    g_instance = this;
    winmsg::SetLocalHandler([this](const winmsg::Frame& request) {
        if (QThread::currentThread() == thread()) return Handle(request);
        winmsg::Frame reply;
        QMetaObject::invokeMethod(
            this, [this, &request, &reply] { reply = Handle(request); }, Qt::BlockingQueuedConnection);
        return reply;
    });
    return true;
}

WindowRegistry* WindowRegistry::Instance() {
    return g_instance;
}

std::uint32_t WindowRegistry::Register(QWidget* window, MessageHandler handler) {
    if (!window) return 0;
    for (auto& [id, entry] : m_windows) {
        if (entry.window == window) {
            entry.handler = std::move(handler);
            return id;
        }
    }
    const std::uint32_t id = m_nextId++;
    m_windows[id] = Entry{window, std::move(handler)};
    connect(window, &QObject::destroyed, this, [this, id] { m_windows.erase(id); });
    return id;
}

void WindowRegistry::Unregister(QWidget* window) {
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->second.window == window) {
            disconnect(window, &QObject::destroyed, this, nullptr);
            m_windows.erase(it);
            return;
        }
    }
}

std::uint32_t WindowRegistry::FindWindow(const QString& title) const {
    for (const auto& [id, entry] : m_windows) {
        if (entry.window && entry.window->windowTitle() == title) return id;
    }
    return 0;
}

QWidget* WindowRegistry::WindowOf(std::uint32_t id) const {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.window.data();
}

winmsg::Frame WindowRegistry::Handle(const winmsg::Frame& request) {
    using winmsg::ReplyStatus;
    if (request.kind == winmsg::Kind::kFind) {
        return Reply(ReplyStatus::kHandled, FindWindow(QString::fromUtf8(request.text)));
    }
    if (request.kind != winmsg::Kind::kSend) return Reply(ReplyStatus::kBadRequest);
    if (request.window != 0 && !WindowOf(request.window)) return Reply(ReplyStatus::kNoWindow);

    const QByteArray data = QByteArray::fromStdString(request.text);
    if (request.flags & winmsg::kFlagPost) {
        QMetaObject::invokeMethod(
            this,
            [this, request, data] {
                Deliver(request.window, request.message, request.wParam, request.lParam, data);
            },
            Qt::QueuedConnection);
        return Reply(ReplyStatus::kHandled, request.window);
    }
    return Reply(ReplyStatus::kHandled, request.window,
                 Deliver(request.window, request.message, request.wParam, request.lParam, data));
}

std::int64_t WindowRegistry::Deliver(std::uint32_t windowId, std::uint32_t message, std::uint64_t wParam,
                                     std::int64_t lParam, const QByteArray& data) {
    if (message == winmsg::kWmWinIniChange) {
        emit settingChanged(wParam, lParam);
        return 0;
    }
    // Collected first: closing a window or a handler may register or destroy windows meanwhile.
    std::vector<std::uint32_t> targets;
    if (windowId != 0) {
        targets.push_back(windowId);
    } else {
        for (const auto& [id, entry] : m_windows) targets.push_back(id);
    }
    std::int64_t result = 0;
    for (std::uint32_t id : targets) {
        auto it = m_windows.find(id);
        if (it == m_windows.end() || !it->second.window) continue;
        QPointer<QWidget> window = it->second.window;
        if (message == winmsg::kWmClose) {
            // A closed window is gone for other processes, as a destroyed one would be; one whose
            // closeEvent refused stays.
            if (window->close()) Unregister(window);
            continue;
        }
        MessageHandler handler = it->second.handler;  // a copy: the handler may unregister its window
        if (handler) result = handler(message, wParam, lParam, data);
        if (window) emit messageReceived(window, message, wParam, lParam, data);
    }
    return result;
}

void WindowRegistry::Accept() {
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // no more waiting (EAGAIN), or out of descriptors: the rest stay queued
        }
        if (!PeerIsUs(fd)) {
            ::close(fd);
            continue;
        }
        const std::uint64_t id = m_nextConnection++;
        Connection& connection = m_connections[id];
        connection.fd = fd;
        connection.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection.notifier.get(), &QSocketNotifier::activated, this, [this, id] { ReadFrom(id); });
    }
}

void WindowRegistry::Drop(std::uint64_t id) {
    auto it = m_connections.find(id);
    if (it == m_connections.end()) return;
    it->second.notifier.reset();
    ::close(it->second.fd);
    m_connections.erase(it);
}

void WindowRegistry::ReadFrom(std::uint64_t id) {
    auto it = m_connections.find(id);
    if (it == m_connections.end()) return;
    Connection& connection = it->second;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            connection.pending.append(chunk, static_cast<std::size_t>(n));
            // A frame never grows past its limit; a peer that sends more is broken.
            if (connection.pending.size() > winmsg::kMaxFrameBytes + sizeof chunk) return Drop(id);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        return Drop(id);  // the client gave up, or the connection broke
    }
    winmsg::Frame request;
    std::size_t consumed = 0;
    switch (winmsg::DecodeFrame(connection.pending.data(), connection.pending.size(), &request, &consumed)) {
        case winmsg::Decode::kNeedMore:
            return;
        case winmsg::Decode::kBad:
            return Drop(id);
        case winmsg::Decode::kOk:
            break;
    }
    // One request per connection: nothing more is read from it, also while handling runs a nested event
    // loop (a close that asks the user), in which the client may give up.
    connection.notifier->setEnabled(false);
    const winmsg::Frame reply = Handle(request);
    it = m_connections.find(id);
    if (it == m_connections.end()) return;
    // Sent now: closing the last window may end the process before the event loop runs again.
    SendAll(it->second.fd, winmsg::EncodeFrame(reply));
    Drop(id);
}

}  // namespace ui
