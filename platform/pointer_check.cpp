#include "platform/pointer_check.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Pages probed by one call (the system's limit of vectors per call).
const int kBatch = 1024;
}  // namespace

BOOL IsBadReadPtr(LPCVOID p, UINT_PTR bytes) {
  if (bytes == 0) return FALSE;
  if (!p) return TRUE;
  const UINT_PTR start = (UINT_PTR)p, last = start + (bytes - 1);
  if (last < start) return TRUE;  // runs past the end of the address space
  // Readability belongs to whole pages, so one byte of each page the range touches
  // tells. Reading through the kernel reports an unreadable page as a short read or
  // EFAULT instead of a fault.
  const UINT_PTR pageSize = (UINT_PTR)sysconf(_SC_PAGESIZE), pageMask = ~(pageSize - 1);
  const UINT_PTR lastPage = last & pageMask;
  UINT_PTR next = start;
  char sink[kBatch];
  for (;;) {
    struct iovec remote[kBatch];
    int n = 0;
    bool end = false;
    while (n < kBatch && !end) {
      remote[n++] = {(void*)next, 1};
      end = (next & pageMask) == lastPage;
      next = (next & pageMask) + pageSize;  // the start of the following page
    }
    struct iovec local = {sink, (size_t)n};
    const ssize_t got = process_vm_readv(getpid(), &local, 1, remote, n, 0);
    if (got < 0) return errno == EFAULT ? TRUE : FALSE;  // a refused call cannot judge: readable
    if (got != n) return TRUE;
    if (end) return FALSE;
  }
}
