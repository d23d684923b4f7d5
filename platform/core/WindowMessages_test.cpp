/*
 * Checks the frame codec on its own and the client calls against real sockets under a test's own
 * device root. A typical client test makes the run folder, binds a BoundSocket under a chosen pid
 * name and, where an answer is needed, lets a OneShotServer reply with prepared bytes. The pid in
 * the name steers the client: the parent's stands for a live process, 999999999 for a dead one,
 * and the test's own leads to the local handler. Suites with parameters cover damaged frames,
 * unsafe folders and leftover files, and LongRootTest covers the fallback folder.
 */
#include "WindowMessages.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "DeviceRoot.h"
#include "TestRoot.h"

namespace winmsg {
namespace {

namespace fs = std::filesystem;

// A socket file bound at `path`; listening when asked. Closed (the file stays) when destroyed.
class BoundSocket {
  public:
    // Binding creates the file and closing the descriptor doesn't remove it, which is how a test
    // makes a stale socket. A failure shows only in ok().
    BoundSocket(const fs::path& path, bool listening) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
               (!listening || ::listen(m_fd, 4) == 0);
    }
    ~BoundSocket() { ::close(m_fd); }
    bool ok() const { return m_ok; }
    int fd() const { return m_fd; }

  private:
    int m_fd = -1;
    bool m_ok = false;
};

// Answers the first request on `socket` with `answer` (raw bytes) from a thread of its own.
class OneShotServer {
  public:
    // Copies the descriptor number, so the BoundSocket has to outlive the server; declaring it
    // first in the test ensures that.
    OneShotServer(const BoundSocket& socket, std::string answer)
        : m_thread([fd = socket.fd(), answer = std::move(answer)] {
              // Blocks until a client connects, so a test with this server has to make a request,
              // or the join in the destructor waits without end.
              int peer = ::accept(fd, nullptr, nullptr);
              if (peer < 0) return;
              std::string request;
              char chunk[256];
              Frame frame;
              std::size_t used = 0;
              // Collects a whole request before answering. A closed connection or an undecodable
              // request ends the loop too, and the answer is sent all the same.
              while (DecodeFrame(request.data(), request.size(), &frame, &used) == Decode::kNeedMore) {
                  ssize_t n = ::recv(peer, chunk, sizeof(chunk), 0);
                  if (n <= 0) break;
                  request.append(chunk, static_cast<std::size_t>(n));
              }
              ::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
              ::close(peer);
          }) {}
    ~OneShotServer() { m_thread.join(); }

