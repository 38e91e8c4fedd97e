// Windows critical sections: re-entrant locks over POSIX recursive mutexes.
#pragma once

#include <pthread.h>

#include "platform/types.h"

typedef struct _CRITICAL_SECTION {
  pthread_mutex_t mutex;
  LONG RecursionCount;  // the owner's nesting depth
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
