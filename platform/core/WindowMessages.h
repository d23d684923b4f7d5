// Window messages between processes, the client side.
//
// Every process that owns top-level windows runs one server (platform/ui WindowRegistry) listening on
// the UNIX-domain socket "<pid>.sock" in SocketFolder(). The folder is made with mode 0700 and is
// refused when it is not a real folder owned by the current user or when group or others may enter it;
// servers also refuse a peer whose uid is not theirs, and clients check the server's uid the same way.
// So only processes of the same user ever exchange messages.
//
// One connection carries one request and its reply; every call opens its own connection, so nothing is
// kept between calls and a client needs no thread or event loop. Wire form of a frame (all integers
// little-endian):
//
//   u32 length of what follows        u16 version (kProtocolVersion)   u16 kind (Kind)
//   u32 window id (0: every window)   u32 flags (kFlagPost)            u32 message
//   u64 wParam                        i64 lParam                       u32 status (ReplyStatus)
//   u32 text length, then the text: a title (find) or the message's data (UTF-8 or bytes)
//
// A socket whose connect is refused belongs to a process that died without removing it: it is deleted
// when it is a socket and the process named by its file name no longer exists (never a regular file, nor
// a socket whose name is not a process id).
//
// Thread-safe; the last status is kept per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CString.h"

namespace winmsg {

// Message numbers, as the handheld numbers them.
inline constexpr std::uint32_t kWmClose = 0x0010;
inline constexpr std::uint32_t kWmWinIniChange = 0x001A;
inline constexpr std::uint32_t kWmCopyData = 0x004A;  // the frame's text carries the data

inline constexpr int kDefaultTimeoutMs = 5000;
inline constexpr std::uint16_t kProtocolVersion = 1;
// Frames above this size are refused, so a broken peer cannot make the other side allocate without end.
inline constexpr std::uint32_t kMaxFrameBytes = 1u << 20;

enum class Status {
    kOk,
    kNotFound,       // no window with that title, or the window is gone
    kUnsafeFolder,   // the run folder is not private to the current user
    kTimeout,        // the other process did not answer in time
    kIoError,        // a socket could not be made, reached or read
    kProtocolError,  // the other process answered with something that is not a frame of our version
    kPathTooLong,    // no socket folder of this device root fits a socket address
};

// The status of the calling thread's last call of this header.
Status LastStatus();
// "OK", "NOT_FOUND", "UNSAFE_FOLDER", "TIMEOUT", "IO_ERROR", "PROTOCOL_ERROR", "PATH_TOO_LONG".
const char* StatusName(Status status);

// A top-level window of some process: the socket of its process and its id there (never 0).
struct Window {
    std::filesystem::path socket;
    std::uint32_t id = 0;
    friend bool operator==(const Window&, const Window&) = default;
};

// --- Client calls -------------------------------------------------------------------------------

// The top-level window whose title is exactly `title`, asking every running process in turn (sorted by
// socket name), or nullopt when none has it (kNotFound) or the run folder is unsafe (kUnsafeFolder).
// A process that does not answer within `timeoutMs` is passed over.
std::optional<Window> FindWindowByTitle(const CString& title, int timeoutMs = kDefaultTimeoutMs);

// Sends the message to the window and waits until its process has handled it and answered, at most
// `timeoutMs`. True when handled, with *result (when given) set to the handler's result; false with
// kNotFound when the window is gone, kTimeout, kIoError or kProtocolError otherwise. `data` travels with
// the message (used by kWmCopyData).
bool SendMessage(const Window& window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                 int timeoutMs = kDefaultTimeoutMs, std::int64_t* result = nullptr,
                 const std::string& data = std::string());

// Like SendMessage, but the process answers as soon as it has queued the message, before handling it.
bool PostMessage(const Window& window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                 int timeoutMs = kDefaultTimeoutMs);

// Sends kWmClose (both parameters 0) and waits until the window has handled it. False as SendMessage.
bool CloseWindow(const Window& window, int timeoutMs = kDefaultTimeoutMs);

// Finds the window titled `title` and sends it kWmClose; false (kNotFound) when there is none.
bool CloseWindowByTitle(const CString& title, int timeoutMs = kDefaultTimeoutMs);

// Sends the message to every registered window of every running process (one request per process,
// which hands it to each of its windows) and waits for each process in turn, at most `timeoutMs` each.
// Returns how many processes handled it; a process that fails or does not answer is passed over.
int BroadcastMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                     int timeoutMs = kDefaultTimeoutMs);

// Deletes the sockets of processes that died without removing them; returns how many were deleted.
// FindWindowByTitle and BroadcastMessage do this on the way, so calling it is rarely needed.
int RemoveStaleSockets();

// --- Run folder -------------------------------------------------------------------------------------

// The folder of the sockets: device::RunFolder() when a socket path in it fits a socket address (108
// bytes); for a longer device root, "termwise-<16 hex digits naming the root>" in $XDG_RUNTIME_DIR, so
// every process of the same root finds the same folder; empty when neither fits.
std::filesystem::path SocketFolder();

// Makes SocketFolder() (and the device root, or checks $XDG_RUNTIME_DIR the same way) when missing,
// with mode 0700, and checks it: a real folder (not a symbolic link), owned by the current user, with no
// group or other permission bits. True when it is safe to use; false with kUnsafeFolder (the folder is
// left as it is, never repaired, since someone else may own it), kPathTooLong when there is no socket
// folder, or kIoError when it cannot be made.
bool EnsureRunFolder();

// The socket path of the calling process's own server: SocketFolder()/"<pid>.sock".
std::filesystem::path OwnSocketPath();

// --- Protocol, shared with the server -------------------------------------------------------------

enum class Kind : std::uint16_t { kFind = 1, kSend = 2, kReply = 0x8000 };
inline constexpr std::uint32_t kFlagPost = 0x1;

enum class ReplyStatus : std::uint32_t { kHandled = 0, kNoWindow = 1, kBadRequest = 2 };

struct Frame {
    Kind kind = Kind::kReply;
    std::uint32_t window = 0;
    std::uint32_t flags = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    ReplyStatus status = ReplyStatus::kHandled;
    std::string text;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The frame's wire form, length prefix included.
std::string EncodeFrame(const Frame& frame);

enum class Decode { kOk, kNeedMore, kBad };
// Reads one frame from the start of `bytes`. kOk: *frame set and *consumed the bytes it took. kNeedMore:
// the bytes end before the frame does. kBad: another version, an unknown kind, a frame above
// kMaxFrameBytes or a length that disagrees with the text; the connection should be dropped.
Decode DecodeFrame(const char* bytes, std::size_t size, Frame* frame, std::size_t* consumed);

// The server of this process hands requests to its own windows through this function, because a
// process cannot answer its own socket while it waits for the answer. Set by the server while it runs
// (an empty function removes it); without one, the calls above pass over the process's own socket.
// The server answers on its windows' thread; a call from another thread waits for that thread, so a
// thread the windows' thread itself waits for must not message this process's windows.
using LocalHandler = std::function<Frame(const Frame& request)>;
void SetLocalHandler(LocalHandler handler);

}  // namespace winmsg
