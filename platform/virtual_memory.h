// What the Windows API tells about an address of the process (VirtualQuery), over the
// dynamic loader and /proc/self/maps, and whether a debugger is attached.
//
// An address inside a loaded module (the program or a shared object) has the module's
// load address as its allocation base, as a Windows module's image base is; any other
// mapped address has the start of its mapping. Unmapped addresses are not described.
#pragma once

#include <string>

#include "platform/types.h"

#define MEM_COMMIT 0x00001000
#define MEM_IMAGE 0x01000000
#define MEM_MAPPED 0x00040000
#define MEM_PRIVATE 0x00020000
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40

typedef struct _MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;  // the page of the address
  PVOID AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;  // from BaseAddress to the end of the mapping
  DWORD State;
  DWORD Protect;
  DWORD Type;  // MEM_IMAGE inside a module, else MEM_MAPPED or MEM_PRIVATE
} MEMORY_BASIC_INFORMATION, *PMEMORY_BASIC_INFORMATION;

// The bytes written to info (sizeof(MEMORY_BASIC_INFORMATION)), or 0 for an address that
// is not mapped or a record that is too small.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);

// TRUE while a tracer (a debugger) is attached to the process.
BOOL IsDebuggerPresent();

namespace platform {
// The file of the module loaded at allocationBase (its POSIX path); false when no module
// starts there.
bool moduleFileAt(LPCVOID allocationBase, std::string& file);
}  // namespace platform
