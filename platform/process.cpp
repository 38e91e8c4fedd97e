#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/file_mapping.h"
#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

// The pidfd calls, through syscall: the C library's header of this release declares them
// without C linkage.
int pidfdOpen(pid_t pid) { return (int)syscall(SYS_pidfd_open, pid, 0u); }
int pidfdGetfd(int pidfd, int descriptor) { return (int)syscall(SYS_pidfd_getfd, pidfd, descriptor, 0u); }
bool pidfdAlive(int pidfd) { return syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0u) == 0; }

HANDLE const kCurrentProcess = (HANDLE)(LONG_PTR)-1;

struct Process : platform::KernelObject {
  pid_t pid;
  int pidfd;
  DWORD access;
  Process(pid_t p, int fd, DWORD a) : pid(p), pidfd(fd), access(a) {}
  ~Process() override { close(pidfd); }
};

// The process behind a handle, with the rights it may use; the pseudo-handle is this
// process with every right (pidfd -1: it cannot end while it runs this).
struct Target {
  pid_t pid = 0;
  int pidfd = -1;
  DWORD access = 0;
  std::shared_ptr<Process> hold;
};

bool targetOf(HANDLE handle, Target& t) {
  if (handle == kCurrentProcess) {
    t.pid = getpid();
    t.access = ~0u;
    return true;
  }
  t.hold = platform::handleObject<Process>(handle);
  if (!t.hold) return false;
  t.pid = t.hold->pid;
  t.pidfd = t.hold->pidfd;
  t.access = t.hold->access;
  return true;
}

// While the process still runs, its pid named it throughout the call that came before.
bool stillRunning(const Target& t) { return t.pidfd < 0 || pidfdAlive(t.pidfd); }

DWORD errorOfErrno(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case ESRCH:
    case EFAULT:
      return ERROR_PARTIAL_COPY;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

// The memory transfer of both directions: process_vm_readv or process_vm_writev until all
// bytes moved or the range ends in memory that cannot be reached.
BOOL transfer(HANDLE process, bool write, void* remote, void* local, SIZE_T size, SIZE_T* transferred) {
  if (transferred) *transferred = 0;
  Target t;
  if (!targetOf(process, t)) return FALSE;
  const DWORD needs = write ? PROCESS_VM_WRITE | PROCESS_VM_OPERATION : PROCESS_VM_READ;
  if ((t.access & needs) != needs) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!local && size) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  SIZE_T done = 0;
  DWORD error = ERROR_SUCCESS;
  while (done < size) {
    const size_t chunk = size - done < ((size_t)1 << 30) ? size - done : (size_t)1 << 30;
    struct iovec mine = {(char*)local + done, chunk}, theirs = {(char*)remote + done, chunk};
    const ssize_t n =
        write ? process_vm_writev(t.pid, &mine, 1, &theirs, 1, 0) : process_vm_readv(t.pid, &mine, 1, &theirs, 1, 0);
    if (n <= 0) {
      error = n < 0 ? errorOfErrno(errno) : ERROR_PARTIAL_COPY;
      break;
    }
    done += (SIZE_T)n;
  }
  if (error == ERROR_SUCCESS && !stillRunning(t)) error = ERROR_PARTIAL_COPY;
  if (transferred) *transferred = done;
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}

}  // namespace

DWORD GetCurrentProcessId() { return (DWORD)getpid(); }

HANDLE GetCurrentProcess() { return kCurrentProcess; }

HANDLE OpenProcess(DWORD desiredAccess, BOOL, DWORD processId) {
  if (processId == 0 || processId > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int pidfd = pidfdOpen((pid_t)processId);
  if (pidfd < 0) {
    SetLastError(errno == ESRCH ? ERROR_INVALID_PARAMETER : errorOfErrno(errno));
    return nullptr;
  }
  // The system's debugging rule decides, as it does for every later call: opening the
  // process's memory file is refused when this process may not debug it.
  if (desiredAccess & (PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_DUP_HANDLE)) {
    char path[32];
    std::snprintf(path, sizeof(path), "/proc/%u/mem", (unsigned)processId);
    const int mem = open(path, O_RDONLY | O_CLOEXEC);
    if (mem < 0 && (errno == EACCES || errno == EPERM)) {
      close(pidfd);
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    if (mem >= 0) close(mem);
  }
  // The pid still names the process of the pidfd, so the check was about that process.
  if (!pidfdAlive(pidfd) && errno == ESRCH) {
    close(pidfd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return platform::openHandle(std::make_shared<Process>((pid_t)processId, pidfd, desiredAccess));
}

BOOL ReadProcessMemory(HANDLE process, LPCVOID baseAddress, LPVOID buffer, SIZE_T size, SIZE_T* transferred) {
  return transfer(process, false, const_cast<void*>(baseAddress), buffer, size, transferred);
}

BOOL WriteProcessMemory(HANDLE process, LPVOID baseAddress, LPCVOID buffer, SIZE_T size, SIZE_T* transferred) {
  return transfer(process, true, baseAddress, const_cast<void*>(buffer), size, transferred);
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE sourceHandle, HANDLE targetProcess, HANDLE* targetHandle, DWORD, BOOL,
                     DWORD options) {
  if (!targetHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *targetHandle = nullptr;
  if (options != DUPLICATE_SAME_ACCESS) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  Target source, target;
  if (!targetOf(sourceProcess, source) || !targetOf(targetProcess, target)) return FALSE;
  if (target.pid != getpid()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (!(source.access & PROCESS_DUP_HANDLE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const UINT_PTR number = (UINT_PTR)sourceHandle;
  if (number > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int own = source.pidfd;
  if (own < 0) own = pidfdOpen(getpid());
  const int fd = own < 0 ? -1 : pidfdGetfd(own, (int)number);
  const int error = errno;
  if (source.pidfd < 0 && own >= 0) close(own);
  if (fd < 0) {
    SetLastError(error == EBADF ? ERROR_INVALID_HANDLE : errorOfErrno(error));
    return FALSE;
  }
  *targetHandle = platform::adoptDescriptor(fd);
  return TRUE;
}
