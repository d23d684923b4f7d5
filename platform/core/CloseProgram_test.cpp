/*
 * Runs the closing call against a real second process: a forked child listens on a Unix socket in
 * the run folder and speaks the window-message frames, while the parent makes the call and checks
 * the result. How the child treats kWmClose picks the outcome under test. The socket must exist
 * before the call, so Start polls for it. The fixture owns the child through m_child, which must
 * be 0 once that child has been reaped.
 */
#include "CloseProgram.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "DeviceRoot.h"
#include "WindowMessages.h"

namespace winmsg {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class OnClose { kExit, kKeepRunning, kNeverAnswer };

// Serves one window titled "Termwise" from this (child) process until told otherwise by `onClose`.
[[noreturn]] void Serve(OnClose onClose) {
    // The process id names the socket, so the parent can build the same path from what fork
    // returned.
    const fs::path path = device::RunFolder() / (std::to_string(::getpid()) + ".sock");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0)
        _exit(3);
    while (true) {
        const int peer = ::accept(fd, nullptr, nullptr);
        std::string bytes;
        Frame request;
        std::size_t used = 0;
        char chunk[256];
        // A frame may arrive in several pieces, so bytes collect until it decodes or the peer
        // hangs up.
        while (DecodeFrame(bytes.data(), bytes.size(), &request, &used) == Decode::kNeedMore) {
            const ssize_t n = ::recv(peer, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        const bool close = request.kind == Kind::kSend && request.message == kWmClose;
        // Blocking before the reply leaves the caller waiting on an open connection, which differs
        // from a refused one.
        if (close && onClose == OnClose::kNeverAnswer) {
            ::pause();
        }
        Frame reply;
        reply.kind = Kind::kReply;
        // 7 is an arbitrary nonzero handle; a window of 0 in the reply becomes kNoWindow below.
        reply.window = request.kind == Kind::kFind && request.text == "Termwise" ? 7 : request.window;
        reply.status = reply.window ? ReplyStatus::kHandled : ReplyStatus::kNoWindow;
        const std::string out = EncodeFrame(reply);
        ::send(peer, out.data(), out.size(), MSG_NOSIGNAL);
        ::close(peer);
        if (close && onClose == OnClose::kExit) {
            // Lets go of its socket first, as the program does, then takes a moment to end.
            ::unlink(path.c_str());
            // For 150 ms the socket is gone but the process lives, so a caller that took the
            // missing socket for the end would return too early.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            _exit(0);
        }
    }
}

class CloseProgramTest : public ::testing::Test {
  protected:
    void Start(OnClose onClose) {
        ASSERT_TRUE(EnsureRunFolder());
        m_child = ::fork();
        ASSERT_GE(m_child, 0);
        // Serve never returns, so the child cannot run on into the test body.
        if (m_child == 0) Serve(onClose);
        const fs::path socket = device::RunFolder() / (std::to_string(m_child) + ".sock");
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!fs::exists(socket) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(fs::exists(socket));
    }
    void TearDown() override {
        if (m_child <= 0) return;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    pid_t m_child = 0;
};

TEST_F(CloseProgramTest, NothingRunningIsNothingToClose) {
    ASSERT_TRUE(EnsureRunFolder());
    EXPECT_EQ(CloseResultName(CloseProgramByTitle(u"Termwise", 2000)), std::string("NOT_RUNNING"));
}

TEST_F(CloseProgramTest, AProgramThatClosesIsWaitedFor) {
    Start(OnClose::kExit);
    int pid = -1;
    EXPECT_EQ(CloseResultName(CloseProgramByTitle(u"Termwise", 10000, &pid)), std::string("CLOSED"));
    EXPECT_EQ(pid, 0);
    int status = 0;
    // WNOHANG yields the child's id only if it has already ended; a child still running would give
    // 0.
    EXPECT_EQ(::waitpid(m_child, &status, WNOHANG), m_child) << "returned before the process ended";
    m_child = 0;
}

// A program that handles the close but goes on running, or never answers, is waited for no longer than
// the bound, and named.
TEST_F(CloseProgramTest, AProgramThatStaysIsReportedAfterTheBound) {
    for (OnClose onClose : {OnClose::kKeepRunning, OnClose::kNeverAnswer}) {
        Start(onClose);
        int pid = 0;
        const auto start = Clock::now();
        EXPECT_EQ(CloseResultName(CloseProgramByTitle(u"Termwise", 1500, &pid)),
                  std::string("STILL_RUNNING"));
        const auto waited = Clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(1400));
        EXPECT_LT(waited, std::chrono::milliseconds(6000)) << "waited past its bound";
        EXPECT_EQ(pid, m_child);
        // Each round needs its own child, so this one is killed and reaped by hand; clearing
        // m_child keeps the final TearDown off a dead id.
        TearDown();
        m_child = 0;
    }
}

}  // namespace
}  // namespace winmsg
