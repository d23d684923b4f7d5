// Numbers as the numeric edits type, read and show them. No widgets here.
#pragma once

#include "CString.h"

// What an empty numeric field reads as.
inline constexpr double kNoNumber = -999.0;
inline constexpr int kNoWholeNumber = -999;

// Reads a number the way the numeric edits type it: digits, an optional leading "-" and at most one
// ".". A text without "." is a whole number; with one, the part before it plus the digits after it as
// a fraction, negative when the text begins with "-" ("-0.5" is -0.5, "3." is 3). Any other
// character counts as its code minus the code of "0", as the typing rules never let one in. An empty
// text reads as 0 (callers that must tell "empty" apart check first).
double ParseNumberText(const CString& text);

// Whether `text` is a number the numeric edits accept: every character a digit, a "-" at the first
// position only, and (when `allowPoint`) a "." at most once. The empty text is valid.
bool IsValidNumberText(const CString& text, bool allowPoint);
