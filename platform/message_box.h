// The system's message box of the Windows API (MessageBoxW) over the headless dialogs.
//
// The box is a dialog of the class "#32770" with the title (the default "Error" for a
// null one), the text in a static control and one button per answer of the style's set,
// made through the window layer, so that WH_CALLWNDPROC hooks see its WM_CREATE and
// WM_INITDIALOG. Its modal loop is driven by the registered responder
// (platform::setModalResponder); with none, the box ends with its default button and its
// text goes to standard error.
#pragma once

#include "platform/types.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L

#define IDTRYAGAIN 10
#define IDCONTINUE 11

// The identifier of the button that closed the box; 0 with ERROR_INVALID_PARAMETER for a
// style whose set is not one of the seven above.
INT32 MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
