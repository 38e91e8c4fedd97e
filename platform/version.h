// Version information of the Windows API: a file's version resource (type 16, name 1)
// and the values inside it.
//
// The resource is read from the file as data, never by loading it (platform/resources.h:
// a compiled resource image, or a module whose file carries its linked image). The
// block is the standard VS_VERSIONINFO tree: each node a u16 length, a u16 value length
// (in characters for text values, else in bytes), a u16 type (1 text, 0 binary), its
// zero-terminated UTF-16 key, padding to 4 bytes, its value, padding to 4 bytes, and its
// children, all within its length. The root "VS_VERSION_INFO" holds VS_FIXEDFILEINFO;
// "StringFileInfo" holds one table per translation ("040904b0": language and code page
// in hexadecimal) of named texts, and "VarFileInfo\Translation" the translations, each
// a u16 language and a u16 code page.
#pragma once

#include "platform/types.h"

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

#define VS_FFI_SIGNATURE 0xFEEF04BDL

// The size of the file's version block; 0 with the last error when the file cannot be
// read or has none (ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND), or
// when its block is malformed (ERROR_INVALID_DATA). *handle (optional) receives 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the block into data, which must hold the size GetFileVersionInfoSizeW answered
// (ERROR_INSUFFICIENT_BUFFER otherwise).
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
// Finds a value in a block that GetFileVersionInfoW filled: "\" is the VS_FIXEDFILEINFO,
// any other path names nodes by their keys from the root ("\VarFileInfo\Translation",
// "\StringFileInfo\040904b0\CompanyName"), compared without regard to case. *value
// points into the block; *length is the value's length in characters for a text, else in
// bytes. FALSE for a path that names no node, or a block whose nodes do not lie within
// their parents.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, UINT* length);
