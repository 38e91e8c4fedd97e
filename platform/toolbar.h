// The toolbar control ("ToolbarWindow32") as the library uses it: buttons added with
// their states and styles, laid out left to right, and their rectangles read back.
//
// Buttons take the toolbar's button size (24 x 22 pixels until TB_SETBUTTONSIZE); a
// separator is as wide as its iBitmap field (8 when that is 0). A hidden button
// (TBSTATE_HIDDEN) takes no room and has an empty rectangle. Nothing is drawn.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

typedef struct _TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[6];
  DWORD_PTR dwData;
  INT_PTR iString;
} TBBUTTON, *LPTBBUTTON;
static_assert(sizeof(TBBUTTON) == 32, "TBBUTTON layout");

#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTYLE_BUTTON 0x00
#define TBSTYLE_SEP 0x01

#define TB_GETBUTTON (WM_USER + 23)  // wParam index, lParam TBBUTTON*: TRUE when it exists
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_GETITEMRECT (WM_USER + 29)  // wParam index, lParam RECT* (client coordinates)
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBUTTONSIZE (WM_USER + 31)  // lParam MAKELONG(width, height)
#define TB_ADDBUTTONSW (WM_USER + 68)    // wParam count, lParam const TBBUTTON*