  private:
    std::thread m_thread;
};

Frame Reply(std::uint32_t window, ReplyStatus status = ReplyStatus::kHandled, std::int64_t result = 0) {
    Frame frame;
    frame.kind = Kind::kReply;
    frame.window = window;
    frame.status = status;
    frame.lParam = result;
    return frame;
}

// A live process other than this one, so the client neither treats the socket as its own nor as stale.
fs::path LiveSocketPath() {
    return device::RunFolder() / (std::to_string(::getppid()) + ".sock");
}

// Each test gets a root of its own, also when the whole program runs in one process.
class WindowMessagesTest : public testing::Test {
  protected:
    termwise_testing::ScopedTestRoot m_root;
};

TEST(WindowFrameTest, RoundTripsEveryField) {
    Frame frame;
    frame.kind = Kind::kSend;
    frame.window = 0xDEADBEEF;
    frame.flags = kFlagPost;
    frame.message = kWmWinIniChange;
    frame.wParam = 0xF2;
    frame.lParam = -5;
    frame.status = ReplyStatus::kNoWindow;
    // The explicit length 6 keeps the NUL in the middle; text is framed by its length, not by a
    // terminator.
    frame.text = std::string("Help\0x", 6);
    // Four bytes of a following frame, which decoding has to leave alone: 4 + 40 + 6 = 50 of the
    // 54 bytes are consumed.
    const std::string wire = EncodeFrame(frame) + "next";

    Frame decoded;
    std::size_t consumed = 0;
    ASSERT_EQ(DecodeFrame(wire.data(), wire.size(), &decoded, &consumed), Decode::kOk);
    EXPECT_EQ(decoded, frame);
    EXPECT_EQ(consumed, wire.size() - 4);
    // Every proper prefix, from 0 to 49 bytes, has to ask for more rather than fail.
    for (std::size_t cut = 0; cut < wire.size() - 4; ++cut) {
        EXPECT_EQ(DecodeFrame(wire.data(), cut, &decoded, &consumed), Decode::kNeedMore) << cut;
    }
}

struct BadFrameCase {
    const char* name;
    std::size_t offset;  // byte to overwrite in the wire form of a find request for "Help"
    std::string bytes;
};

class WindowFrameBadTest : public testing::TestWithParam<BadFrameCase> {};

TEST_P(WindowFrameBadTest, IsRefused) {
    Frame frame;
    frame.kind = Kind::kFind;
    frame.text = "Help";
    std::string wire = EncodeFrame(frame);
    wire.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
    Frame decoded;
    std::size_t consumed = 0;
    EXPECT_EQ(DecodeFrame(wire.data(), wire.size(), &decoded, &consumed), Decode::kBad);
}

// The length sits at offset 0, the version at 4, the kind at 6 and the text length at 40. The huge
// length 0x10000000 exceeds the limit of 0x100000, 3 is below the 40 fixed bytes, and a text
// length of 5 disagrees with 44 - 40 = 4. The strings get explicit sizes because they contain NUL
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFrameBadTest,
    testing::Values(BadFrameCase{"OtherVersion", 4, std::string("\x02\x00", 2)},
                    BadFrameCase{"UnknownKind", 6, std::string("\x07\x00", 2)},
                    BadFrameCase{"HugeLength", 0, std::string("\x00\x00\x00\x10", 4)},
                    BadFrameCase{"TooShortLength", 0, std::string("\x03\x00\x00\x00", 4)},
                    BadFrameCase{"TextLengthDisagrees", 40, std::string("\x05\x00\x00\x00", 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowMessagesTest, RunFolderIsMadePrivate) {
    ASSERT_TRUE(EnsureRunFolder());
    struct stat info {};
    ASSERT_EQ(::lstat(device::RunFolder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

struct UnsafeFolderCase {
    const char* name;
    void (*spoil)(const fs::path& folder);
};

class RunFolderUnsafeTest : public testing::TestWithParam<UnsafeFolderCase> {
  protected:
    termwise_testing::ScopedTestRoot m_root;
};

TEST_P(RunFolderUnsafeTest, IsRefusedAndLeftAlone) {
    const fs::path folder = device::RunFolder();
    // The root is made first so that the spoiled entry has a parent folder to stand in.
    ASSERT_TRUE(device::EnsureRoot());
    GetParam().spoil(folder);
    struct stat before {};
    ASSERT_EQ(::lstat(folder.c_str(), &before), 0);

    EXPECT_FALSE(EnsureRunFolder());
    EXPECT_STREQ(StatusName(LastStatus()), "UNSAFE_FOLDER");
    EXPECT_FALSE(FindWindowByTitle(u"Termwise").has_value());
    EXPECT_STREQ(StatusName(LastStatus()), "UNSAFE_FOLDER");
    EXPECT_EQ(BroadcastMessage(kWmWinIniChange, 0xF2, 0), 0);

    struct stat after {};
    ASSERT_EQ(::lstat(folder.c_str(), &after), 0);
    // st_mode includes the file type, so this also notices a link or file replaced by a folder.
    EXPECT_EQ(after.st_mode, before.st_mode);
}

// OthersWritable sets its mode with chmod because the umask could strip bits from the mode given
// to mkdir.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunFolderUnsafeTest,
    testing::Values(UnsafeFolderCase{"GroupReadable", [](const fs::path& f) { ::mkdir(f.c_str(), 0750); }},
                    UnsafeFolderCase{"OthersWritable",
                                     [](const fs::path& f) {
                                         ::mkdir(f.c_str(), 0700);
                                         ::chmod(f.c_str(), 0703);
                                     }},
                    UnsafeFolderCase{"SymbolicLink",
                                     [](const fs::path& f) {
                                         // The link's target is itself private, so a check that
                                         // followed the link would accept it.
                                         fs::create_directory(f.parent_path() / "elsewhere");
                                         ::chmod((f.parent_path() / "elsewhere").c_str(), 0700);
                                         fs::create_directory_symlink("elsewhere", f);
                                     }},
                    UnsafeFolderCase{"PlainFile",
                                     [](const fs::path& f) {
                                         // Mode 0600 has no group or other bits, so only the type
                                         // test can refuse this file.
                                         int fd = ::open(f.c_str(), O_CREAT | O_WRONLY, 0600);
                                         ::close(fd);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// Window 0 in a handled reply means no match. The second search connects into the listen backlog,
// where nobody answers, and gives up after its 100 ms.
TEST_F(WindowMessagesTest, UnknownTitleGivesNone) {
    ASSERT_TRUE(EnsureRunFolder());
    BoundSocket socket(LiveSocketPath(), true);
    ASSERT_TRUE(socket.ok());
    OneShotServer server(socket, EncodeFrame(Reply(0)));
    EXPECT_FALSE(FindWindowByTitle(u"No such window").has_value());
    EXPECT_STREQ(StatusName(LastStatus()), "NOT_FOUND");
    EXPECT_FALSE(CloseWindowByTitle(u"No such window", 100));  // the server has answered its one request
}

TEST_F(WindowMessagesTest, FindsTheWindowAnotherProcessNames) {
    ASSERT_TRUE(EnsureRunFolder());
    BoundSocket socket(LiveSocketPath(), true);
    ASSERT_TRUE(socket.ok());
    OneShotServer server(socket, EncodeFrame(Reply(3)));
    std::optional<Window> window = FindWindowByTitle(u"Termwise");
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(*window, (Window{LiveSocketPath(), 3}));
}

TEST_F(WindowMessagesTest, SendReturnsTheHandlersResult) {
    ASSERT_TRUE(EnsureRunFolder());
    BoundSocket socket(LiveSocketPath(), true);
    ASSERT_TRUE(socket.ok());
    OneShotServer server(socket, EncodeFrame(Reply(3, ReplyStatus::kHandled, 42)));
    std::int64_t result = 0;
    EXPECT_TRUE(SendMessage(Window{LiveSocketPath(), 3}, 0x0400, 1, 2, kDefaultTimeoutMs, &result));
    EXPECT_EQ(result, 42);
}

TEST_F(WindowMessagesTest, GoneWindowIsNotFound) {
    ASSERT_TRUE(EnsureRunFolder());
    BoundSocket socket(LiveSocketPath(), true);
    ASSERT_TRUE(socket.ok());
    OneShotServer server(socket, EncodeFrame(Reply(0, ReplyStatus::kNoWindow)));
    EXPECT_FALSE(CloseWindow(Window{LiveSocketPath(), 3}));
    EXPECT_STREQ(StatusName(LastStatus()), "NOT_FOUND");
}

TEST_F(WindowMessagesTest, GarbledAnswerIsAProtocolError) {
    ASSERT_TRUE(EnsureRunFolder());
    BoundSocket socket(LiveSocketPath(), true);
    ASSERT_TRUE(socket.ok());
    // Read as a length, the first four bytes give 0x01010101, far above kMaxFrameBytes, so the
    // frame is refused without looking further.
    OneShotServer server(socket, std::string(64, '\x01'));
    EXPECT_FALSE(CloseWindow(Window{LiveSocketPath(), 3}));
    EXPECT_STREQ(StatusName(LastStatus()), "PROTOCOL_ERROR");
}

// The kernel completes the connect through the backlog and buffers the request, so it is the wait
// for the reply that runs out.
TEST_F(WindowMessagesTest, SilentProcessTimesOut) {
    ASSERT_TRUE(EnsureRunFolder());
    BoundSocket socket(LiveSocketPath(), true);  // listens but never accepts
    ASSERT_TRUE(socket.ok());
    EXPECT_FALSE(CloseWindow(Window{LiveSocketPath(), 3}, 100));
    EXPECT_STREQ(StatusName(LastStatus()), "TIMEOUT");
}

TEST_F(WindowMessagesTest, StaleSocketsOfDeadProcessesAreRemoved) {
    ASSERT_TRUE(EnsureRunFolder());
    const fs::path dead = device::RunFolder() / "999999999.sock";  // above any pid the kernel hands out
    const fs::path notYetListening = LiveSocketPath();
    { BoundSocket gone(dead, false); }
    // Kept open under a live pid: a connect to it would be refused, yet the file has to stay.
    BoundSocket starting(notYetListening, false);
    ASSERT_TRUE(fs::exists(dead));

    EXPECT_EQ(RemoveStaleSockets(), 1);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(notYetListening));

    { BoundSocket gone(dead, false); }
    EXPECT_FALSE(FindWindowByTitle(u"Termwise").has_value());
    EXPECT_FALSE(fs::exists(dead));
}

// What stands in the run folder under a name a stale socket could have, and whether clean-up removes it.
struct LeftoverCase {
    const char* name;
    const char* file;
    bool socket;  // a bound and closed socket; else a regular file with some bytes in it
    bool removed;
};

class LeftoverTest : public WindowMessagesTest, public testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverTest, OnlySocketsOfGoneProcessesAreRemoved) {
    ASSERT_TRUE(EnsureRunFolder());
    const fs::path path = device::RunFolder() / GetParam().file;
    // A failed ASSERT leaves only the lambda, which therefore has to return void; the fs::exists
    // check after the first call catches a file that was not made.
    auto make = [&] {
        if (GetParam().socket) {
            BoundSocket gone(path, false);
        } else {
            int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
            ASSERT_EQ(::write(fd, "notes", 5), 5);
            ::close(fd);
        }
    };
    make();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(RemoveStaleSockets(), GetParam().removed ? 1 : 0);
    EXPECT_EQ(fs::exists(path), !GetParam().removed);

    // Finding a window passes the same file and decides the same way.
    if (!fs::exists(path)) make();
    EXPECT_FALSE(FindWindowByTitle(u"Help", 200).has_value());
    EXPECT_EQ(fs::exists(path), !GetParam().removed);
    if (!GetParam().socket) {
        // Still the five bytes of "notes": the file was neither replaced nor emptied.
        EXPECT_EQ(fs::file_size(path), 5u);
    }
}

// 999999999 and 999999998 both parse as pids of no process, so it is the file type that separates
// their outcomes. The names notes and other stop strtol at the first letter and name no process.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeftoverTest,
    testing::Values(LeftoverCase{"SocketOfAGoneProcess", "999999999.sock", true, true},
                    LeftoverCase{"RegularFileNamedByAGoneProcess", "999999998.sock", false, false},
                    LeftoverCase{"RegularFileNamedByNoProcess", "notes.sock", false, false},
                    LeftoverCase{"SocketNamedByNoProcess", "other.sock", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A device root whose run folder is too long for a socket address, and a runtime folder to use instead.
class LongRootTest : public WindowMessagesTest {
  protected:
    void SetUp() override {
        // A hundred characters in one folder name already pass the 91 that a socket folder may
        // have.
        m_longRoot = m_root.path() / std::string(100, 'r');
        ::setenv("TERMWISE_ROOT", m_longRoot.c_str(), 1);
        m_runtime = m_root.path() / "runtime";
        ASSERT_TRUE(fs::create_directory(m_runtime));
        ::chmod(m_runtime.c_str(), 0700);
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        m_hadRuntime = previous != nullptr;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (previous) m_previousRuntime = previous;
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    // Runs before m_root is destroyed, so the fixture's own root is current again by then.
    void TearDown() override {
        if (m_hadRuntime)
            ::setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TERMWISE_ROOT", m_root.path().c_str(), 1);
    }

    fs::path m_longRoot, m_runtime;
    std::string m_previousRuntime;
    bool m_hadRuntime = false;
};

TEST_F(LongRootTest, SocketsGoToAPrivateFolderOfTheRootInTheRuntimeFolder) {
    // The long root is not created here: with the fallback, EnsureRunFolder checks the runtime
    // folder and makes only the tagged one.
    ASSERT_TRUE(EnsureRunFolder()) << StatusName(LastStatus());
    const fs::path folder = SocketFolder();
    EXPECT_EQ(folder.parent_path(), m_runtime);
    EXPECT_EQ(folder.filename().string().substr(0, 9), "termwise-");
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(OwnSocketPath().parent_path(), folder);

    // Another device root gets another folder; the same root, the same one.
    ::setenv("TERMWISE_ROOT", (m_root.path() / std::string(100, 's')).c_str(), 1);
    // Both roots are equally long, so the difference comes from the hash of the name.
    EXPECT_NE(SocketFolder(), folder);
    ::setenv("TERMWISE_ROOT", m_longRoot.c_str(), 1);
    EXPECT_EQ(SocketFolder(), folder);

    // A process of that root is reached there.
    BoundSocket socket(folder / (std::to_string(::getppid()) + ".sock"), true);
    ASSERT_TRUE(socket.ok());
    OneShotServer server(socket, EncodeFrame(Reply(5)));
    std::optional<Window> window = FindWindowByTitle(u"Termwise");
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->id, 5u);
}

TEST_F(LongRootTest, WithoutAUsableRuntimeFolderItIsReported) {
    ::chmod(m_runtime.c_str(), 0755);
    // 0755 leaves 055 under the mask 077, so the runtime folder is refused before mkdir is
    // reached.
    EXPECT_FALSE(EnsureRunFolder());
    EXPECT_STREQ(StatusName(LastStatus()), "UNSAFE_FOLDER");
    EXPECT_FALSE(fs::exists(SocketFolder())) << "nothing is made in a folder others may enter";

    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(SocketFolder().empty());
    EXPECT_FALSE(EnsureRunFolder());
    EXPECT_STREQ(StatusName(LastStatus()), "PATH_TOO_LONG");
    EXPECT_FALSE(FindWindowByTitle(u"Termwise").has_value());
}

TEST_F(WindowMessagesTest, OwnWindowsGoThroughTheLocalHandler) {
    ASSERT_TRUE(EnsureRunFolder());
    // The file alone is enough for ListSockets to find it; no listener is needed, because Request
    // recognises the process's own name and calls the handler without connecting.
    BoundSocket own(OwnSocketPath(), false);
    Frame seen;
    // Captures seen by reference, so the handler has to be removed before the test ends.
    SetLocalHandler([&seen](const Frame& request) {
        seen = request;
        return Reply(request.kind == Kind::kFind && request.text == "Termwise" ? 7 : 0);
    });
    std::optional<Window> window = FindWindowByTitle(u"Termwise");
    EXPECT_EQ(window, (Window{OwnSocketPath(), 7}));
    // The handler answers a send with window 0 and the default kHandled, which is enough to be
    // counted.
    EXPECT_EQ(BroadcastMessage(kWmWinIniChange, 0xF2, 0), 1);
    EXPECT_EQ(seen.message, kWmWinIniChange);
    EXPECT_EQ(seen.wParam, 0xF2u);
    EXPECT_EQ(seen.window, 0u);
    SetLocalHandler(nullptr);
    // Without a handler Request reports kNotFound for the process's own socket, so the search ends
    // empty.
    EXPECT_FALSE(FindWindowByTitle(u"Termwise").has_value());
}

}  // namespace
}  // namespace winmsg
