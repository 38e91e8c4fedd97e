// Dialog templates built in memory from compact records, and read back into them.
//
// A caller describes a dialog and its controls in compact records whose texts are text
// references (a string identifier below 0x10000, a localized-table entry or a plain
// text, see kernel/lang.h); the builders resolve them with the language handle given
// and write a Windows dialog template, plain (DLGTEMPLATE with DLGITEMTEMPLATE items) or
// extended (DLGTEMPLATEEX with DLGITEMTEMPLATEEX items), into a zero-filled block of
// fixed global memory that the caller frees. The mapper reads either layout back into
// one block holding the compact extended header, its controls and copies of every text
// and creation data, checking each read against the template's size.
#pragma once

#include <cstddef>

#include "kernel/lang.h"
#include "platform/export.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

#define QVDLG_MAX_CONTROLS 256

// The compact plain header; the controls follow as an array of `count` records.
struct _qvdlghdrcreate {
  DWORD style;
  DWORD exStyle;
  WORD count;
  SHORT x, y, cx, cy;  // dialog units
  WORD menu;           // 0: no menu
  WORD windowClass;    // 0: the default dialog class
  const WCHAR* title;  // text reference
  SHORT pointSize;     // used with a face
  const WCHAR* face;   // text reference; null: "MS Shell Dlg", 9 points for Japanese, else 8
};

// The compact plain control. The class is a class name or, below 0x10000, a predefined
// class number (0x0080 button, 0x0081 edit, 0x0082 static, 0x0083 list box, 0x0084
// scroll bar, 0x0085 combo box).
struct _qvdlgctrlcreate {
  const WCHAR* windowClass;
  const WCHAR* title;  // text reference; null: empty
  WORD id;
  SHORT x, y, cx, cy;
  DWORD exStyle;
  DWORD style;
};

// The compact extended header. Menu and class: null for none, below 0x10000 a number,
// else a name.
struct _qvdlghdrcreateex {
  const WCHAR* title;
  DWORD style;
  DWORD exStyle;
  const WCHAR* menu;
  const WCHAR* windowClass;
  WORD count;
  SHORT x, y, cx, cy;
  SHORT pointSize;
  const WCHAR* face;  // null: "MS Shell Dlg", 8 points, weight 400, not italic, character set 1
  WORD weight;
  BYTE italic;
  BYTE charset;
  DWORD helpId;
};

// The compact extended control. The title may also be a resource number below 0x10000
// (the mapper's form of a number-form title).
struct _qvdlgctrlcreateex {
  const WCHAR* windowClass;
  const WCHAR* title;
  WORD id;
  SHORT x, y, cx, cy;
  DWORD exStyle;
  DWORD style;
  DWORD helpId;
  DWORD dataSize;    // bytes of creation data
  const void* data;  // used only with a nonzero size
};

// The mapper's block holds the header and the controls at these sizes.
#define QVDLG_MAPPED_HEADER 64
#define QVDLG_MAPPED_CONTROL 56

// The templates, or null (null header, controls missing for a nonzero count, no memory).
// Control counts above 256 are cut to 256. The extended builder writes the template's
// length in bytes to *size when size is given.
QV_API void* QvCreateDialogTemplate(HQVLANG lang, const _qvdlghdrcreate* header, const _qvdlgctrlcreate* controls);
QV_API void* QvCreateDialogTemplateEx(HQVLANG lang, const _qvdlghdrcreateex* header, const _qvdlgctrlcreateex* controls,
                                      WORD* size);
// Reads a template of size bytes into one locked block of global memory stored in *out
// (the caller frees it) and answers 64 + 56 per control; 0 with *out null for a null
// template, a size of 0 or less, a null out, a template that does not fit in its size,
// or no memory.
QV_API INT32 QvMapDialogTemplate(const void* dialogTemplate, INT32 size, _qvdlghdrcreateex** out);
// Copies src into dst, at most cch characters with the terminator, and answers the
// characters copied; a negative cch copies nothing and answers 0, a cch of 0 answers the
// length already in dst.
QV_API INT32 QvStrCpyNW(WCHAR* dst, const WCHAR* src, INT32 cch);
// The pixel size of a described dialog: with DS_SETFONT and a face, in the dialog units
// of that face at the header's point size (plain headers: weight 400, character set 1,
// not italic); otherwise, or when the face gives no units, in the size of "0" in UI
// font 100. cx becomes MulDiv(cx, unit x, 4), cy MulDiv(cy, unit y, 8). Answers 1; 0
// for a null header or size. (The form taking a dialog resource's identifier is in
// kernel/dialogs.h.)
QV_VISIBLE INT32 QvGetDialogSize(HQVLANG lang, const _qvdlghdrcreate* header, SIZE* size);
QV_API INT32 QvGetDialogSizeEx(HQVLANG lang, const _qvdlghdrcreateex* header, SIZE* size);
// The dialog resource name found through the handle (kernel/lang_resources.h): its
// template stored in *out and its size answered, or 0 with *out null.
QV_API INT32 QvDialogTemplateFromRCID(HQVLANG lang, LPCWSTR name, const void** out);
// QvMapDialogTemplate on that resource; 0 with *out null when there is none.
QV_API INT32 QvMapDialogTemplateFromRCID(HQVLANG lang, LPCWSTR name, _qvdlghdrcreateex** out);
