// COM of the Windows API: the interfaces that the library's functions take, with their
// Windows method order, so that an object made by a host on either side of the
// interface calls the same slots; GUIDs and their text; and streams over global memory.
#pragma once

#include "platform/hresult.h"
#include "platform/memory.h"
#include "platform/system_time.h"
#include "platform/types.h"

typedef union _ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
} ULARGE_INTEGER;

typedef WCHAR* LPOLESTR;
typedef const WCHAR* LPCOLESTR;

typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

struct IUnknown {
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};

struct ISequentialStream : IUnknown {
  // Reads up to size bytes; *read (optional) receives the count. S_FALSE when fewer
  // bytes than asked were read.
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
};

typedef struct tagSTATSTG {
  LPOLESTR pwcsName;
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
} STATSTG;

struct IStream : ISequentialStream {
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
  virtual HRESULT Clone(IStream** copy) = 0;
};

extern const IID IID_IUnknown;           // {00000000-0000-0000-C000-000000000046}
extern const IID IID_ISequentialStream;  // {0C733A30-2A1C-11CE-ADE5-00AA0044773D}
extern const IID IID_IStream;            // {0000000C-0000-0000-C000-000000000046}

// Seek origins, Stat flags and the storage errors of a stream.
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STGTY_STREAM 2
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070L)
#define STG_E_INVALIDFLAG ((HRESULT)0x800300FFL)

// A stream over a global memory block (null: a new empty block of its own). Its size
// starts as the block's GlobalSize, its position at 0; writing past the end grows the
// block, which moves it when it grows (every block here is fixed memory), so the block
// that holds the bytes is the one GetHGlobalFromStream answers now. With deleteOnRelease
// the block is freed when the last reference to the stream (or one of its clones, which
// share the block and keep positions of their own) is released. Reads that give fewer
// bytes than asked answer S_FALSE. E_INVALIDARG for a null result, E_OUTOFMEMORY.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
// The block of a stream made by CreateStreamOnHGlobal; E_INVALIDARG for any other
// stream or a null argument.
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal; answers the
// characters written with the terminator (39), or 0 (writing nothing) when capacity is
// below 39 or text is null.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity);

// Initialisation of COM on a thread, and the spies that watch it.
#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)

// Watches the initialisation calls of the thread it is registered on: Pre* before the
// call with the thread's count then, Post* after it with the new count; PostInitialize
// answers the result the caller gets.
struct IInitializeSpy : IUnknown {
  virtual HRESULT PreInitialize(DWORD coInit, DWORD apartmentRefs) = 0;
  virtual HRESULT PostInitialize(HRESULT result, DWORD coInit, DWORD newApartmentRefs) = 0;
  virtual HRESULT PreUninitialize(DWORD apartmentRefs) = 0;
  virtual HRESULT PostUninitialize(DWORD newApartmentRefs) = 0;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};

extern const IID IID_IInitializeSpy;  // {00000034-0000-0000-C000-000000000046}
extern const IID IID_IClassFactory;   // {00000001-0000-0000-C000-000000000046}

// Each thread keeps its own count of initialisations and the concurrency model of its
// first: S_OK for the first, S_FALSE for each further one of the same model,
// RPC_E_CHANGED_MODE (nothing counted) for another model. CoUninitialize takes one back
// (nothing when the count is 0). OleInitialize is CoInitializeEx with the apartment
// model, and counts itself besides; OleUninitialize takes both back. Every spy
// registered on the thread sees each call, the last registered first.
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();
// Registers a spy on the calling thread (taking a reference through its
// IInitializeSpy) and gives its cookie, never 0; E_INVALIDARG for a null argument,
// E_NOINTERFACE for an object that is no spy.
HRESULT CoRegisterInitializeSpy(IInitializeSpy* spy, ULARGE_INTEGER* cookie);
// Revokes a spy registered on the calling thread (releasing it); E_INVALIDARG for a
// cookie that names none there.
HRESULT CoRevokeInitializeSpy(ULARGE_INTEGER cookie);

// A module loaded for its class objects (LoadLibraryExW with the module's own folder
// searched first). autoFree is kept for the caller's sake: the module stays loaded until
// CoFreeLibrary.
HINSTANCE CoLoadLibrary(LPOLESTR fileName, BOOL autoFree);
void CoFreeLibrary(HINSTANCE library);
