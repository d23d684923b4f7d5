// Where the package is installed, where the database volume lives and which program version this is.
// The paths come from the registry key "Software\Termwise" under HKEY_CURRENT_USER, written by the
// package installer and only read here.
#pragma once

#include <cstdint>

#include "CString.h"

// GetInstallationPath is exported under its plain name so that a loader can find it with
// dlsym(library, "GetInstallationPath"); C language linkage gives that name without any alias tricks.
// Returning a class from such a function is valid C++ and, on this platform's C++ ABI, is called exactly
// like a C++-linkage function; only C callers could not use it, and there are none. Clang warns about
// it anyway, so the warning is silenced for this one declaration.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
// The installation folder ("InstallPath"), without a trailing separator. Read from the registry until
// found, then served from a process-wide cache; empty (and looked up again next call) while the key or
// value is missing or the registry cannot be read. Thread-safe.
extern "C" CString GetInstallationPath();
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// The database volume file ("DatabasePath"), read anew on every call so a changed value takes effect at
// the next mount; empty when the key or value is missing (all tables then live in the object store). A
// relative value is taken relative to the device root.
CString GetDatabasePath();

// The program version, 1.95.
double GetProgramVersion();

// Entry points for a desktop companion, in the remote-invocation form of device functions. Both ignore
// their input and the stream. On success they return 0 and hand over a buffer allocated here, which the
// caller releases with FreeDeviceBuffer; on failure they return a nonzero error code (E_INVALIDARG,
// 0x80070057, when outSize or out is null; E_OUTOFMEMORY, 0x8007000E, when allocation fails) and set
// *outSize to 0 and *out to null where those pointers are given.
//
// GetDeviceDatabasePath: each UTF-16 unit of GetDatabasePath narrowed to its low 8 bits, then one zero
// byte; *outSize is the path length plus 1.
extern "C" std::int32_t GetDeviceDatabasePath(std::uint32_t inSize, const std::uint8_t* in,
                                              std::uint32_t* outSize, std::uint8_t** out, void* stream);
// GetDeviceProgramVersion: the 8 bytes of GetProgramVersion's double, little-endian; *outSize is 8.
extern "C" std::int32_t GetDeviceProgramVersion(std::uint32_t inSize, const std::uint8_t* in,
                                                std::uint32_t* outSize, std::uint8_t** out, void* stream);
// Releases a buffer handed out by a device entry point; null is ignored.
extern "C" void FreeDeviceBuffer(std::uint8_t* buffer);
