#include "common/NumberText.h"

#include <cmath>

namespace {

// Each character contributes (c - '0') times its power of ten; a leading "-" negates the rest.
double ParseWhole(const CString& text) {
    if (!text.IsEmpty() && text[0] == u'-') return -ParseWhole(text.Mid(1));
    const int n = text.GetLength();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += (static_cast<int>(text[i]) - u'0') * std::pow(10.0, n - i - 1);
    return sum;
}

}  // namespace

double ParseNumberText(const CString& text) {
    const int point = text.Find(u'.');
    if (point < 0) return ParseWhole(text);
    const double whole = ParseWhole(text.Left(point));
    const CString fractionText = text.Mid(point + 1);
    const double fraction = ParseWhole(fractionText) / std::pow(10.0, fractionText.GetLength());
    // The sign is the text's, so "-0.5" keeps its minus although its whole part reads as 0.
    return (!text.IsEmpty() && text[0] == u'-') ? whole - fraction : whole + fraction;
}

bool IsValidNumberText(const CString& text, bool allowPoint) {
    bool seenPoint = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') continue;
        if (c == u'-' && i == 0) continue;
        if (c == u'.' && allowPoint && !seenPoint) {
            seenPoint = true;
            continue;
        }
        return false;
    }
    return true;
}
