/*
 * Turns a token into a pointer in one of three ways: the block itself in the owner's process, a
 * mapped view of the owner's shared memory, or a private copy of the owner's bytes. The
 * constructor chooses the way, and mapped, copied, invalid and writeBack record the outcome for
 * release, which Dispose, Close, assignment and the destructor all go through. The token is kept
 * for the object's life because a write-back needs its process, address and size again.
 */
#include "kernel/memory_token.h"

#include "platform/file_mapping.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/memory.h"
#include "platform/pointer_check.h"
#include "platform/process.h"

namespace {
// The rights of the copy path: read the owner's block and write it back.
const DWORD kMemoryRights = PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE;

// base + offset, the offset sign-extended.
void* dataAddress(const _qvmemorytoken& t) { return (void*)((UINT_PTR)t.base + (UINT_PTR)(INT_PTR)t.offset); }
}  // namespace

// The object starts out invalid and construct clears that only on success, so each early return
// there leaves an object with nothing to release.
CMappingOfQvMemoryToken::CMappingOfQvMemoryToken(const _qvmemorytoken& t, DWORD access)
    : token(t),
      data(nullptr),
      mapping(INVALID_HANDLE_VALUE),
      mapped(false),
      copied(false),
      invalid(true),
      writeBack(false) {
  construct(access);
}

void CMappingOfQvMemoryToken::construct(DWORD access) {
  if (token.size < 0) return;
  if (token.processId == GetCurrentProcessId()) {
    // The caller's own memory: handed out only where the block it names can be read.
    void* p = dataAddress(token);
    if (IsBadReadPtr(p, (UINT_PTR)token.size)) return;
    data = p;
    invalid = false;
    return;
  }
  // An access of 0x9 masks to 0 and so becomes 0x6, both flags. Only the copy path below reads the
  // result; a view is mapped with full access whatever was asked.
  access &= QVTOKEN_ACCESS_WRITEBACK | QVTOKEN_ACCESS_READ;
  if (!access) access = QVTOKEN_ACCESS_WRITEBACK | QVTOKEN_ACCESS_READ;

  // A token with a mapping never falls back to copying: if duplicating or mapping fails, the
  // object stays invalid.
  if (token.hasMapping) {
    HANDLE owner = OpenProcess(PROCESS_DUP_HANDLE, FALSE, token.processId);
    if (!owner) return;
    if (!DuplicateHandle(owner, token.mapping, GetCurrentProcess(), &mapping, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      // INVALID_HANDLE_VALUE is how release recognises that there is no handle to close.
      mapping = INVALID_HANDLE_VALUE;
    } else {
      void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, (SIZE_T)token.size);
      if (view) {
        data = view;
        mapped = true;
        invalid = false;
      } else {
        CloseHandle(mapping);
        mapping = INVALID_HANDLE_VALUE;
      }
    }
    CloseHandle(owner);
    return;
  }

  // A copy, read from the owner or (write-back alone) zero-filled; either way only for an
  // owner this process may open.
  HANDLE owner = OpenProcess(kMemoryRights, FALSE, token.processId);
  if (!owner) return;
  void* block = GlobalAlloc(GPTR, (SIZE_T)token.size);
  if (block) {
    SIZE_T read = 0;
    // Without the read flag the block stays zero-filled, so bytes the caller does not set go back
    // to the owner as zeros. A short read counts as a failure, since writing such a copy back
    // would damage the owner's data.
    if (!(access & QVTOKEN_ACCESS_READ) ||
        (ReadProcessMemory(owner, dataAddress(token), block, (SIZE_T)token.size, &read) &&
         read == (SIZE_T)token.size)) {
      data = block;
      copied = true;
      invalid = false;
      writeBack = (access & QVTOKEN_ACCESS_WRITEBACK) != 0;
    } else {
      GlobalFree(block);
    }
  }
  CloseHandle(owner);
}

CMappingOfQvMemoryToken::~CMappingOfQvMemoryToken() { release(false); }

HRESULT CMappingOfQvMemoryToken::release(bool keepOnFailure) {
  if (invalid) {
    data = nullptr;
    return S_OK;
  }
  // The invalid flag stays false after a release, so DataSize goes on answering the size, while
  // the null data makes a second call harmless.
  if (mapped) {
    if (data) UnmapViewOfFile(data);
    if (mapping != INVALID_HANDLE_VALUE) CloseHandle(mapping);
    mapping = INVALID_HANDLE_VALUE;
    data = nullptr;
    return S_OK;
  }
  // Reached with data set only for the owner's own block, which belongs to the process and is
  // merely forgotten here.
  if (!copied || !data) {
    data = nullptr;
    return S_OK;
  }
  HRESULT hr = S_OK;
  if (writeBack) {
    // The process is opened anew because construct kept no handle, so the owner must still be
    // running when the object lets go.
    HANDLE owner = OpenProcess(kMemoryRights, FALSE, token.processId);
    SIZE_T written = 0;
    if (!owner) {
      hr = HRESULT_FROM_WIN32(GetLastError());
    } else {
      // The error is read before CloseHandle, which could replace it.
      if (!WriteProcessMemory(owner, dataAddress(token), data, (SIZE_T)token.size, &written))
        hr = HRESULT_FROM_WIN32(GetLastError());
      else if (written != (SIZE_T)token.size)
        hr = HRESULT_FROM_WIN32(ERROR_PARTIAL_COPY);
      CloseHandle(owner);
    }
    // Returning here leaves data and writeBack as they were, so a later Dispose tries the whole
    // write again. The destructor and assignment pass false and lose the failure.
    if (FAILED(hr) && keepOnFailure) return hr;
  }
  delete[] static_cast<BYTE*>(data);
  data = nullptr;
  return hr;
}

HRESULT CMappingOfQvMemoryToken::Dispose() { return release(true); }

HRESULT CMappingOfQvMemoryToken::Close() { return release(true); }

CMappingOfQvMemoryToken& CMappingOfQvMemoryToken::operator=(CMappingOfQvMemoryToken& other) {
  if (&other == this) return *this;
  // This must come before the token is replaced, because a pending write-back still goes to the
  // old token's process and address.
  release(false);
  token = other.token;
  data = other.data;
  mapping = other.mapping;
  mapped = other.mapped;
  copied = other.copied;
  invalid = other.invalid;
  writeBack = other.writeBack;
  // The source no longer owns anything.
  other.data = nullptr;
  // Resetting the source keeps its destructor from unmapping or writing back what this object now
  // holds.
  other.mapping = INVALID_HANDLE_VALUE;
  other.mapped = other.copied = other.writeBack = false;
  other.invalid = true;
  return *this;
}

CMappingOfQvMemoryToken& CMappingOfQvMemoryToken::operator=(CMappingOfQvMemoryToken&& other) {
  return *this = static_cast<CMappingOfQvMemoryToken&>(other);
}

HRESULT CMappingOfQvMemoryToken::GetPointer(void** pointer) const {
  if (!pointer) return E_INVALIDARG;
  *pointer = invalid ? nullptr : data;
  return invalid ? E_FAIL : S_OK;
}

INT32 CMappingOfQvMemoryToken::DataSize() const { return invalid ? -1 : token.size; }

void* CMappingOfQvMemoryToken::Pointer() const { return invalid ? nullptr : data; }
