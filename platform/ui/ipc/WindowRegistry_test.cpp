/*
 * Runs the window registry against real sockets: from this process, from child processes that own
 * a window, and from clients that write raw bytes. A test makes a registry, a child or both, sends
 * messages through the winmsg client calls, then checks replies, signals and socket files.
 * Requests to this process's own registry from the test thread are handled inside the call, but
 * anything arriving through a socket or from another thread needs the event loop, so those tests
 * wait with WaitFor instead of blocking.
 */
#include "WindowRegistry.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QProcess>
#include <QSignalSpy>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "DeviceRoot.h"
#include "QtTestApp.h"
#include "TestRoot.h"
#include "WindowMessages.h"

namespace ui {
namespace {

namespace fs = std::filesystem;
using termwise_testing::WaitFor;

// Another process owning one window with the given title; killed if a test leaves it running.
class ChildWindow {
  public:
    explicit ChildWindow(const QString& title) : m_title(title) {
        m_process.setProgram(
            QString::fromStdString((termwise_testing::BuildDir() / "WindowRegistryTestChild").string()));
        m_process.setArguments({title});
        m_process.start();
    }
    ~ChildWindow() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits until other processes can find the window.
    bool WaitReady() {
        // A started process is not enough: its registry must listen and its window be registered,
        // so the search by title is repeated until it succeeds.
        return WaitFor(
            [this] { return winmsg::FindWindowByTitle(CString(m_title.toStdString()), 500).has_value(); });
    }
    bool WaitExited() {
        return WaitFor([this] { return m_process.state() == QProcess::NotRunning; });
    }
    // Everything it printed so far.
    QString Output() {
        // readAllStandardOutput() empties the buffer of the process, so the text is gathered in
        // m_output; otherwise a second call would lose what the first one returned.
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output;
    }
    // The socket is named after the process id, which QProcess reports as 0 once the child has
    // ended. Take the path while the child runs, as the close test does.
    fs::path Socket() const {
        return device::RunFolder() / (std::to_string(m_process.processId()) + ".sock");
    }
    QProcess& process() { return m_process; }

  private:
    QString m_title;
    QProcess m_process;
    QString m_output;
};

// A window that counts its close requests and may refuse them.
class CountingWindow : public QWidget {
  public:
    int closes = 0;
    bool refuse = false;

  protected:
    // A close event starts out accepted. Ignoring it makes QWidget::close() return false, and the
    // registry then keeps the window registered.
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        if (refuse) event->ignore();
    }
};

class WindowRegistryTest : public testing::Test {
  protected:
    // Widgets cannot be made before the application object exists, so it is set up before the test
    // body runs.
    void SetUp() override { termwise_testing::QtApp(); }

    // As a member of the fixture it outlives the registries and children that are locals of a test
    // body.
    termwise_testing::ScopedTestRoot m_root;
};

// `post` chooses PostMessage over CloseWindow; `name` becomes the end of the test's name, so it
// may hold only characters that GoogleTest allows there.
struct CloseCase {
    const char* name;
    bool post;
};

class WindowRegistryCloseTest : public WindowRegistryTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(WindowRegistryCloseTest, ClosingByTitleEndsTheOtherProcess) {
    ChildWindow child("Termwise");
    ASSERT_TRUE(child.WaitReady());
    const fs::path socket = child.Socket();
    ASSERT_TRUE(fs::exists(socket));

