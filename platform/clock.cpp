/*
 * Serves the tick count and the performance counter through replaceable function pointers, both
 * reading CLOCK_MONOTONIC by default. The two sources and the frequency are separate atomics, so
 * each is swapped on its own and takes effect at the next call.
 */
#include "platform/clock.h"

#include <atomic>
#include <ctime>

namespace {
constexpr LONGLONG kNanosecondsPerSecond = 1000000000;

LONGLONG monotonicNanoseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (LONGLONG)t.tv_sec * kNanosecondsPerSecond + t.tv_nsec;
}

// The cast keeps the low 32 bits, which makes the count wrap: 4294967296 milliseconds read as 0.
DWORD monotonicTicks() { return (DWORD)(monotonicNanoseconds() / 1000000); }

std::atomic<DWORD (*)()> g_tickSource{monotonicTicks};
std::atomic<LONGLONG (*)()> g_counterSource{monotonicNanoseconds};
std::atomic<LONGLONG> g_counterFrequency{kNanosecondsPerSecond};
}  // namespace

namespace platform {
void setTickCountSource(DWORD (*source)()) { g_tickSource.store(source ? source : monotonicTicks); }
void setPerformanceCounterSource(LONGLONG frequency, LONGLONG (*source)()) {
  g_counterFrequency.store(frequency);
  g_counterSource.store(source ? source : monotonicNanoseconds);
}
void resetClocks() {
  setTickCountSource(nullptr);
  setPerformanceCounterSource(kNanosecondsPerSecond, nullptr);
}
}  // namespace platform

DWORD GetTickCount() { return g_tickSource.load()(); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  LONGLONG f = g_counterFrequency.load();
  if (frequency) frequency->QuadPart = f;
  return f != 0 && frequency;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  // The frequency alone decides whether a counter exists; at 0 the source is not called and *count
  // stays as it was.
  if (!count || g_counterFrequency.load() == 0) return FALSE;
  count->QuadPart = g_counterSource.load()();
  return TRUE;
}
