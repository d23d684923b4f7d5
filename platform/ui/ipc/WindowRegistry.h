// The server side of window messages between processes: the top-level windows of this process, found by
// title and sent messages by other processes (see platform/core/WindowMessages.h for the client calls and
// the wire form).
//
// A process that owns top-level windows makes one registry and calls Listen(); windows then Register()
// themselves. The registry answers on the user-interface thread, so every window sees its messages in
// the order they came and handlers may touch widgets:
//   - kWmClose closes the window (QWidget::close, so its closeEvent may refuse) and answers afterwards;
//   - kWmWinIniChange emits settingChanged() once per request, whether sent to one window or broadcast;
//   - any other message goes to the window's handler, if it registered one (its result is the reply's),
//     and to messageReceived(), for each window it is meant for.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "WindowMessages.h"

class QSocketNotifier;

namespace ui {

class WindowRegistry : public QObject {
    Q_OBJECT
  public:
    // Handles a message for one window; the result travels back to the sender. `data` is what travelled
    // with the message (kWmCopyData).
    using MessageHandler = std::function<std::int64_t(std::uint32_t message, std::uint64_t wParam,
                                                      std::int64_t lParam, const QByteArray& data)>;

    explicit WindowRegistry(QObject* parent = nullptr);
    // Stops listening and removes the socket, so no other process finds a window of this one any more.
    ~WindowRegistry() override;
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // Removes the sockets that processes gone without removing them left behind, listens at
    // winmsg::OwnSocketPath() and answers this process's own requests directly. False when the run
    // folder is unsafe or the socket cannot be made (the registry then only serves this process; the
    // reason, with the path, is written once on the standard error), or when another registry of this
    // process listens already.
    bool Listen();
    bool IsListening() const { return m_listenFd >= 0; }

    // The listening registry of this process, or null.
    static WindowRegistry* Instance();

    // Registers a top-level window and returns its id (never 0); registering it again returns the same
    // id (and replaces the handler). The window is found by its current windowTitle(). It leaves the
    // registry when destroyed, or when a close message closes it.
    std::uint32_t Register(QWidget* window, MessageHandler handler = MessageHandler());
    void Unregister(QWidget* window);

    // The id of the first registered window (in order of registration) whose title is exactly `title`,
    // or 0.
    std::uint32_t FindWindow(const QString& title) const;
    // The window with that id, or null when there is none or it is gone.
    QWidget* WindowOf(std::uint32_t id) const;

    // Handles one request as a remote one would be handled and returns the reply; must be called on the
    // registry's thread. Used for this process's own requests and by tests.
    winmsg::Frame Handle(const winmsg::Frame& request);

  signals:
    // The settings-change message arrived (wParam tells what changed; 0xF2 asks the Today screen to
    // reload).
    void settingChanged(quint64 wParam, qint64 lParam);
    // A message other than close and settings change arrived for `window`; `data` is what travelled with
    // it (kWmCopyData).
    void messageReceived(QWidget* window, quint32 message, quint64 wParam, qint64 lParam,
                         const QByteArray& data);

  private:
    // One accepted connection: it carries one request and its reply.
    struct Connection {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        std::string pending;  // bytes read that do not make a whole frame yet
    };
    void Accept();
    void ReadFrom(std::uint64_t connection);
    void Drop(std::uint64_t connection);
    std::int64_t Deliver(std::uint32_t windowId, std::uint32_t message, std::uint64_t wParam,
                         std::int64_t lParam, const QByteArray& data);

    // A plain UNIX socket watched by the event loop: the server needs nothing more, and the program
    // starts faster without a networking library.
    int m_listenFd = -1;
    std::string m_socketPath;
    std::unique_ptr<QSocketNotifier> m_listenNotifier;
    std::map<std::uint64_t, Connection> m_connections;
    std::uint64_t m_nextConnection = 1;
    struct Entry {
        QPointer<QWidget> window;
        MessageHandler handler;
    };
    std::map<std::uint32_t, Entry> m_windows;
    std::uint32_t m_nextId = 1;
};

}  // namespace ui
