// Texts of grades and numbers as every list, header and report shows them.
#pragma once

#include "CString.h"

// The shortest text of a number: "0" for zero (also -0.0), the whole number without a point when the
// value is whole ("12", also beyond the range of int), else six decimals without trailing zeros ("2.5",
// "86.66"). A value that is not whole but shows as whole at six decimals (2.0000001) gives the whole
// number ("2"), never a trailing point.
CString FormatNumber(double value);

// The percentage text of a grade fraction, without "%": the percentage cut (not rounded) to two
// decimals, 0.86666 -> "86.66". A fraction that is a whole hundredth of a percent up to rounding in its
// arithmetic (0.57 is stored as 0.56999...) counts as that hundredth ("57", not "56.99"). Callers show
// no percentage for a grade of -1.0 (no grade).
CString FormatGradePercent(double fraction);