    std::optional<winmsg::Window> window = winmsg::FindWindowByTitle(u"Termwise");
    ASSERT_TRUE(window.has_value());
    if (GetParam().post) {
        EXPECT_TRUE(winmsg::PostMessage(*window, winmsg::kWmClose, 0, 0));
    } else {
        EXPECT_TRUE(winmsg::CloseWindow(*window));
    }
    ASSERT_TRUE(child.WaitExited());
    // A normal exit rules out a crash only. The missing socket below also shows that the child's
    // registry was destroyed, since its destructor unlinks the file.
    EXPECT_EQ(child.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.process().exitCode(), 0);
    EXPECT_FALSE(fs::exists(socket)) << "a clean exit removes the socket";
    EXPECT_FALSE(winmsg::FindWindowByTitle(u"Termwise").has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowRegistryCloseTest,
                         testing::Values(CloseCase{"Send", false}, CloseCase{"Post", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowRegistryTest, BroadcastReachesEveryProcess) {
    WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    QWidget own;
    own.setWindowTitle("Today");
    registry.Register(&own);
    QSignalSpy ownSettings(&registry, &WindowRegistry::settingChanged);

    ChildWindow first("Termwise");
    ChildWindow second("Help");
    // Both children must be reachable before the broadcast, or the count of 3 (this process,
    // Termwise and Help) would come out lower.
    ASSERT_TRUE(first.WaitReady());
    ASSERT_TRUE(second.WaitReady());

    EXPECT_EQ(winmsg::BroadcastMessage(winmsg::kWmWinIniChange, 0xF2, 0), 3);
    // 0xF2 is 242 in decimal, the form in which the child prints it. The text comes through a pipe
    // some time after the broadcast, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return first.Output().contains("setting 242 0\n"); }));
    EXPECT_TRUE(WaitFor([&] { return second.Output().contains("setting 242 0\n"); }));
    ASSERT_EQ(ownSettings.count(), 1);
    EXPECT_EQ(ownSettings.at(0).at(0).toULongLong(), 0xF2u);

    EXPECT_TRUE(winmsg::CloseWindowByTitle(u"Termwise"));
    EXPECT_TRUE(winmsg::CloseWindowByTitle(u"Help"));
    EXPECT_TRUE(first.WaitExited());
    EXPECT_TRUE(second.WaitExited());
    // Counted after the child has exited, when a second delivery would already have been printed.
    EXPECT_EQ(first.Output().count("setting"), 1) << "one broadcast, one delivery";
}

TEST_F(WindowRegistryTest, FindsOwnWindowsByExactTitle) {
    WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle("Help");
    const std::uint32_t id = registry.Register(window.get());

    EXPECT_NE(id, 0u);
    EXPECT_EQ(registry.Register(window.get()), id);
    EXPECT_EQ(registry.FindWindow("Help"), id);
    EXPECT_EQ(registry.FindWindow("help"), 0u);
    EXPECT_EQ(registry.FindWindow("Hel"), 0u);
    EXPECT_EQ(winmsg::FindWindowByTitle(u"Help"), (winmsg::Window{winmsg::OwnSocketPath(), id}));
    EXPECT_FALSE(winmsg::FindWindowByTitle(u"Termwise").has_value());

    // Destroying the widget emits destroyed(), on which the registry erases the entry; no
    // Unregister() call is needed.
    window.reset();
    EXPECT_EQ(registry.FindWindow("Help"), 0u);
    EXPECT_EQ(registry.WindowOf(id), nullptr);
}

TEST_F(WindowRegistryTest, CloseIsHandledBeforeTheSendReturns) {
    WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    CountingWindow window;
    window.setWindowTitle("Termwise");
    window.show();
    registry.Register(&window);

    window.refuse = true;
    // True although the window refuses: the reply tells that the message was handled, not that the
    // window closed. No event loop runs between the call and the checks, so the close must have
    // happened inside it.
    EXPECT_TRUE(winmsg::CloseWindowByTitle(u"Termwise"));
    EXPECT_EQ(window.closes, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(registry.FindWindow("Termwise"), 0u) << "a refused close keeps the window";

    window.refuse = false;
    EXPECT_TRUE(winmsg::CloseWindowByTitle(u"Termwise"));
    EXPECT_EQ(window.closes, 2);
    EXPECT_FALSE(window.isVisible());
    // The widget still exists here; the accepted close alone took it out of the registry.
    EXPECT_EQ(registry.FindWindow("Termwise"), 0u);
}

TEST_F(WindowRegistryTest, OtherMessagesReachTheirWindowWithData) {
    WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    QWidget window;
    window.setWindowTitle("Help");
    QByteArray handled;
    registry.Register(&window,
                      [&handled](std::uint32_t, std::uint64_t, std::int64_t, const QByteArray& data) {
                          handled = data;
                          return std::int64_t{99};
                      });
    QSignalSpy received(&registry, &WindowRegistry::messageReceived);

    std::optional<winmsg::Window> found = winmsg::FindWindowByTitle(u"Help");
    ASSERT_TRUE(found.has_value());
    std::int64_t result = 0;
    // The handler's 99 travels back in the reply's lParam and ends in `result`. The lParam of -1
    // checks that the sign survives.
    EXPECT_TRUE(winmsg::SendMessage(*found, winmsg::kWmCopyData, 7, -1, winmsg::kDefaultTimeoutMs, &result,
                                    "Termwise.htm#CourseDlg"));
    EXPECT_EQ(result, 99) << "the window's handler answers";
    EXPECT_EQ(handled, QByteArray("Termwise.htm#CourseDlg"));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).value<QWidget*>(), &window);
    EXPECT_EQ(received.at(0).at(1).toUInt(), winmsg::kWmCopyData);
    EXPECT_EQ(received.at(0).at(2).toULongLong(), 7u);
    EXPECT_EQ(received.at(0).at(3).toLongLong(), -1);
    EXPECT_EQ(received.at(0).at(4).toByteArray(), QByteArray("Termwise.htm#CourseDlg"));

    // The only window has id 1, so id 2 belongs to none and the registry answers that there is no
    // such window.
    EXPECT_FALSE(winmsg::SendMessage(winmsg::Window{found->socket, found->id + 1}, 0x0400, 0, 0));
    EXPECT_STREQ(winmsg::StatusName(winmsg::LastStatus()), "NOT_FOUND");
}

TEST_F(WindowRegistryTest, OwnRequestsFromAnotherThreadAreHandledOnTheWindowsThread) {
    WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    CountingWindow window;
    window.setWindowTitle("Termwise");
    registry.Register(&window);

    // `done` is polled while the worker runs and so must be atomic; `closed` is read only after
    // join(), which makes the plain bool sufficient.
    std::atomic<bool> done{false};
    bool closed = false;
    std::thread worker([&] {
        closed = winmsg::CloseWindowByTitle(u"Termwise");
        done = true;
    });
    // The worker's request is queued to this thread and blocks until handled here. Joining before
    // the event loop has run would deadlock.
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(window.closes, 1);
}

// Raw bytes to the registry's socket from a plain client, as a broken or foreign program might send them.
std::string RawExchange(const fs::path& path, const std::string& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and its last byte is left out of the copy, so the path always ends in
    // a null.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    std::string answer;
    // Connecting succeeds before the registry accepts, because the kernel queues the connection on
    // the listening socket.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // The registry answers from the event loop, which only this thread runs.
        WaitFor(
            [&] {
                char chunk[256];
                // Must not block: this same thread has to return to the event loop for the
                // registry to read and answer. A result of 0 means the registry closed the
                // connection; a negative one, usually, that nothing has come yet.
                ssize_t n = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
                if (n > 0) answer.append(chunk, static_cast<std::size_t>(n));
                winmsg::Frame frame;
                std::size_t used = 0;
                // Done when the registry answered or dropped the connection.
                return n == 0 || winmsg::DecodeFrame(answer.data(), answer.size(), &frame, &used) ==
                                     winmsg::Decode::kOk;
            },
            3000);
    }
    ::close(fd);
    return answer;
}

TEST_F(WindowRegistryTest, GarbledRequestDropsOnlyThatConnection) {
    WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    QWidget window;
    window.setWindowTitle("Help");
    registry.Register(&window);

    // These bytes do not decode as a frame, so the registry drops the connection without a reply
    // and the answer stays empty.
    EXPECT_EQ(RawExchange(winmsg::OwnSocketPath(), std::string(48, '\x7F')), "");

    // A valid request over a new connection then shows that the listener and the registered window
    // are unaffected.
    winmsg::Frame find;
    find.kind = winmsg::Kind::kFind;
    find.text = "Help";
    std::string answer = RawExchange(winmsg::OwnSocketPath(), winmsg::EncodeFrame(find));
    winmsg::Frame reply;
    std::size_t used = 0;
    ASSERT_EQ(winmsg::DecodeFrame(answer.data(), answer.size(), &reply, &used), winmsg::Decode::kOk);
    EXPECT_EQ(reply.window, registry.FindWindow("Help"));
}

// A socket bound at `path` and closed again, as a process that crashed leaves it.
void LeaveSocket(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // Binding creates the file and closing the descriptor does not remove it. ASSERT_EQ returns
    // from the function on failure, which GoogleTest allows only in functions returning void.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

TEST_F(WindowRegistryTest, ListeningRemovesOnlySocketsOfGoneProcesses) {
    // The folder must exist before the leftovers are placed in it, as Listen() has not run yet.
    ASSERT_TRUE(winmsg::EnsureRunFolder());
    const fs::path crashed = device::RunFolder() / "999999999.sock";  // above any pid the kernel hands out
    // Named like a socket of a gone process, so only its file type tells it from the one above.
    const fs::path file = device::RunFolder() / "999999998.sock";
    LeaveSocket(crashed);
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("keep", f);
        std::fclose(f);
    }

    WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    EXPECT_FALSE(fs::exists(crashed)) << "a crash's socket is cleaned at start";
    EXPECT_TRUE(fs::exists(file)) << "a regular file is never removed";
    // Four bytes are the length of "keep": the file was neither emptied nor replaced.
    EXPECT_EQ(fs::file_size(file), 4u);
}

// A device root too long for a socket address: the sockets move to the runtime folder, or it is said.
class WindowRegistryLongRootTest : public WindowRegistryTest {
  protected:
    // The 100 letters plus separators, a process id and ".sock" exceed the 108 bytes Linux gives a
    // socket path. The runtime folder lies beside that long folder, not in it, and so stays short.
    void SetUp() override {
        WindowRegistryTest::SetUp();
        ::setenv("TERMWISE_ROOT", (m_root.path() / std::string(100, 'r')).c_str(), 1);
        const fs::path runtime = m_root.path() / "runtime";
        ASSERT_TRUE(fs::create_directory(runtime));
        ::chmod(runtime.c_str(), 0700);
        // Copied into a string because the pointer from getenv() may not survive the setenv() that
        // follows.
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) m_previousRuntime = previous;
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    // The environment belongs to the whole process, so it is put back for later tests. An empty
    // saved value stands for a variable that was not set.
    void TearDown() override {
        if (m_previousRuntime.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1);
        ::setenv("TERMWISE_ROOT", m_root.path().c_str(), 1);
    }
    std::string m_previousRuntime;
};

TEST_F(WindowRegistryLongRootTest, AnotherProcessOfTheSameRootIsFoundAndClosed) {
    // The child inherits this process's environment, so it must be started after SetUp() has
    // changed the variables to reach the same folder.
    ChildWindow child("Termwise");
    ASSERT_TRUE(child.WaitReady());
    EXPECT_TRUE(winmsg::CloseWindowByTitle(u"Termwise"));
    ASSERT_TRUE(child.WaitExited());
    EXPECT_EQ(child.process().exitCode(), 0);
}

TEST_F(WindowRegistryLongRootTest, WithoutAShorterFolderListeningFailsAndSaysWhy) {
    ::unsetenv("XDG_RUNTIME_DIR");
    WindowRegistry registry;
    // The reason is written during Listen(), so capturing has to start before it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(registry.Listen());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("too long for a socket address"), std::string::npos) << said;
    // Listen() gave up at the folder check, before a socket was opened.
    EXPECT_FALSE(registry.IsListening());
}

TEST_F(WindowRegistryTest, SocketIsRemovedWhenTheRegistryEnds) {
    {
        WindowRegistry registry;
        ASSERT_TRUE(registry.Listen());
        EXPECT_EQ(WindowRegistry::Instance(), &registry);
        EXPECT_TRUE(fs::exists(winmsg::OwnSocketPath()));
        WindowRegistry second;
        // The second registry finds another one active and opens nothing. Being destroyed first,
        // it must leave the first one's instance pointer and socket alone.
        EXPECT_FALSE(second.Listen()) << "one registry per process";
    }
    EXPECT_FALSE(fs::exists(winmsg::OwnSocketPath()));
    EXPECT_EQ(WindowRegistry::Instance(), nullptr);
}

}  // namespace
}  // namespace ui
