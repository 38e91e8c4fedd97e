// Timers on clocks the tests drive (no test waits for real time).
#include "kernel/timer.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace {
DWORD g_ticks = 0;
LONGLONG g_counter = 0;
DWORD fakeTicks() { return g_ticks; }
LONGLONG fakeCounter() { return g_counter; }

struct TimerTest : ::testing::Test {
  void SetUp() override {
    g_ticks = 0;
    g_counter = 0;
    platform::setTickCountSource(fakeTicks);
  }
  void TearDown() override { platform::resetClocks(); }
  static void counterAt(LONGLONG frequency) { platform::setPerformanceCounterSource(frequency, fakeCounter); }
};

DWORD slot(const QVTIMERSTATE& s, int i, LONGLONG* reading) { return s.functions[i](&s, reading); }
}  // namespace

TEST_F(TimerTest, TickCountBeforeTheSwitch) {
  QVTIMERSTATE s = QvTimer_LoadState();
  EXPECT_EQ(s.ticksPerMillisecond, 1u);
  EXPECT_EQ(s.ticksPerMicrosecond, 0u);
  LONGLONG reading = 1234;
  g_ticks = 5000;
  EXPECT_EQ(slot(s, 2, &reading), 3766u);
  EXPECT_EQ(slot(s, 1, &reading), 1000u * slot(s, 2, &reading));  // microseconds are 1000 milliseconds
  EXPECT_EQ(slot(s, 0, &reading), 3766u);
  reading = 0xFFFFFFF0;  // the tick count wrapped since
  g_ticks = 0x10;
  EXPECT_EQ(slot(s, 2, &reading), 0x20u);
  EXPECT_EQ(slot(s, 3, &reading), 0x20u);  // restart answers the raw time and stores now
  EXPECT_EQ(reading, 0x10);
  g_ticks = 0x15;
  EXPECT_EQ(slot(s, 4, &reading), 5000u);
  EXPECT_EQ(slot(s, 5, &reading), 0u);  // the reading moved with the previous call
}

TEST_F(TimerTest, CounterRates) {
  struct Case {
    LONGLONG frequency;
    DWORD perMillisecond, perMicrosecond, rescale;
  } cases[] = {
      {10000000, 10000, 10, 0},
      {3579545, 3579, 3, 1193181},
      {1000000000, 1000000, 1000, 0},
      {999, 1, 1, 999},
  };
  for (const Case& c : cases) {
    counterAt(c.frequency);
    QVTIMERSTATE s = QvTimer_LoadState();
    QvTimer_Switch(&s, 4);
    EXPECT_EQ(s.initialised, 1u) << c.frequency;
    EXPECT_EQ(s.ticksPerMillisecond, c.perMillisecond) << c.frequency;
    EXPECT_EQ(s.ticksPerMicrosecond, c.perMicrosecond) << c.frequency;
    EXPECT_EQ(s.rescaleCount, c.rescale) << c.frequency;
  }
}

TEST_F(TimerTest, CounterReadings) {
  counterAt(3579545);
  g_counter = 1000;
  QVTIMERSTATE s = QvTimer_LoadState();
  QvTimer_Switch(&s, 4);
  EXPECT_EQ(s.base, 1000);  // restarted at the switch
  LONGLONG reading = 1000;
  g_counter = 1000 + 3579545;                 // one second
  EXPECT_EQ(slot(s, 1, &reading), 1000000u);  // 1193181 truncated microseconds, rescaled
  EXPECT_EQ(slot(s, 2, &reading), 1000u);
  EXPECT_EQ(slot(s, 0, &reading), 3579545u);
  EXPECT_EQ(slot(s, 4, &reading), 1000000u);
  EXPECT_EQ(reading, 1000 + 3579545);
  EXPECT_EQ(slot(s, 5, &reading), 0u);

  counterAt(10000000);
  QVTIMERSTATE t = QvTimer_LoadState();
  QvTimer_Switch(&t, 4);
  reading = g_counter;
  g_counter += 123456789;
  EXPECT_EQ(slot(t, 1, &reading), 12345678u);  // no rescaling at 10 MHz
  EXPECT_EQ(slot(t, 2, &reading), 12345u);
}

// At 3.58 MHz the truncated microseconds are rescaled by 1000000 / 1193181: readings of
// half an hour and more (2^31 raw microseconds on) count on as well, up to the 32-bit wrap.
TEST_F(TimerTest, RescaledMicrosecondsOverLongReadings) {
  counterAt(3579545);
  QVTIMERSTATE s = QvTimer_LoadState();
  QvTimer_Switch(&s, 4);
  struct Case {
    LONGLONG rawMicroseconds;
    DWORD expected;  // raw x 1000000 / 1193181, rounded
  } cases[] = {
      {1193181, 1000000},          {2147483647, 1799797053},    {2147483648ll, 1799797053},
      {3000000000ll, 2514287438u}, {4294967295ll, 3599594106u},
  };
  for (const Case& c : cases) {
    LONGLONG reading = 0;
    g_counter = 3 * c.rawMicroseconds + 2;  // 3 ticks a microsecond, the rest truncated
    EXPECT_EQ(slot(s, 1, &reading), c.expected) << c.rawMicroseconds;
    EXPECT_EQ(slot(s, 4, &reading), c.expected) << c.rawMicroseconds;
  }
}

