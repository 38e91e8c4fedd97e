// Thread identity and interlocked operations of the Windows API.
#pragma once

#include "platform/types.h"

// The calling thread's id: unique among the threads alive in the process, never 0.
DWORD GetCurrentThreadId();

// Atomic exchanges (full barriers); each answers the previous value.
LONG InterlockedExchange(LONG volatile* target, LONG value);
PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value);
