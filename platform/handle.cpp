/*
 * Keeps a mutex-guarded map from handle numbers to shared objects. openHandle stores an object
 * under a fresh number, objectOfHandle copies out a shared reference, and closeHandle drops the
 * table's own reference. CloseHandle looks the object up first, so that its type can refuse the
 * close.
 */
#include "platform/handle.h"

#include <mutex>
#include <unordered_map>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<UINT_PTR, std::shared_ptr<platform::KernelObject>> objects;
  UINT_PTR next = 0x1000;  // multiples of 4, as Windows hands them out
};

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may be closed during exit
  return *t;
}

UINT_PTR keyOf(HANDLE handle) { return reinterpret_cast<UINT_PTR>(handle); }

}  // namespace

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<platform::KernelObject> object = platform::objectOfHandle(handle);
  if (!object || !object->closedByCloseHandle()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The lock was released after the lookup, so another thread may have closed the handle by now;
  // this second search then fails and sets the error itself.
  return platform::closeHandle(handle) ? TRUE : FALSE;
}

namespace platform {

HANDLE openHandle(std::shared_ptr<KernelObject> object) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  const UINT_PTR key = t.next;
  t.next += 4;
  t.objects.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<KernelObject> objectOfHandle(HANDLE handle) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(keyOf(handle));
  if (it == t.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

bool closeHandle(HANDLE handle) {
  // Locals are destroyed in reverse order, so declaring this before the guard lets a destructor
  // that uses the table run without deadlocking on the mutex.
  std::shared_ptr<KernelObject> object;  // released after the lock
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(keyOf(handle));
  if (it == t.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  object = std::move(it->second);
  t.objects.erase(it);
  return true;
}

size_t openHandleCount() {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.objects.size();
}

}  // namespace platform
