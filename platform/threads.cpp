/*
 * Gives the calling thread's kernel id, fetched once and then kept per thread, and swaps values in
 * memory with sequentially consistent atomics.
 */
#include "platform/threads.h"

#include <sys/syscall.h>
#include <unistd.h>

DWORD GetCurrentThreadId() {
  thread_local DWORD id = (DWORD)syscall(SYS_gettid);
  return id;
}

LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
