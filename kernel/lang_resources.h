// Resources fetched through a language handle: from its language module, in the
// handle's language, while that module is in use, and from the handle's base module
// otherwise or when the language module lacks them. The loaders of whole resources
// follow the language rule (kernel/lang_rule.h).
#pragma once

#include "kernel/lang.h"
#include "platform/accelerators.h"
#include "platform/cursor.h"
#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "platform/icons.h"
#include "platform/image_list.h"
#include "platform/resources.h"
#include "platform/types.h"

#define QV_RT_DIALOG 5

// Null for a null handle or when neither module holds the resource.
QV_API HRSRC QvFindResource(HQVLANG lang, LPCWSTR name, LPCWSTR type);
QV_API HGLOBAL QvLoadResource(HQVLANG lang, HRSRC resource);
QV_API DWORD QvSizeofResource(HQVLANG lang, HRSRC resource);
// Tries the count types in order, all of them in the language module (in the handle's
// language, while it is in use), then all of them in the base module; the first hit is
// answered and its index stored in *foundIndex (when given). Null (foundIndex untouched)
// for a null handle or types, or when nothing is found.
QV_API HRSRC QvFindResourceMulti(HQVLANG lang, LPCWSTR name, const LPCWSTR* types, INT32 count, UINT* foundIndex);
// The module to load the resource from: the language module while it is in use and
// holds the resource in the handle's language, else the base module (whether or not it
// holds it). Null for a null handle.
QV_API HMODULE QvFindResInstance(HQVLANG lang, LPCWSTR name, LPCWSTR type);
// The resource found by the language rule, loaded (not locked), its size in *size when
// given; null (and a size of 0) when no step finds it or for a null handle.
QV_API HGLOBAL QvLoadResourceCustom(HQVLANG lang, LPCWSTR name, LPCWSTR type, DWORD* size);

// An accelerator table: from the language module's table in the handle's language while
// it is in use (its entries up to the one flagged last, never past the resource's end),
// otherwise or when that gives none from the base module's (LoadAcceleratorsW). Null for
// a null handle or when neither has the table.
QV_API HACCEL QvLoadAccelerators(HQVLANG lang, LPCWSTR name);
// LoadBitmapW, LoadIconW and LoadImageW on the handle's base module; a null handle loads
// with no module (the system's own images).
QV_API HBITMAP QvLoadBitmap(HQVLANG lang, LPCWSTR name);
QV_API HICON QvLoadIcon(HQVLANG lang, LPCWSTR name);
QV_API HANDLE QvLoadImage(HQVLANG lang, LPCWSTR name, UINT type, INT32 cx, INT32 cy, UINT flags);
// LoadCursorW on the handle's base module. With a null handle the identifiers 32512 to
// 0xFFFF are the system's cursors and any other name loads from the kernel's application
// instance (g_qvAppInstance).
QV_API HCURSOR QvLoadCursor(HQVLANG lang, LPCWSTR name);
// ImageList_LoadImageW on the handle's base module (no module for a null handle).
QV_API HIMAGELIST QvImageList_LoadImage(HQVLANG lang, LPCWSTR name, INT32 cx, INT32 grow, COLORREF mask, UINT type,
                                        UINT flags);
