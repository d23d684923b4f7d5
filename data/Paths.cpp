/*
 * Looks up the two configured paths in the registry and packs the database path and program
 * version into byte buffers for callers outside the library. The installation path is kept once
 * found, while the database path is read each time. Both device entry points build their bytes
 * first and leave the pointer checks, allocation and error codes to HandOver.
 */
#include "Paths.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "DeviceRoot.h"
#include "Registry.h"

namespace {

constexpr std::int32_t kOk = 0;
// As a signed 32-bit number this is -2147024809, so failures are negative as well as nonzero.
constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);
constexpr std::int32_t kOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);

const char16_t kAppKey[] = u"Software\\Termwise";

CString ReadAppValue(const char16_t* name) {
    registry::Key key;
    CString value;
    if (registry::OpenKey(registry::Hive::kCurrentUser, kAppKey, &key))
        registry::ReadString(key, name, &value);
    return value;
}

// Checks the out-pointers and hands `size` bytes of `bytes` over in a new buffer.
std::int32_t HandOver(const void* bytes, std::size_t size, std::uint32_t* outSize, std::uint8_t** out) {
    // Clearing comes before the check, so when one pointer is null the other output still gets a
    // defined value.
    if (outSize) *outSize = 0;
    if (out) *out = nullptr;
    if (!outSize || !out) return kInvalidArgument;
    // FreeDeviceBuffer calls free, so the buffer must come from malloc. Both callers pass at least
    // one byte, so null here means that memory ran out.
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(size));
    if (!buffer) return kOutOfMemory;
    std::memcpy(buffer, bytes, size);
    *out = buffer;
    *outSize = static_cast<std::uint32_t>(size);
    return kOk;
}

}  // namespace

CString GetInstallationPath() {
    static std::mutex mutex;
    static CString cache;
    // The lock also covers the registry read and the copying of the result, so no caller sees the
    // cache half written.
    std::lock_guard<std::mutex> lock(mutex);
    if (cache.IsEmpty()) cache = ReadAppValue(u"InstallPath");
    return cache;
}

CString GetDatabasePath() {
    const CString value = ReadAppValue(u"DatabasePath");
    // A relative path names a file of the device root, never one of whatever folder the process
    // happened to start in.
    const std::filesystem::path path(value.ToUtf8());
    // The empty case must return first, since joining an empty path to the root would name the
    // root folder itself.
    if (value.IsEmpty() || path.is_absolute()) return value;
    return CString((device::Root() / path).string());
}

double GetProgramVersion() {
    return 1.95;
}

std::int32_t GetDeviceDatabasePath(std::uint32_t, const std::uint8_t*, std::uint32_t* outSize,
                                   std::uint8_t** out, void*) {
    const CString path = GetDatabasePath();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.GetLength()) + 1);
    for (char16_t c : path.str()) bytes += static_cast<char>(c & 0xFF);
    bytes += '\0';
    return HandOver(bytes.data(), bytes.size(), outSize, out);
}

std::int32_t GetDeviceProgramVersion(std::uint32_t, const std::uint8_t*, std::uint32_t* outSize,
                                     std::uint8_t** out, void*) {
    const auto bits = std::bit_cast<std::uint64_t>(GetProgramVersion());
    std::uint8_t bytes[8];
    // Shifting puts the lowest byte first whatever the byte order of the machine: 1.95 starts with
    // 0x33 and ends with 0x3F.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return HandOver(bytes, sizeof bytes, outSize, out);
}

void FreeDeviceBuffer(std::uint8_t* buffer) {
    std::free(buffer);
}
