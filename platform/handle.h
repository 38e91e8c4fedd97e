// Handles of the Windows API's kernel objects (files, find searches, ...).
//
// A handle is an opaque number that names a live object in one process-wide table, so
// that a handle that was closed, or never made, is refused with ERROR_INVALID_HANDLE
// instead of reaching freed memory; handle values are not reused. Each area of this
// layer derives its objects from KernelObject and registers them here; a call holds a
// reference to the object while it runs, so closing a handle on another thread never
// frees an object in use.
#pragma once

#include <memory>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/types.h"

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

// FALSE (ERROR_INVALID_HANDLE) for a handle that is not open, or one that its own
// function must close (a find search: FindClose).
BOOL CloseHandle(HANDLE handle);

namespace platform {

struct KernelObject {
  virtual ~KernelObject() = default;
  // FALSE for objects that CloseHandle may not close.
  virtual bool closedByCloseHandle() const { return true; }
};

// Registers the object under a new handle.
HANDLE openHandle(std::shared_ptr<KernelObject> object);
// The object of a live handle, or null (the last error is then ERROR_INVALID_HANDLE).
std::shared_ptr<KernelObject> objectOfHandle(HANDLE handle);
template <typename Object>
std::shared_ptr<Object> handleObject(HANDLE handle) {
  std::shared_ptr<Object> object = std::dynamic_pointer_cast<Object>(objectOfHandle(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}
// Removes the handle from the table; the object goes when its last user lets go.
bool closeHandle(HANDLE handle);
// How many handles are open (tests).
size_t openHandleCount();

}  // namespace platform
