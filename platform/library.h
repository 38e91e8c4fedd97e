// Run-time loading of shared libraries under the Windows names, over dlopen/dlsym.
//
// A module handle is the handle dlopen answers. Names are UTF-16 as on Windows. The
// few Windows library names that the module loads by name are mapped to their Linux
// counterparts here, in one table (library.cpp), so that callers keep the Windows
// names: "OpenCL.dll" is the OpenCL ICD loader "libOpenCL.so.1". A Windows-form path
// (one with a "\" or a drive letter) names its file through the drive mapping
// (platform/path_map.h). Any other name is handed to dlopen as it stands (a bare name
// is searched by the system loader, a name with a '/' is a POSIX path).
#pragma once

#include "platform/types.h"

typedef INT_PTR (*FARPROC)();

// LoadLibraryExW flags. Searching only the system's library folders is what dlopen
// does for a bare name anyway: it never looks in the current or the application's
// folder, so no library planted there can be picked up.
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
// A module named by its path finds the libraries it needs from its own folder first:
// what a shared object's run path ($ORIGIN) already gives it, so the flag changes
// nothing but is accepted for a name that is a path.
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
// Loading a file as data only: a compiled resource image, or a module whose file carries
// the image linked into it, whose resources are read and nothing is run
// (platform/resources.h).
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040

HMODULE LoadLibraryW(LPCWSTR fileName);
// `file` must be null and `flags` 0, LOAD_LIBRARY_SEARCH_SYSTEM32, LOAD_WITH_ALTERED_SEARCH_PATH
// with a name that is a path, or any of the data flags, which load the resources of the
// file named; anything else fails with a null handle, as Windows does for an invalid
// parameter.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
// Each successful load must be matched by one FreeLibrary (the loader counts them);
// each data load is a module of its own, and freeing it twice answers FALSE.
BOOL FreeLibrary(HMODULE module);
// Null for a missing name, a null module, a data module, or an ordinal (a "name" below
// 0x10000), which shared objects do not have.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// GetModuleHandleExW flags.
#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

// The handle of a module that is already loaded, never loading one: the module of
// that name (a null name is the program), or with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS
// the module that holds the address passed as the name. The handle counts as a load
// (to be matched by FreeLibrary) unless GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
// GET_MODULE_HANDLE_EX_FLAG_PIN keeps the module loaded until the process ends, however
// often it is freed. FALSE with a null handle for a module not loaded, an address in
// no module, an unknown flag or PIN together with UNCHANGED_REFCOUNT.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
// GetModuleHandleExW with GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT: the handle does
// not count as a load. A null name is the program.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// The Windows form (platform/path_map.h) of a module's file: a null module is the
// program. With a buffer too small the name is cut to size - 1 characters and
// terminated, and the answer is size with ERROR_INSUFFICIENT_BUFFER; otherwise the
// length. 0 with ERROR_PATH_NOT_FOUND when no drive holds the file, ERROR_MOD_NOT_FOUND
// for a handle that names no loaded module (a data module included).
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
