/*
 * Chooses a first window scale from the screen height, and keeps that scale and the last window
 * rectangle as values under one registry key. Everything read back is checked against fixed
 * bounds, and one bad value makes the whole result empty, so the caller falls back on its own
 * default. The scale travels as text through FormatWindowScale in both directions, the rectangle
 * as four numbers.
 */
#include "shell/WindowPlacement.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "Registry.h"

namespace {

constexpr char16_t kKey[] = u"Software\\Termwise\\Window";
constexpr double kLargestScale = 8.0;
constexpr int kSmallestSide = 100;
constexpr int kLargestSide = 20000;
constexpr int kFarthest = 100000;
// Room for the title bar and frame a window manager adds around the window.
constexpr int kDecoration = 40;

// Doubling a half step gives a whole number: 1.5 becomes 3 and passes, 1.25 becomes 2.5 and is
// refused.
bool IsHalfStep(double scale) {
    return scale >= 1.0 && scale <= kLargestScale && std::floor(scale * 2.0) == scale * 2.0;
}

bool ReadInt(const registry::Key& key, const char16_t* name, int least, int most, int* value) {
    std::uint32_t stored = 0;
    if (!registry::ReadNumber(key, name, &stored)) return false;
    // Turns the stored dword back into a signed number, so 0xFFFFFB50 reads as -1200.
    const auto signedValue = static_cast<std::int32_t>(stored);
    if (signedValue < least || signedValue > most) return false;
    *value = signedValue;
    return true;
}

}  // namespace

double ChooseWindowScale(int availableHeight) {
    // For 1080 pixels the room is 770: scale 2 needs 640 and fits, 2.5 needs 800 and does not, so
    // the result is 2.
    const double room = availableHeight * 0.75 - kDecoration;
    double scale = 1.0;
    while (scale + 0.5 <= kLargestScale && kHandheldHeight * (scale + 0.5) <= room) scale += 0.5;
    return scale;
}

CString FormatWindowScale(double scale) {
    const int halves = static_cast<int>(std::lround(scale * 2.0));
    std::string text = std::to_string(halves / 2);
    if (halves % 2 != 0) text += ".5";
    return CString::FromUtf8(text);
}

std::optional<double> LoadWindowScale() {
    registry::Key key;
    CString text;
    if (!registry::OpenKey(registry::Hive::kCurrentUser, kKey, &key) ||
        !registry::ReadString(key, u"Scale", &text))
        return std::nullopt;
    // Compares the text with the exact spelling of each scale from 1 to 8 instead of parsing it,
    // so "2.50" is not taken for 2.5.
    for (int halves = 2; halves <= kLargestScale * 2; ++halves) {
        const double scale = halves / 2.0;
        if (IsHalfStep(scale) && FormatWindowScale(scale) == text) return scale;
    }
    return std::nullopt;
}

BOOL SaveWindowScale(double scale) {
    registry::Key key;
    // The scale is checked first, so a refused one does not even create the key.
    if (!IsHalfStep(scale) || !registry::CreateKey(registry::Hive::kCurrentUser, kKey, &key)) return FALSE;
    return registry::WriteString(key, u"Scale", FormatWindowScale(scale)) ? TRUE : FALSE;
}

std::optional<WindowPlacement> LoadWindowPlacement() {
    registry::Key key;
    if (!registry::OpenKey(registry::Hive::kCurrentUser, kKey, &key)) return std::nullopt;
    WindowPlacement placement;
    if (!ReadInt(key, u"Left", -kFarthest, kFarthest, &placement.left) ||
        !ReadInt(key, u"Top", -kFarthest, kFarthest, &placement.top) ||
        !ReadInt(key, u"Width", kSmallestSide, kLargestSide, &placement.width) ||
        !ReadInt(key, u"Height", kSmallestSide, kLargestSide, &placement.height))
        return std::nullopt;
    return placement;
}

BOOL SaveWindowPlacement(const WindowPlacement& placement) {
    registry::Key key;
    if (!registry::CreateKey(registry::Hive::kCurrentUser, kKey, &key)) return FALSE;
    const auto word = [](int value) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(value)); };
    const bool written = registry::WriteNumber(key, u"Left", word(placement.left)) &&
                         registry::WriteNumber(key, u"Top", word(placement.top)) &&
                         registry::WriteNumber(key, u"Width", word(placement.width)) &&
                         registry::WriteNumber(key, u"Height", word(placement.height));
    return written ? TRUE : FALSE;
}
