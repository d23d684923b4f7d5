// The handheld's fixed-width types. The system's C interfaces speak of short (16-bit), long (32-bit) and
// BOOL; on Linux long is 64-bit, so every such value is spelled with a fixed width here.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using CEOID = std::uint32_t;
using CEPROPID = std::uint32_t;  // identifier in the high word, type in the low word

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// "All bits set": no course chosen, no match of a lookup, no textbook.
inline constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

// A block of bytes handed across the data library's interface; the receiver owns `lpb` unless a
// function's contract says otherwise.
struct CEBLOB {
    DWORD dwCount = 0;
    BYTE* lpb = nullptr;
};
