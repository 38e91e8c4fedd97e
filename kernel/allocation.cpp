// The module's global allocation operators.
//
// Every object and array that the module creates with `new` is a fixed, zero-filled
// block of global memory, and `new` never throws: on exhaustion it returns null and
// (built with -fcheck-new) no constructor runs. The bundle's version script keeps
// these definitions local to the module, so they never replace the host's allocator.
// The bundle carries its own copy of the C++ runtime, hidden the same way, so the
// runtime's out-of-line code in the module (strings, containers) allocates through
// these operators too: whatever the host has made of its operator new and delete, a
// block of the module is freed here and nowhere else, and these never free another's.
#include <cstddef>
#include <new>

#include "platform/memory.h"

namespace {
void* allocateBlock(std::size_t size) noexcept { return GlobalLock(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size)); }

void freeBlock(void* p) noexcept {
  if (!p) return;
  GlobalUnlock(GlobalHandle(p));
  GlobalFree(GlobalHandle(p));
}
}  // namespace

void* operator new(std::size_t size) { return allocateBlock(size); }
void* operator new[](std::size_t size) { return allocateBlock(size); }
void operator delete(void* p) noexcept { freeBlock(p); }
void operator delete[](void* p) noexcept { freeBlock(p); }

// The compiler calls these forms on its own (sized deallocation, nothrow new of the
// runtime's headers); they are the same blocks.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateBlock(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateBlock(size); }
void operator delete(void* p, std::size_t) noexcept { freeBlock(p); }
void operator delete[](void* p, std::size_t) noexcept { freeBlock(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { freeBlock(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { freeBlock(p); }
