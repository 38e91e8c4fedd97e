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
#include "platform/dialog.h"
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

// Shows the pool's dialog template `name` modally (QvDialogBoxIndirectParam on the
// handle): the one in the handle's language (1033 when it has none), readied as
// QvPrepareResPoolTemplate readies it in a copy of its own; the bitmaps made for it are
// deleted when the dialog has ended. The dialog's result, or -1 when the template is
// missing or the dialog cannot be made.
QV_API INT_PTR QvResPoolDialogBox(const _QVRESPOOL* pool, HQVLANG lang, LPCWSTR name, HWND parent, DLGPROC proc,
                                  LPARAM param);

// Readies a dialog template of the pool for showing, in place. Each static control (class
// number 0x0082 or the class name "static" in any case) with the bitmap style (SS_BITMAP,
// low five style bits 14) and a title (a number or a text that is not empty) gets the
// class "QvKrn_Static_Class", which the host application registers; where the pool holds
// a bitmap (type 2) of that title, in the kernel handle's language, the control's title
// becomes empty and its creation data the 10 bytes {u16 1, the 8-byte handle of a bitmap
// made from that packed DIB}, which the class shows. When a control changed, the template
// is rebuilt (QvCreateDialogTemplateEx with g_qvKernelLang) and copied over the caller's
// when it fits the buffer's capacity in bytes; the bitmaps then belong to the caller, who
// deletes them once the dialog is gone (they are deleted at once when it does not fit).
// Answers the template's size: the rebuilt one's when it was copied, else size.
QV_API DWORD QvPrepareResPoolTemplate(const _QVRESPOOL* pool, void* dialogTemplate, DWORD size, DWORD capacity);
