// The system's control classes in the headless window layer (platform/window.h): the
// messages the library sends them, answered from each control's state. Nothing is
// painted and no input arrives; a test "clicks" a button with BM_CLICK.
//
//   Button    BM_GETCHECK, BM_SETCHECK, BM_GETSTATE, BM_SETSTYLE, BM_CLICK (an automatic
//             check box toggles, an automatic radio button is checked and the other
//             automatic radio buttons of its group are cleared; then the parent gets
//             WM_COMMAND with BN_CLICKED).
//   Edit      EM_GETSEL, EM_SETSEL, EM_REPLACESEL, EM_LINEINDEX, EM_LINEFROMCHAR,
//             EM_GETLINECOUNT. A position below 0 or past the end means the end, so
//             EM_SETSEL with (-1, -1) puts the caret at the end and (0, -1) selects
//             everything. Lines end after each line feed. Setting the text puts the
//             caret at its start.
//   Static    STM_SETICON, STM_GETICON, STM_SETIMAGE, STM_GETIMAGE.
//   ComboBox  CB_GETDROPPEDSTATE, CB_SHOWDROPDOWN.
// The toolbar ("ToolbarWindow32") is in platform/toolbar.h.
#pragma once

#include "platform/window.h"

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_TYPEMASK 0x0000000FL

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BN_CLICKED 0

#define ES_MULTILINE 0x0004L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_REPLACESEL 0x00C2
#define EM_LINEFROMCHAR 0x00C9

#define SS_LEFT 0x00000000L
#define SS_ICON 0x00000003L
#define SS_NOTIFY 0x00000100L
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173

#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETDROPPEDSTATE 0x0157
