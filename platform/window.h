// Windows of the Windows API as a headless tree of records: class, window procedure,
// text, style, rectangle, parent and children, owner, identifier, user data and extra
// bytes, and the font a window was given. No window is shown, painted or sent input.
//
// How to use it:
//   - CreateWindowExW makes a window of a registered class (RegisterClassW/ExW) or of a
//     system class: "Button", "Edit", "Static", "ComboBox" (platform/controls.h),
//     "ListBox", "ScrollBar", "ToolbarWindow32" and the dialog class "#32770"
//     (platform/dialog.h); names compare without case. It sends WM_NCCREATE and
//     WM_CREATE to the window's procedure; a refusal destroys the window again.
//   - SendMessageW calls the installed CALLWNDPROC hooks (platform/window_hooks.h), then
//     the window's procedure, at once, on the calling thread; there is no message queue.
//     DefWindowProcW answers the text, font and close messages from the record.
//   - Rectangles: a child's rectangle is kept in its parent's client coordinates, a
//     top-level window's in screen coordinates. A window has no frame here: its client
//     rectangle is its whole rectangle. The desktop window (GetDesktopWindow) covers the
//     primary monitor of the virtual display (platform/display.h) and is the parent of
//     every top-level window; it is no record (IsWindow answers FALSE for it).
//   - Minimizing and maximizing only set WS_MINIMIZE or WS_MAXIMIZE: the rectangle stays
//     the normal one.
// Handles are never reused, so a destroyed window's handle stays unknown. The tree is
// guarded by one lock, never held while a procedure runs, so procedures may call back.
#pragma once

#include "platform/cursor.h"
#include "platform/gdi_objects.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HMENU);
typedef WORD ATOM;

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#define MAKEINTATOM(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_CONTROLPARENT 0x00010000L

#define CW_USEDEFAULT ((int)0x80000000)

// Messages answered by DefWindowProcW, and those the layer sends.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010
#define WM_SHOWWINDOW 0x0018
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_USER 0x0400

// GetWindowLongPtrW indices; the dialog class's extra bytes are in platform/dialog.h.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWL_WNDPROC GWLP_WNDPROC
#define GWL_ID GWLP_ID
#define GWL_USERDATA GWLP_USERDATA

// GetWindow relations.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos flags and insert-after values.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)

#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L

typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW, *LPWNDCLASSW;

typedef struct tagWNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXW, *LPWNDCLASSEXW;

typedef struct tagCREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;

typedef struct tagWINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;
static_assert(sizeof(WINDOWPLACEMENT) == 44, "WINDOWPLACEMENT layout");

// --- classes -----------------------------------------------------------------------------

// The class's atom; 0 with ERROR_CLASS_ALREADY_EXISTS when the instance has a class of
// that name already (an instance's class may take a system class's name: its windows
// then get the instance's class), ERROR_INVALID_PARAMETER for a null record, procedure or
// name, or a wrong cbSize. Windows of the class get cbWndExtra zeroed extra bytes.
ATOM RegisterClassW(const WNDCLASSW* wc);
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
// FALSE with ERROR_CLASS_DOES_NOT_EXIST when the instance has no such class, or
// ERROR_CLASS_HAS_WINDOWS while windows of it exist.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// The class name as registered (the system classes as Windows spells them); copies at
// most size - 1 characters and answers how many; 0 for a handle that is no window.
int GetClassNameW(HWND window, LPWSTR name, int size);

// --- the tree ----------------------------------------------------------------------------

// Null with the last error for an unknown class (ERROR_CANNOT_FIND_WND_CLASS), a parent
// that is no window (ERROR_INVALID_WINDOW_HANDLE), or a procedure that refuses
// WM_NCCREATE or WM_CREATE. A negative width or height counts as 0, CW_USEDEFAULT as 0.
// For a child window menu is its identifier; the desktop as parent makes a top-level
// window. param reaches the procedure in CREATESTRUCTW::lpCreateParams.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY to the window, then destroys its children and the top-level windows
// it owns, then sends WM_NCDESTROY; FALSE for a handle that is no window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// A child's parent, or a top-level window's owner; null for neither.
HWND GetParent(HWND window);
BOOL IsChild(HWND parent, HWND window);
// Children in their order (GW_CHILD the first, GW_HWNDNEXT the following sibling);
// GW_OWNER a top-level window's owner. Null when there is none.
HWND GetWindow(HWND window, UINT relation);
// A top-level window whose class and text match (a null one matches any), in the order
// they were made.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
typedef BOOL (*WNDENUMPROC)(HWND window, LPARAM data);
// Calls proc with every descendant of parent (each child, then its own descendants, in
// their order) until it answers FALSE; windows destroyed meanwhile are passed over. A
// null parent enumerates the top-level windows and theirs. FALSE for a parent that is no
// window, or a null proc.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);
// The child with that identifier, or null (ERROR_CONTROL_ID_NOT_FOUND).
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
#define ERROR_CONTROL_ID_NOT_FOUND 1421L

// --- values --------------------------------------------------------------------------

// The indices above, or an offset into the window's extra bytes; 0 with
// ERROR_INVALID_INDEX for another index, ERROR_INVALID_WINDOW_HANDLE for no window. Set
// answers the value before.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
#define ERROR_INVALID_INDEX 1413L

// Through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH (GetWindowTextW copies at most
// size - 1 characters and answers how many).
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR text, int size);
int GetWindowTextLengthW(HWND window);

// --- geometry ----------------------------------------------------------------------------

// In screen coordinates; the desktop's is the primary monitor.
BOOL GetWindowRect(HWND window, LPRECT rect);
// (0, 0, width, height); FALSE (ERROR_INVALID_WINDOW_HANDLE) for a handle that is no window.
BOOL GetClientRect(HWND window, LPRECT rect);
// x and y in the parent's client coordinates (screen for a top-level window). Sends
// WM_WINDOWPOSCHANGED. HWND_TOP and HWND_BOTTOM move a window among its siblings; a
// sibling handle places it after that one.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// Maps points from one window's client coordinates to another's (null: the screen);
// answers the horizontal offset in the low word and the vertical in the high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

// Answers whether the window was visible before; sends WM_SHOWWINDOW when that changes.
BOOL ShowWindow(HWND window, int command);
// Visible when it and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// The show state (SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_SHOWNORMAL or SW_HIDE), the
// stored minimized and maximized positions ((-1, -1) until set) and the normal
// rectangle. FALSE for a length other than 44 or no window.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);

// --- messages ----------------------------------------------------------------------------

// The hooks, then the window's procedure; 0 for a handle that is no window.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_NCCREATE answers TRUE; WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH the window's text;
// WM_SETFONT keeps the font (wParam) and WM_GETFONT answers it (null until one is set:
// the system font); WM_CLOSE destroys the window. Everything else answers 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
