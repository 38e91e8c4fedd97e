// Dialog controls by identifier: moved, sized, enabled, shown, measured and read, the
// drop-down list closed, an edit's caret sent to its end, hook dialogs lined up with
// their main dialogs.
#include "kernel/window_placement.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/string_compare.h"
#include "platform/window_input.h"

namespace {

// A window's rectangle in another window's client coordinates.
bool rectIn(HWND window, HWND in, RECT* r) {
  if (!GetWindowRect(window, r)) return false;
  // GetWindowRect answers in screen coordinates, which the null source window stands for; the RECT
  // is passed as its two corner points.
  MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(r), 2);
  return true;
}

}  // namespace

// The position is read in the dialog's client coordinates because SetWindowPos places a child
// window in those of its parent.
BOOL QvDlgDeltaControlMove(HWND dialog, int id, INT32 dx, INT32 dy) {
  HWND control = GetDlgItem(dialog, id);
  RECT r;
  if (!control || !rectIn(control, dialog, &r)) return FALSE;
  return SetWindowPos(control, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL QvDlgDeltaControlSize(HWND dialog, int id, INT32 dx, INT32 dy) {
  HWND control = GetDlgItem(dialog, id);
  RECT r;
  if (!control || !GetClientRect(control, &r)) return FALSE;
  return SetWindowPos(control, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Identifiers without a control are skipped, and a null array does nothing whatever the count.
void QvDlgEnableControls(HWND dialog, const INT32* ids, INT32 count, BOOL enable) {
  for (INT32 i = 0; ids && i < count; ++i)
    if (HWND control = GetDlgItem(dialog, ids[i])) EnableWindow(control, enable);
}

void QvDlgShowControls(HWND dialog, const INT32* ids, INT32 count, BOOL show) {
  // SW_SHOWNA shows a control without activating it, so the active window stays as it was.
  for (INT32 i = 0; ids && i < count; ++i)
    if (HWND control = GetDlgItem(dialog, ids[i])) ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}

// Answers the first checked button in the range, both ends included. `none` comes back when no
// button is checked and also when first is greater than last.
INT32 QvDlgWhichRadioButton(HWND dialog, INT32 first, INT32 last, INT32 none) {
  // A 64-bit counter: a range that ends at the largest identifier ends there instead of
  // wrapping round to the smallest and scanning on.
  for (INT64 id = first; id <= last; ++id)
    if (IsDlgButtonChecked(dialog, static_cast<int>(id)) == BST_CHECKED) return static_cast<INT32>(id);
  return none;
}

BOOL QvDlgGetControlRect(HWND dialog, HWND control, int id, RECT* out) {
  if (!out) return FALSE;
  // A control handle given by the caller wins; the identifier is looked up only without one.
  if (!control) control = GetDlgItem(dialog, id);
  if (!control || !rectIn(control, dialog, out)) {
    *out = RECT{};
    return FALSE;
  }
  return TRUE;
}

// x and y are screen coordinates unless clientCoords is set, in which case the rectangle is mapped
// to the dialog instead of the point to the screen. The right and bottom edges lie outside: a
// control from 10 to 50 contains x = 49 but not 50.
BOOL QvIsMouseInControl(HWND dialog, int id, INT32 x, INT32 y, BOOL clientCoords) {
  HWND control = GetDlgItem(dialog, id);
  RECT r;
  if (!control || !GetWindowRect(control, &r)) return FALSE;
  if (clientCoords) MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Answers TRUE only when the focused window is a combo box whose list was down and is now told to
// close.
BOOL QvDlgUndropComboBox() {
  HWND focus = GetFocus();
  if (!focus) return FALSE;
  // Ten characters hold "ComboBox" and its terminator. A longer class name is cut to nine
  // characters and so cannot match either name.
  WCHAR name[10];
  if (!GetClassNameW(focus, name, 10)) return FALSE;
  if (lstrcmpiW(name, u"Edit") == 0) {
    // Two zero parameters ask the parent dialog to move the focus to the next control. The answer
    // stays FALSE, as no list was closed here.
    SendMessageW(GetParent(focus), WM_NEXTDLGCTL, 0, 0);
    return FALSE;
  }
  if (lstrcmpiW(name, u"ComboBox") == 0 && SendMessageW(focus, CB_GETDROPPEDSTATE, 0, 0)) {
    SendMessageW(focus, CB_SHOWDROPDOWN, FALSE, 0);
    return TRUE;
  }
  return FALSE;
}

void Edit_CursorToEnd(HWND edit, BOOL newLine) {
  SendMessageW(edit, EM_SETSEL, WPARAM(-1), LPARAM(-1));
  if (!newLine) return;
  DWORD start = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  // EM_LINEINDEX with -1 gives the first character of the line that holds the caret. The break is
  // added only when the caret is past it: with the line starting at 8, a caret at 12 gets a break,
  // one at 8 does not, nor does an empty edit.
  const LRESULT lineStart = SendMessageW(edit, EM_LINEINDEX, WPARAM(-1), 0);
  if (start > 0 && LRESULT(start) > lineStart)
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"\r\n"));
}

// Gives a control of the hook dialog the left edge and width of a reference control in the main
// dialog, keeping its own top and height. Both rectangles are mapped to the hook's client area,
// the space in which SetWindowPos places the control.
BOOL QvSetHorizHookControlPos(HWND hook, HWND mainDialog, INT32 controlId, INT32 referenceId) {
  if (!mainDialog) mainDialog = GetParent(hook);
  HWND reference = GetDlgItem(mainDialog, referenceId), control = GetDlgItem(hook, controlId);
  RECT ref, own;
  if (!reference || !control || !rectIn(reference, hook, &ref) || !rectIn(control, hook, &own)) return FALSE;
  return SetWindowPos(control, nullptr, ref.left, own.top, ref.right - ref.left, own.bottom - own.top,
                      SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL QvLineupHookWithMainDialog(HWND hook, HWND mainDialog) {
  if (!mainDialog) mainDialog = GetParent(hook);
  RECT own, main;
  if (!rectIn(hook, mainDialog, &own) || !GetClientRect(mainDialog, &main)) return FALSE;
  // The hook is only ever widened. One from 10 to 300 in a client area 400 wide gets the width 400
  // - 10 = 390; one that already reaches the right edge is left alone and counts as success.
  if (own.right >= main.right) return TRUE;
  return SetWindowPos(hook, nullptr, 0, 0, main.right - own.left, own.bottom - own.top,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
