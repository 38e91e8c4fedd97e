// Resources of the Windows API over compiled resource images (platform/resource_image.h).
//
// A module's resources are the image linked into it: the resource compiler
// (cmake/resource_compiler.cpp) turns a module's resource definitions into a source that
// holds the image and registers it, through ModuleResourceImage, for the module it is
// linked into. A data module is a resource image in a file, loaded with
// LoadLibraryExW(..., LOAD_LIBRARY_AS_DATAFILE or LOAD_LIBRARY_AS_IMAGE_RESOURCE): its
// handle has the low bit set, as on Windows; nothing in it is ever run. A file that is
// not a well-formed image does not load (ERROR_BAD_EXE_FORMAT).
//
// Names and types are numbers (MAKEINTRESOURCEW, or a text "#123") or texts, which
// compare without regard to case. FindResourceW takes the language-neutral resource,
// else the user's UI language, else English (United States), else the first one;
// FindResourceExW takes exactly the language asked for (0: as FindResourceW).
#pragma once

#include <vector>

#include "platform/resource_image.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HRSRC);

#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

#ifndef ERROR_READ_FAULT
#define ERROR_READ_FAULT 30L
#endif
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L

// A null module is the program. Null, with the last error, when there is no such
// resource.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The resource's data (LockResource answers the same pointer), which lives as long as
// its module is loaded; null for a resource of another module.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// String id of the module's string table (FindResourceW's language choice): copies at
// most size - 1 characters and a terminator and answers how many it copied; with size 0,
// *buffer receives a pointer to the text in the image, which is not terminated, and the
// answer is its length. A text stored with its terminator counts without it. 0 (an
// empty buffer) when the string is not there.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);

typedef BOOL (*ENUMRESLANGPROCW)(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param);
// Calls proc with each language of the resource, in the image's order, until it answers
// FALSE; FALSE with the last error when the module has no such resource.
BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name, ENUMRESLANGPROCW proc, LONG_PTR param);

namespace platform {
// Registers a resource image for the module that holds it, for as long as it lives (as
// a static object of the compiler's generated source, until the module unloads). A
// malformed image is reported on standard error and serves nothing.
class ModuleResourceImage {
 public:
  ModuleResourceImage(const BYTE* image, size_t size);
  ~ModuleResourceImage();
  ModuleResourceImage(const ModuleResourceImage&) = delete;
  ModuleResourceImage& operator=(const ModuleResourceImage&) = delete;

 private:
  void* registered_ = nullptr;
};

// The bytes from p to the end of the loaded resource whose data holds p; 0 when p lies
// in no resource. Readers of templates handed over without their size bound their reads
// by it.
size_t resourceBytesFrom(const void* p);

// Data modules, for platform/library.cpp.
bool isDataModule(HMODULE module);
HMODULE loadDataModule(const char* path);
BOOL freeDataModule(HMODULE module);
}  // namespace platform
