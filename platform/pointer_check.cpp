#include "platform/pointer_check.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

BOOL IsBadReadPtr(LPCVOID p, UINT_PTR bytes) {
  if (bytes == 0) return FALSE;
  if (!p) return TRUE;
  // Reading through the kernel reports an unreadable range as EFAULT instead of a fault.
  char chunk[256];
  const char* at = static_cast<const char*>(p);
  while (bytes) {
    size_t n = bytes < sizeof(chunk) ? (size_t)bytes : sizeof(chunk);
    struct iovec local = {chunk, n}, remote = {const_cast<char*>(at), n};
    ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (got < 0) return errno == EFAULT ? TRUE : FALSE;  // a refused call cannot judge: readable
    if ((size_t)got != n) return TRUE;
    at += n;
    bytes -= n;
  }
  return FALSE;
}
