#include "grades/GradeFormat.h"

#include <cmath>
#include <string>

#include <fmt/printf.h>

CString FormatNumber(double value) {
    if (value == 0.0) return CString(u"0");
    // "%.0f" rather than an int conversion: a whole value beyond the range of int must not overflow.
    if (value == std::trunc(value)) return CString(fmt::sprintf("%.0f", value));

    std::string text = fmt::sprintf("%f", value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    // A value too close to a whole number for six decimals leaves "2." behind: drop the point as well.
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return CString(text);
}

CString FormatGradePercent(double fraction) {
    // Hundredths of a percent. A product within rounding distance of a whole hundredth is that
    // hundredth: 0.57 * 10000 is 5699.999..., and cutting it would show 56.99 for 57 of 100 points.
    double hundredths = fraction * 10000.0;
    const double nearest = std::round(hundredths);
    if (std::fabs(hundredths - nearest) < 1e-6) hundredths = nearest;
    return FormatNumber(std::floor(hundredths) * 0.01);
}
