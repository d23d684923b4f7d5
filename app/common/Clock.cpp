/*
 * Answers both readings from the fixed moment while one is set, otherwise from the system clock.
 */
#include "common/Clock.h"

#include "DateTime.h"

namespace {

std::optional<double> g_fixedNow;

}  // namespace

double ClockNow() {
    return g_fixedNow ? *g_fixedNow : datetime::Now();
}

double ClockToday() {
    return datetime::DatePart(ClockNow());
}

void SetClockForTesting(std::optional<double> now) {
    g_fixedNow = now;
}
