// Clocks of the Windows API over the monotonic clock.
//
// GetTickCount answers milliseconds since the system started (wrapping after about 49.7
// days); the performance counter counts nanoseconds (frequency 1000000000). Tests may
// replace both sources, and may withdraw the performance counter.
#pragma once

#include "platform/types.h"

DWORD GetTickCount();
// FALSE when the machine has no performance counter (*frequency is then 0).
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

namespace platform {
// Test seams. A null source restores the monotonic clock. A performance-counter
// frequency of 0 makes QueryPerformanceFrequency and QueryPerformanceCounter fail.
void setTickCountSource(DWORD (*source)());
void setPerformanceCounterSource(LONGLONG frequency, LONGLONG (*source)());
void resetClocks();
}  // namespace platform
