// Resource pools: an image of a compiled resource file held in memory
// (platform/resource_image.h), searched by type, name and language.
//
// Types and names are numbers (below 0x10000, as MAKEINTRESOURCEW makes them), which
// match the number form, or texts, which match a text of the same characters (letter
// case counts). Languages compare conditioned (QvLang_GetConditionedLCID): an entry in
// the wanted language wins; else the first match in the kernel handle's language; else
// the first match. The walk ends at the first malformed entry, with the best match found
// before it.
#pragma once

#include "kernel/lang.h"
#include "platform/export.h"
#include "platform/types.h"

struct _QVRESPOOL {
  DWORD reserved;
  DWORD size;    // of the image, in bytes
  LPVOID image;  // a compiled resource image
};

// The data of the best entry, or null (null pool or image, an image below 32 bytes, a
// null type or name, no match). *size and *foundLanguage (both optional) receive the data
// size and the entry's conditioned language, 0 without a match. language 0: the kernel
// handle's language (g_qvKernelLang; the user's UI language where it has none set).
QV_API LPVOID QvFindResourceInResPool(const _QVRESPOOL* pool, DWORD* size, LPCWSTR name, LPCWSTR type, DWORD language,
                                      DWORD* foundLanguage);
// The same for a dialog template (type 5).
QV_API LPVOID QvFindDialogTemplateInResPool(const _QVRESPOOL* pool, DWORD* size, LPCWSTR name, DWORD language);
