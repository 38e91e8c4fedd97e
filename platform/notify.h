// The header of the notifications that controls send their parents (WM_NOTIFY).
#pragma once

#include "platform/types.h"

typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

// A link control's click.
#define NM_CLICK ((UINT)-2)
