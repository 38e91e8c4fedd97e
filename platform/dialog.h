// Dialogs of the Windows API over the headless window layer (platform/window.h): dialogs
// built from plain and extended templates, with their controls as child windows, and
// modal loops driven by a responder.
//
// How to use it:
//   - CreateDialogIndirectParamW / CreateDialogParamW make a window of the dialog class
//     "#32770" (or the template's class) with the template's style, title and font, then
//     one child window per item, each with its identifier, text, style and rectangle in
//     pixels (dialog units through MapDialogRect) and the dialog's font; then the dialog
//     procedure gets WM_INITDIALOG with the init parameter. A dialog has no frame here:
//     its client size is the template's cx and cy in pixels. A popup dialog's x and y
//     count from its owner's client origin (the screen's without an owner).
//   - Dialog units come from the dialog's font (DS_SETFONT: the face at the point size
//     on the screen, else the system font): x is the rounded mean width of "A" to "Z"
//     and "a" to "z", y the character height with its external leading.
//   - DialogBoxIndirectParamW / DialogBoxParamW make the dialog, disable the owner, and
//     run the modal loop: the registered responder (platform::setModalResponder) plays
//     the user, acting on the dialog (BM_CLICK on a button, texts typed with
//     SetDlgItemTextW, EndDialog, ...). With no responder, or once it has nothing more to
//     do, the default button is pressed (DM_GETDEFID, else IDOK); the dialog's title and
//     texts then go to standard error, one line, as a user would have seen them. A
//     dialog still open after its default button was pressed is ended with that
//     button's identifier, so a loop never waits. The answer is EndDialog's result.
//   - Templates handed over without their size are read no further than the end of the
//     resource holding them, or QV_DIALOG_TEMPLATE_MAX bytes (platform/dialog_template.h).
#pragma once

#include "platform/controls.h"
#include "platform/dialog_template.h"
#include "platform/types.h"
#include "platform/window.h"

typedef INT_PTR (*DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#pragma pack(push, 2)
typedef struct {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
} DLGTEMPLATE;
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18, "DLGTEMPLATE layout");
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_MODALFRAME 0x80L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// The dialog class's extra bytes.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DLGWINDOWEXTRA 30

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// Null (CreateDialog...) or -1 (DialogBox...) with the last error when the template
// cannot be read (ERROR_INVALID_PARAMETER), the resource is missing (the resource
// lookup's error), the dialog's class is unknown or a control cannot be made
// (ERROR_CANNOT_FIND_WND_CLASS). A null proc makes a dialog that only the default
// handling answers.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param);
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param);
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
// Ends a modal dialog's loop with result (a modeless dialog is hidden); FALSE for a
// handle that is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog class's procedure: the dialog procedure first (its TRUE answers
// DWLP_MSGRESULT, or its own answer for WM_INITDIALOG), then the default handling:
// DM_GETDEFID and DM_SETDEFID, WM_CLOSE as a press of IDCANCEL, WM_NEXTDLGCTL moving the
// focus among the WS_TABSTOP controls, and DefWindowProcW.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog units to pixels in the dialog's units; FALSE for a handle that is no dialog.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The system font's dialog units: x in the low word, y in the high word.
LONG GetDialogBaseUnits();

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

namespace platform {

// The user of modal loops in tests. Called on the loop's thread while the dialog waits:
// it acts on the dialog and answers TRUE to be called again while the dialog stays
// open, FALSE when it has nothing more to do (the loop then presses the default
// button). A loop calls it at most 1000 times.
typedef BOOL (*ModalResponder)(HWND dialog, void* context);
// Null removes it. Process-wide.
void setModalResponder(ModalResponder responder, void* context);

// Runs the modal loop on a dialog already made (as DialogBox does after making it, and
// as message boxes do): answers the result it ended with and destroys it.
INT_PTR runModalLoop(HWND dialog);

// The dialog units of a font on the screen (see above); (0, 0) and FALSE when the font
// cannot be measured.
BOOL dialogUnitsOfFont(HFONT font, SIZE* units);

}  // namespace platform
