// Dialogs shown to the user, made from the template of the module the language rule
// picks (kernel/lang_rule.h), and a dialog's size in pixels from its template.
//
// Dialogs are the platform's headless dialogs (platform/dialog.h): modal ones are played
// by the registered responder, or end with their default button.
#pragma once

#include "kernel/lang.h"
#include "platform/dialog.h"
#include "platform/export.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

// The dialog resource name: from the language module (steps 1 and 2 of the rule, made
// from the template with the module that holds it as the instance), else, or when that
// fails, from the base module. Null (QvCreateDialogParam) or -1 (QvDialogBoxParam) for a
// null handle or when neither module makes it; a modal dialog's result from the language
// module is kept unless it is -1.
QV_API HWND QvCreateDialogParam(HQVLANG lang, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
QV_API INT_PTR QvDialogBoxParam(HQVLANG lang, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
// From a template in memory: with the language module as the instance while it is in
// use, and with the base module when that fails or otherwise. The modal form uses the
// base module only. Null or -1 for a null handle or template, or when the dialog cannot
// be made.
QV_API HWND QvCreateDialogIndirectParam(HQVLANG lang, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                        LPARAM param);
QV_API INT_PTR QvDialogBoxIndirectParam(HQVLANG lang, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                        LPARAM param);
// The pixel size of a plain or extended template: cx and cy in the dialog units of its
// font (DS_SETFONT), else, or when the font gives no units, in the size of "0" in UI
// font 100; cx becomes MulDiv(cx, unit x, 4), cy MulDiv(cy, unit y, 8). The template
// comes without its size: it is read no further than the end of the resource holding it,
// or QV_DIALOG_TEMPLATE_MAX bytes (platform/dialog_template.h). Answers 1; 0 for a null
// template or size, or a template whose header does not fit.
QV_API INT32 QvGetDialogSizeIndirect(HQVLANG lang, const void* dialogTemplate, SIZE* size);
// Dialog resource id: with English as the user's UI language and 96 pixels per inch,
// its template (by the language rule) measured as above, 0 when there is none;
// otherwise the dialog made modeless on the desktop (its procedure runs), its window
// size taken and the dialog destroyed, 0 when it cannot be made.
QV_VISIBLE INT32 QvGetDialogSize(HQVLANG lang, WORD id, DLGPROC proc, LPARAM param, SIZE* size);
