#include "WindowRegistry.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QMetaObject>
#include <QThread>

#include <vector>

namespace ui {

namespace {

WindowRegistry* g_instance = nullptr;

// The folder is private already; the uid check keeps out anyone who got a descriptor to it regardless.
bool PeerIsUs(QLocalSocket* socket) {
    ucred cred{};
    socklen_t length = sizeof(cred);
    return ::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred,
                        &length) == 0 &&
           cred.uid == ::geteuid();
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

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {
    connect(&m_server, &QLocalServer::newConnection, this, &WindowRegistry::Accept);
}

WindowRegistry::~WindowRegistry() {
    if (g_instance == this) {
        winmsg::SetLocalHandler(nullptr);
        g_instance = nullptr;
    }
    m_server.close();  // removes the socket file
}

bool WindowRegistry::Listen() {
    if (g_instance) return g_instance == this;
    if (!winmsg::EnsureRunFolder()) return false;
    const QString path = QString::fromStdString(winmsg::OwnSocketPath().string());
    // A file of this name can only be left by an earlier process that had our pid and died.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(path)) return false;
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
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsUs(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        if (socket->bytesAvailable() > 0) ReadFrom(socket);
    }
}

void WindowRegistry::ReadFrom(QLocalSocket* socket) {
    QPointer<QLocalSocket> alive(socket);
    // What has come but is not a whole frame yet waits in the socket's own buffer.
    QByteArray pending = socket->peek(socket->bytesAvailable());
    winmsg::Frame request;
    std::size_t consumed = 0;
    switch (winmsg::DecodeFrame(pending.constData(), static_cast<std::size_t>(pending.size()), &request,
                                &consumed)) {
        case winmsg::Decode::kNeedMore:
            return;
        case winmsg::Decode::kBad:
            socket->abort();
            return;
        case winmsg::Decode::kOk:
            break;
    }
    socket->skip(static_cast<qint64>(consumed));
    const winmsg::Frame reply = Handle(request);
    // Handling may run a nested event loop (a close that asks the user), in which the client may give up.
    if (!alive || alive->state() != QLocalSocket::ConnectedState) return;
    const std::string bytes = winmsg::EncodeFrame(reply);
    alive->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Pushed out now: closing the last window may end the process before the event loop runs again.
    alive->flush();
}

}  // namespace ui