TEST_F(TimerTest, SwitchHappensOnce) {
  counterAt(10000000);
  QVTIMERSTATE s = QvTimer_LoadState();
  QvTimer_Switch(&s, 0);  // a zero flag does nothing
  EXPECT_EQ(s.initialised, 0u);
  QvTimer_Switch(&s, 4);
  counterAt(3579545);
  g_counter = 777;
  QvTimer_Switch(&s, 4);  // a second switch changes nothing
  EXPECT_EQ(s.ticksPerMicrosecond, 10u);
  EXPECT_EQ(s.rescaleCount, 0u);
  EXPECT_EQ(s.base, 0);
}

TEST_F(TimerTest, WithoutACounterTheTableStaysOnTicks) {
  counterAt(0);
  g_ticks = 4242;
  QVTIMERSTATE s = QvTimer_LoadState();
  QvTimer_Switch(&s, 4);
  EXPECT_EQ(s.initialised, 0u);
  EXPECT_EQ(s.base, 4242);  // the tick count at start-up
  g_ticks = 4300;
  EXPECT_EQ(slot(s, 2, &s.base), 58u);
  EXPECT_EQ(QvTimer_GetFrequency(), 0u);
  DWORD f = 9;
  EXPECT_EQ(QvTimer_QueryFrequency(&f), 0u);
  EXPECT_EQ(f, 0u);
}

// The process-wide timers: the only test that switches them.
TEST_F(TimerTest, ProcessTimersSwitchAtStartUp) {
  g_ticks = 5000;
  EXPECT_EQ(QvGetMillisec(), 5000u);  // since system start before start-up
  EXPECT_EQ(QvGetMicrosec(), 5000000u);
  counterAt(1000000000);
  g_counter = 1000000000;
  ASSERT_EQ(QvTimer_EarlyInitialize(), S_OK);
  g_counter += 2500000000ll;
  EXPECT_EQ(QvGetMillisec(), 2500u);
  EXPECT_EQ(QvGetMicrosec(), 2500000u);
  LONGLONG reading = 0;
  QvDeltaMillisecEx(&reading);  // starts the reading
  EXPECT_EQ(reading, g_counter);
  g_counter += 7000;
  EXPECT_EQ(QvGetMicrosecEx(&reading), 7u);
  EXPECT_EQ(QvDeltaMicrosecEx(&reading), 7u);
  EXPECT_EQ(QvDeltaMillisecEx(&reading), 0u);
  EXPECT_EQ(QvGetMillisecEx(nullptr), 0u);
  EXPECT_EQ(QvTimer_EarlyInitializeStub(), S_OK);
  EXPECT_EQ(QvTimer_LateInitialize(), S_OK);
  DWORD f = 0;
  EXPECT_EQ(QvTimer_QueryFrequency(&f), 1000000000u);
  EXPECT_EQ(f, 1000000000u);
  EXPECT_EQ(QvTimer_GetFrequency(), 1000000000u);

  // After start-up the host's threads read the timers at once: each gets the time since
  // start-up and moves only its own reading.
  g_counter += 4000000;  // 4 ms after the reading above
  constexpr int kThreads = 4;
  DWORD sinceStartUp[kThreads] = {}, sinceReading[kThreads] = {};
  LONGLONG readings[kThreads] = {};
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t)
    readers.emplace_back([&, t] {
      readings[t] = reading;
      sinceStartUp[t] = QvGetMicrosec();
      sinceReading[t] = QvDeltaMillisecEx(&readings[t]);
    });
  for (std::thread& t : readers) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(sinceStartUp[t], 2504007u) << t;
    EXPECT_EQ(sinceReading[t], 4u) << t;
    EXPECT_EQ(readings[t], g_counter) << t;
  }
  EXPECT_EQ(QvGetMillisec(), 2504u);  // the start-up base stayed where it was
}

// A reading is the caller's value: one from far in the past or the future gives the
// elapsed time with the wrap of the counter's 64 bits, whatever its value.
TEST_F(TimerTest, ReadingsAnywhereInTheRange) {
  counterAt(10000000);
  g_counter = 5;
  QVTIMERSTATE s = QvTimer_LoadState();
  QvTimer_Switch(&s, 4);
  const struct {
    LONGLONG reading;
    ULONGLONG elapsed;  // counter now (5) minus the reading, modulo 2^64
  } cases[] = {
      {LLONG_MIN, 0x8000000000000005ull}, {LLONG_MAX, 0x8000000000000006ull}, {-1, 6}, {6, ~0ull}, {5, 0},
  };
  for (const auto& c : cases) {
    LONGLONG reading = c.reading;
    EXPECT_EQ(slot(s, 0, &reading), (DWORD)c.elapsed) << c.reading;
    EXPECT_EQ(slot(s, 1, &reading), (DWORD)((LONGLONG)c.elapsed / 10)) << c.reading;
    EXPECT_EQ(slot(s, 2, &reading), (DWORD)((LONGLONG)c.elapsed / 10000)) << c.reading;
    EXPECT_EQ(slot(s, 4, &reading), (DWORD)((LONGLONG)c.elapsed / 10)) << c.reading;
    EXPECT_EQ(reading, 5);
  }
}
