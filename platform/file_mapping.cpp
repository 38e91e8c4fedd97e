/*
 * Maps shared memory behind kernel-object handles into the process. adoptDescriptor wraps a
 * descriptor in a handle, MapViewOfFile maps a range of it and records the view's length by start
 * address, and UnmapViewOfFile uses that record to undo the mapping. A view does not depend on its
 * handle and stays mapped after the handle is closed.
 */
#include "platform/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

struct Descriptor : platform::KernelObject {
  int fd;
  explicit Descriptor(int d) : fd(d) {}
  ~Descriptor() override { close(fd); }
  // Shared memory is what can tell its seals; other files answer EINVAL.
  bool sharedMemory() const { return fcntl(fd, F_GET_SEALS) >= 0; }
};

// The views made here, by start address, with their lengths (munmap needs them).
struct Views {
  std::mutex lock;
  std::map<UINT_PTR, size_t> lengths;
};

Views& views() {
  static Views* v = new Views;  // never destroyed: views may be unmapped during exit
  return *v;
}

LPVOID refuse(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

namespace platform {
// The handle's object now owns the descriptor and closes it, so the caller must not. Its kind is
// checked only when it is mapped.
HANDLE adoptDescriptor(int descriptor) { return openHandle(std::make_shared<Descriptor>(descriptor)); }
}  // namespace platform

LPVOID MapViewOfFile(HANDLE fileMappingObject, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T bytes) {
  std::shared_ptr<Descriptor> d = platform::handleObject<Descriptor>(fileMappingObject);
  if (!d) return nullptr;
  if (!d->sharedMemory()) return refuse(ERROR_INVALID_HANDLE);
  int protection;
  if (desiredAccess == FILE_MAP_READ)
    protection = PROT_READ;
  else if (desiredAccess == FILE_MAP_WRITE || desiredAccess == FILE_MAP_ALL_ACCESS ||
           desiredAccess == (FILE_MAP_WRITE | FILE_MAP_READ))
    protection = PROT_READ | PROT_WRITE;
  else
    return refuse(ERROR_INVALID_PARAMETER);
  const ULONGLONG offset = ((ULONGLONG)fileOffsetHigh << 32) | fileOffsetLow;
  if (offset % QV_ALLOCATION_GRANULARITY) return refuse(ERROR_MAPPED_ALIGNMENT);
  struct stat st;
  if (fstat(d->fd, &st) != 0) return refuse(ERROR_INVALID_HANDLE);
  const ULONGLONG size = (ULONGLONG)st.st_size;
  if (offset >= size) return refuse(ERROR_ACCESS_DENIED);
  // Zero asks for everything from offset to the end.
  if (bytes == 0) bytes = (SIZE_T)(size - offset);
  // Since offset is below size, the subtraction cannot wrap, whereas offset + bytes could.
  if (bytes > size - offset) return refuse(ERROR_ACCESS_DENIED);
  void* view = mmap(nullptr, bytes, protection, MAP_SHARED, d->fd, (off_t)offset);
  if (view == MAP_FAILED) return refuse(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED);
  Views& v = views();
  std::lock_guard<std::mutex> guard(v.lock);
  v.lengths[(UINT_PTR)view] = bytes;
  return view;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  size_t length;
  {
    Views& v = views();
    std::lock_guard<std::mutex> guard(v.lock);
    // Only the exact start address of a view is accepted, not one inside it.
    auto it = v.lengths.find((UINT_PTR)baseAddress);
    if (it == v.lengths.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    length = it->second;
    // Erased before munmap: once unmapped, the address may be given to a new view on another
    // thread, whose record would then be the one erased.
    v.lengths.erase(it);
  }
  munmap(const_cast<void*>(baseAddress), length);
  return TRUE;
}
