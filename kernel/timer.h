// Millisecond and microsecond clocks and stopwatches.
//
// Every reading goes through one process-wide table of timer functions: over
// GetTickCount until kernel start-up switches it (QvTimer_EarlyInitialize) to the
// performance counter, when the machine has one. Callers keep their own 64-bit reading
// variables; readings taken before and after the switch are not comparable. Results are
// unsigned 32-bit counts and wrap. The switch happens during start-up, before other
// threads use the timers; afterwards the timers only read the shared state.
#pragma once

#include "platform/export.h"
#include "platform/hresult.h"
#include "platform/types.h"

// Since start-up (since the system started, before it).
QV_API DWORD QvGetMillisec();
QV_API DWORD QvGetMicrosec();
// Since the reading.
QV_API DWORD QvGetMillisecEx(LONGLONG* reading);
QV_API DWORD QvGetMicrosecEx(LONGLONG* reading);
// Since the reading, and the reading becomes now (how a reading is started).
QV_API DWORD QvDeltaMillisecEx(LONGLONG* reading);
QV_API DWORD QvDeltaMicrosecEx(LONGLONG* reading);
// Start-up steps: the switch to the performance counter; one that does nothing; the
// late step, which only records that it ran.
QV_API HRESULT QvTimer_EarlyInitialize();
QV_API HRESULT QvTimer_EarlyInitializeStub();
QV_API HRESULT QvTimer_LateInitialize();
// The performance counter's frequency, low 32 bits (0 without a counter); the first
// also stores it in *frequency.
QV_API DWORD QvTimer_QueryFrequency(DWORD* frequency);
QV_API DWORD QvTimer_GetFrequency();

// The timer state behind the exported functions (not exported; tests run it on their own
// state and clocks).
struct QVTIMERSTATE;
typedef DWORD (*QVTIMERFUNCTION)(const QVTIMERSTATE* state, LONGLONG* reading);

struct QVTIMERSTATE {
  DWORD rescaleCount;         // frequency / ticks per microsecond, 0 when that is 1000000
  DWORD ticksPerMillisecond;  // 1 on the tick count
  DWORD ticksPerMicrosecond;  // 0 on the tick count
  DWORD initialised;          // 1 once the performance counter is in use
  LONGLONG base;              // the reading taken at start-up
  DWORD lateInitialised;
  // 0 raw elapsed, 1 microseconds, 2 milliseconds, 3 restart (raw), 4 microseconds and
  // restart, 5 milliseconds and restart.
  const QVTIMERFUNCTION* functions;
};

// The state at load: on GetTickCount.
QVTIMERSTATE QvTimer_LoadState();
// A copy of the process's own state (what start-up has switched).
QVTIMERSTATE QvTimer_ProcessState();
// The switch: with a non-zero flag and not yet switched, moves to the performance counter
// when there is one; either way restarts the base.
void QvTimer_Switch(QVTIMERSTATE* state, DWORD flag);
