#include "kernel/timer.h"

#include "platform/clock.h"

namespace {
// On GetTickCount: a reading holds a tick count in its low 32 bits.
DWORD tickElapsed(LONGLONG* reading) { return GetTickCount() - (DWORD)*reading; }
DWORD tickRestart(LONGLONG* reading) {
  DWORD now = GetTickCount();
  DWORD elapsed = now - (DWORD)*reading;
  *reading = now;
  return elapsed;
}

DWORD tickRaw(const QVTIMERSTATE*, LONGLONG* r) { return tickElapsed(r); }
DWORD tickMicro(const QVTIMERSTATE*, LONGLONG* r) { return tickElapsed(r) * 1000u; }
DWORD tickMilli(const QVTIMERSTATE*, LONGLONG* r) { return tickElapsed(r); }
DWORD tickRestartRaw(const QVTIMERSTATE*, LONGLONG* r) { return tickRestart(r); }
DWORD tickMicroRestart(const QVTIMERSTATE*, LONGLONG* r) { return tickRestart(r) * 1000u; }
DWORD tickMilliRestart(const QVTIMERSTATE*, LONGLONG* r) { return tickRestart(r); }

const QVTIMERFUNCTION kTickFunctions[6] = {tickRaw,        tickMicro,        tickMilli,
                                           tickRestartRaw, tickMicroRestart, tickMilliRestart};

// On the performance counter: a reading holds a counter value.
LONGLONG counterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// The truncated microseconds of the ticks, rescaled when the counter's rate is not a whole
// number of ticks per microsecond: times 1000000 / rescale count, rounded as MulDiv rounds.
// The count is unsigned: MulDiv's signed count would turn every reading from 2^31 raw
// microseconds on (about half an hour at 3.58 MHz) negative, long before the 32-bit wrap.
DWORD microseconds(const QVTIMERSTATE* s, LONGLONG elapsedTicks) {
  DWORD us = (DWORD)(elapsedTicks / (LONGLONG)s->ticksPerMicrosecond);
  if (s->rescaleCount) us = (DWORD)(((ULONGLONG)us * 1000000u + s->rescaleCount / 2) / s->rescaleCount);
  return us;
}
DWORD milliseconds(const QVTIMERSTATE* s, LONGLONG elapsedTicks) {
  return (DWORD)(elapsedTicks / (LONGLONG)s->ticksPerMillisecond);
}

// now - reading with the wrap of the counter's 64 bits: a reading is the caller's value
// and may lie anywhere in the range.
LONGLONG counterSince(LONGLONG now, LONGLONG reading) { return (LONGLONG)((ULONGLONG)now - (ULONGLONG)reading); }

LONGLONG counterRestart(LONGLONG* reading) {
  LONGLONG now = counterNow();
  LONGLONG elapsed = counterSince(now, *reading);
  *reading = now;
  return elapsed;
}

DWORD counterRaw(const QVTIMERSTATE*, LONGLONG* r) { return (DWORD)counterSince(counterNow(), *r); }
DWORD counterMicro(const QVTIMERSTATE* s, LONGLONG* r) { return microseconds(s, counterSince(counterNow(), *r)); }
DWORD counterMilli(const QVTIMERSTATE* s, LONGLONG* r) { return milliseconds(s, counterSince(counterNow(), *r)); }
DWORD counterRestartRaw(const QVTIMERSTATE*, LONGLONG* r) { return (DWORD)counterRestart(r); }
DWORD counterMicroRestart(const QVTIMERSTATE* s, LONGLONG* r) { return microseconds(s, counterRestart(r)); }
DWORD counterMilliRestart(const QVTIMERSTATE* s, LONGLONG* r) { return milliseconds(s, counterRestart(r)); }

const QVTIMERFUNCTION kCounterFunctions[6] = {counterRaw,        counterMicro,        counterMilli,
                                              counterRestartRaw, counterMicroRestart, counterMilliRestart};

// Constant-initialised, so that it is ready before any other static initialiser runs.
// No lock: only the kernel's start-up switches it, before other threads use the timers;
// afterwards every function only reads it (and writes the caller's reading).
QVTIMERSTATE g_qvTimer = {0, 1, 0, 0, 0, 0, kTickFunctions};

DWORD run(int slot, LONGLONG* reading) { return reading ? g_qvTimer.functions[slot](&g_qvTimer, reading) : 0; }

DWORD frequencyLowPart() {
  LARGE_INTEGER f;
  return QueryPerformanceFrequency(&f) ? f.u.LowPart : 0;
}
}  // namespace

QVTIMERSTATE QvTimer_LoadState() {
  QVTIMERSTATE s = {};
  s.ticksPerMillisecond = 1;
  s.functions = kTickFunctions;
  return s;
}

void QvTimer_Switch(QVTIMERSTATE* s, DWORD flag) {
  if (!flag || s->initialised) return;
  DWORD frequency = frequencyLowPart();
  if (frequency) {
    s->initialised = 1;
    s->ticksPerMillisecond = frequency / 1000 ? frequency / 1000 : 1;
    s->ticksPerMicrosecond = frequency / 1000000 ? frequency / 1000000 : 1;
    s->rescaleCount = frequency / s->ticksPerMicrosecond;
    if (s->rescaleCount == 1000000) s->rescaleCount = 0;
    s->functions = kCounterFunctions;
  }
  s->functions[3](s, &s->base);
}

QVTIMERSTATE QvTimer_ProcessState() { return g_qvTimer; }

DWORD QvGetMillisec() { return run(2, &g_qvTimer.base); }
DWORD QvGetMicrosec() { return run(1, &g_qvTimer.base); }
DWORD QvGetMillisecEx(LONGLONG* reading) { return run(2, reading); }
DWORD QvGetMicrosecEx(LONGLONG* reading) { return run(1, reading); }
DWORD QvDeltaMillisecEx(LONGLONG* reading) { return run(5, reading); }
DWORD QvDeltaMicrosecEx(LONGLONG* reading) { return run(4, reading); }

HRESULT QvTimer_EarlyInitialize() {
  QvTimer_Switch(&g_qvTimer, 4);
  return S_OK;
}
HRESULT QvTimer_EarlyInitializeStub() { return S_OK; }
HRESULT QvTimer_LateInitialize() {
  g_qvTimer.lateInitialised = 1;
  return S_OK;
}

DWORD QvTimer_QueryFrequency(DWORD* frequency) {
  DWORD f = frequencyLowPart();
  if (frequency) *frequency = f;
  return f;
}

DWORD QvTimer_GetFrequency() { return frequencyLowPart(); }
