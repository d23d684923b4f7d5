// The wire form of window-message frames.
#include <cstring>

#include "WindowMessages.h"

namespace winmsg {

namespace {

// Version, kind, window, flags, message, wParam, lParam, status and the text length.
constexpr std::size_t kFixedBytes = 2 + 2 + 4 + 4 + 4 + 8 + 8 + 4 + 4;

// Writes the low byte first whatever the host's byte order. A signed value widens with its sign
// and only its own bytes go out: -5 as a 64-bit value becomes FB and seven FF.
template <typename T>
void Put(std::string* out, T value) {
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out->push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Each byte passes through unsigned char first; a plain char of 0x80 or above could be negative
// and would set all the higher bits.
template <typename T>
T Get(const char* bytes) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return static_cast<T>(bits);
}

bool KnownKind(std::uint16_t kind) {
    return kind == static_cast<std::uint16_t>(Kind::kFind) ||
           kind == static_cast<std::uint16_t>(Kind::kSend) ||
           kind == static_cast<std::uint16_t>(Kind::kReply);
}

}  // namespace

std::string EncodeFrame(const Frame& frame) {
    std::string out;
    out.reserve(4 + kFixedBytes + frame.text.size());
    // Counts what follows the prefix, not the prefix itself: for the text "Help" it is 40 + 4 =
    // 44, and the whole frame takes 48 bytes.
    Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kFixedBytes + frame.text.size()));
    Put<std::uint16_t>(&out, kProtocolVersion);
    Put<std::uint16_t>(&out, static_cast<std::uint16_t>(frame.kind));
    Put<std::uint32_t>(&out, frame.window);
    Put<std::uint32_t>(&out, frame.flags);
    Put<std::uint32_t>(&out, frame.message);
    Put<std::uint64_t>(&out, frame.wParam);
    Put<std::int64_t>(&out, frame.lParam);
    Put<std::uint32_t>(&out, static_cast<std::uint32_t>(frame.status));
    Put<std::uint32_t>(&out, static_cast<std::uint32_t>(frame.text.size()));
    out += frame.text;
    return out;
}

Decode DecodeFrame(const char* bytes, std::size_t size, Frame* frame, std::size_t* consumed) {
    if (size < 4) return Decode::kNeedMore;
    const auto length = Get<std::uint32_t>(bytes);
    // Checked before waiting for the rest, so a huge length is refused at once.
    if (length < kFixedBytes || length > kMaxFrameBytes) return Decode::kBad;
    if (size < 4 + kFixedBytes) return Decode::kNeedMore;
    const char* p = bytes + 4;
    const auto version = Get<std::uint16_t>(p);
    const auto kind = Get<std::uint16_t>(p + 2);
    const auto textLength = Get<std::uint32_t>(p + kFixedBytes - 4);
    // Judged on the fixed part alone, so a bad frame is refused without waiting for its text.
    if (version != kProtocolVersion || !KnownKind(kind)) return Decode::kBad;
    if (textLength != length - kFixedBytes) return Decode::kBad;
    if (size < 4 + length) return Decode::kNeedMore;

    // Filled aside, so *frame stays as it was unless the result is kOk. Offsets count from p:
    // window 4, flags 8, message 12, wParam 16, lParam 24, status 32, text length 36, text 40.
    Frame out;
    out.kind = static_cast<Kind>(kind);
    out.window = Get<std::uint32_t>(p + 4);
    out.flags = Get<std::uint32_t>(p + 8);
    out.message = Get<std::uint32_t>(p + 12);
    out.wParam = Get<std::uint64_t>(p + 16);
    out.lParam = Get<std::int64_t>(p + 24);
    out.status = static_cast<ReplyStatus>(Get<std::uint32_t>(p + 32));
    out.text.assign(p + kFixedBytes, textLength);
    *frame = std::move(out);
    *consumed = 4 + length;
    return Decode::kOk;
}

}  // namespace winmsg
