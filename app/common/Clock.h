// The program's one reading of the wall clock, so that views that depend on "today" (this week's
// coursework, overdue due dates) can be tested on any day.
#pragma once

#include <optional>

// The current local date and time as an automation date: datetime::Now(), or the moment a test fixed.
double ClockNow();
// The whole-day part of ClockNow(): today at 00:00.
double ClockToday();

// Fixes the clock at `now` (an automation date); std::nullopt gives the wall clock back.
void SetClockForTesting(std::optional<double> now);
