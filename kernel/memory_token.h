// The shared-memory token: a 40-byte record by which a process describes a block of its
// memory to another, and the exported class that turns it into a usable pointer.
//
// In the owner's own process the pointer is the block itself (base address + offset),
// once the block is found readable. In another process the token's mapping (its handle
// is the owner's descriptor of a shared-memory object, see platform/process.h) is mapped
// whole from its start for the first size bytes, with full access and without the
// offset; a token without a mapping is read into a private copy, which may be written
// back into the owner's memory when the object lets it go. Another process's block is
// reached only when this process may open that process (the system's debugging rule), so
// a token names nothing this process could not reach on its own.
//
// Access flags: QVTOKEN_ACCESS_WRITEBACK and QVTOKEN_ACCESS_READ; other bits are
// ignored, and neither means both. A token with a negative size is refused.
//
// An object owns its view or copy alone: assignment hands them over, leaving the source
// without data (invalid), and the object cannot be copied. Dispose (or Close) answers
// whether the write-back succeeded; a failed write-back keeps the copy, so that the
// caller may keep the data or try again, and only the destructor then frees it.
#pragma once

#include "platform/export.h"
#include "platform/hresult.h"
#include "platform/types.h"

// Little-endian and fixed: the record passes between processes.
struct _qvmemorytoken {
  HANDLE mapping;    // the owner's shared-memory descriptor (when hasMapping)
  LPVOID base;       // the block's base address in the owner
  INT32 size;        // the data's size in bytes
  DWORD reserved1;   // not read
  INT32 offset;      // the data's offset from the base, in bytes
  DWORD reserved2;   // not read
  DWORD hasMapping;  // non-zero: the mapping field names a shared-memory object
  DWORD processId;   // the owner
};
static_assert(sizeof(_qvmemorytoken) == 40, "the token's layout is fixed");

#define QVTOKEN_ACCESS_WRITEBACK 0x00000002u
#define QVTOKEN_ACCESS_READ 0x00000004u

class QV_CLASS CMappingOfQvMemoryToken {
 public:
  CMappingOfQvMemoryToken(const _qvmemorytoken& token, DWORD access);
  ~CMappingOfQvMemoryToken();
  CMappingOfQvMemoryToken(const CMappingOfQvMemoryToken&) = delete;
  // Releases this object's own view or copy (as Dispose does), then takes the other's,
  // which is left invalid. Self-assignment changes nothing.
  CMappingOfQvMemoryToken& operator=(CMappingOfQvMemoryToken& other);
  CMappingOfQvMemoryToken& operator=(CMappingOfQvMemoryToken&& other);

  // E_FAIL with a null pointer when invalid, else S_OK with the data.
  HRESULT GetPointer(void** pointer) const;
  // -1 when invalid, else the token's size (also after Dispose).
  INT32 DataSize() const;
  // Null when invalid or disposed.
  void* Pointer() const;
  // Ends the view or the copy, writing the copy back first when the object writes back:
  // S_OK, or the write-back's failure (HRESULT_FROM_WIN32: ERROR_ACCESS_DENIED for an
  // owner that cannot be opened, ERROR_PARTIAL_COPY for one whose block is gone), with
  // the copy kept. A second call after success does nothing.
  HRESULT Dispose();
  HRESULT Close();

 private:
  // Releases the view or the copy; with keepOnFailure a copy whose write-back fails
  // stays.
  HRESULT release(bool keepOnFailure);
  void construct(DWORD access);

  _qvmemorytoken token;
  void* data;
  HANDLE mapping;  // the duplicated mapping, INVALID_HANDLE_VALUE without one
  bool mapped;
  bool copied;
  bool invalid;
  bool writeBack;
};
