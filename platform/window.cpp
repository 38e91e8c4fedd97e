/*
 * Keeps a windowing system in memory: classes, windows, their tree, and direct message delivery,
 * with nothing drawn here. All of it lives in one Tree behind a lock, and handles are numeric keys
 * into its map rather than pointers. CreateWindowExW, DestroyWindow, SetWindowPos and ShowWindow
 * change the records under the lock, then release it before SendMessageW runs a window procedure,
 * since that procedure may call back into any function here. Messages reach the window's current
 * procedure, and DefWindowProcW supplies the default handling of text, font and closing.
 */
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/display.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/string_compare.h"
#include "platform/window_classes.h"
#include "platform/window_hooks.h"
#include "platform/window_input.h"

namespace {

// A registered class. Windows hold a plain pointer to it, so unregistering blanks the record
// instead of freeing it.
struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  WNDPROC proc = nullptr;
  int extraBytes = 0;
  HINSTANCE instance = nullptr;
  bool system = false;
};

// One window's record, owned by the Tree's map. At most one of parent and owner is nonzero: a
// child window has a parent and is listed in its children, any other window is listed in topLevel
// and may have an owner.
struct Window {
  const WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  std::u16string text;
  DWORD style = 0, exStyle = 0;
  RECT rect = {};  // in the parent's client coordinates, or the screen's
  UINT_PTR parent = 0, owner = 0;
  std::vector<UINT_PTR> children;  // in their order
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  HFONT font = nullptr;
  // Kept for GetWindowPlacement to hand back; neither position moves the window.
  POINT minPosition = {-1, -1}, maxPosition = {-1, -1};
  UINT placementFlags = 0;
  // Set once destruction starts, so a nested DestroyWindow from a handler returns at once.
  bool destroying = false;
  // Opaque data reached through windowState and setWindowState; the record's share goes when the
  // record is erased.
  std::shared_ptr<void> state;
};

// The whole shared state. The lock is recursive, so a thread that holds it can enter another
// function here that takes it again.
struct Tree {
  std::recursive_mutex lock;
  // Adding entries leaves pointers to existing records valid; only erasing a record ends them.
  std::unordered_map<UINT_PTR, Window> windows;
  std::vector<UINT_PTR> topLevel;                     // in the order they were made
  std::vector<std::unique_ptr<WindowClass>> classes;  // never freed: windows point at them
  // The seven system classes without a fixed atom take 0xC000 to 0xC006, so the first class
  // registered by a program gets 0xC007.
  ATOM nextAtom = 0xC000;
  UINT_PTR next = 0x20000;  // never reused, so a destroyed handle stays unknown
};

Tree& tree() {
  static Tree* t = new Tree;  // never destroyed: windows may go during exit
  return *t;
}

using Guard = std::lock_guard<std::recursive_mutex>;

UINT_PTR keyOf(HWND window) { return reinterpret_cast<UINT_PTR>(window); }
HWND handleOf(UINT_PTR key) { return reinterpret_cast<HWND>(key); }

// Call with the lock held.
Window* find(Tree& t, HWND window) {
  auto it = t.windows.find(keyOf(window));
  return it == t.windows.end() ? nullptr : &it->second;
}

// For calls that must report an unknown handle; plain find leaves the last error alone.
Window* findOrFail(Tree& t, HWND window) {
  Window* w = find(t, window);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// The null test comes first, so a null handle is never taken for the desktop.
bool isDesktop(HWND window) { return window && window == GetDesktopWindow(); }

// The system classes, made once.
void addSystemClasses(Tree& t) {
  struct System {
    const char16_t* name;
    WNDPROC proc;
    int extra;
  };
  static const System kSystem[] = {
      {u"Button", platform::buttonProc, 0},
      {u"Edit", platform::editProc, 0},
      {u"Static", platform::staticProc, 0},
      {u"ListBox", DefWindowProcW, 0},
      {u"ComboBox", platform::comboBoxProc, 0},
      {u"ScrollBar", DefWindowProcW, 0},
      {u"ToolbarWindow32", platform::toolbarProc, 0},
      {u"#32770", platform::dialogClassProc, platform::kDialogExtraBytes},
  };
  for (const System& s : kSystem) {
    auto c = std::make_unique<WindowClass>();
    c->name = s.name;
    c->proc = s.proc;
    c->extraBytes = s.extra;
    c->system = true;
    // The dialog class keeps the number in its name as its atom, so it can be found by either
    // form.
    c->atom = s.name[0] == u'#' ? 32770 : t.nextAtom++;
    t.classes.push_back(std::move(c));
  }
}

// A name may be an atom packed into the pointer. It must be recognized before the pointer is read
// as text, because it points at no string.
bool sameClassName(const WindowClass& c, LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return lstrcmpiW(c.name.c_str(), name) == 0;
}

// The class of that name for the instance: the instance's own, else a system class.
// Call with the lock held.
WindowClass* findClass(Tree& t, LPCWSTR name, HINSTANCE instance, bool systemToo) {
  if (t.classes.empty()) addSystemClasses(t);
  if (!name) return nullptr;
  WindowClass* system = nullptr;
  for (auto& c : t.classes) {
    if (!sameClassName(*c, name)) continue;
    if (c->system) {
      // Remembers the system class but keeps looking: system classes stand first in the list, and
      // the instance's own class of the same name must win.
      system = c.get();
    } else if (!instance || c->instance == instance) {
      return c.get();
    }
  }
  return systemToo ? system : nullptr;
}

// Shared by both Register calls. The same name may exist for another instance or as a system
// class; only a repeat within one instance is refused.
ATOM registerClass(LPCWSTR name, WNDPROC proc, int extra, HINSTANCE instance) {
  if (!name || !proc || IS_INTRESOURCE(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Tree& t = tree();
  Guard guard(t.lock);
  findClass(t, name, instance, false);  // makes the system classes
  for (auto& c : t.classes)
    if (!c->system && c->instance == instance && sameClassName(*c, name)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  auto c = std::make_unique<WindowClass>();
  c->name = name;
  c->proc = proc;
  // A negative count becomes 0, since CreateWindowExW converts it to an unsigned size.
  c->extraBytes = extra > 0 ? extra : 0;
  c->instance = instance;
  c->atom = t.nextAtom++;
  const ATOM atom = c->atom;
  t.classes.push_back(std::move(c));
  return atom;
}

// The window's origin on the screen. Call with the lock held.
POINT screenOrigin(Tree& t, const Window& w) {
  POINT p = {w.rect.left, w.rect.top};
  if (w.parent) {
    auto it = t.windows.find(w.parent);
    if (it != t.windows.end()) {
      const POINT up = screenOrigin(t, it->second);
      p.x += up.x;
      p.y += up.y;
    }
  }
  return p;
}

// The list that orders this window: its parent's children, or topLevel. The reference points into
// the Tree, so use it only while the lock is held.
std::vector<UINT_PTR>& siblingsOf(Tree& t, const Window& w) {
  if (w.parent) {
    auto it = t.windows.find(w.parent);
    if (it != t.windows.end()) return it->second.children;
  }
  return t.topLevel;
}

// Needs the window's record to find the right list, so it must run before the record is erased.
void unlink(Tree& t, UINT_PTR key) {
  Window* w = find(t, handleOf(key));
  if (!w) return;
  auto& list = siblingsOf(t, *w);
  list.erase(std::remove(list.begin(), list.end(), key), list.end());
}

// Lists each child directly before its own descendants, so a parent comes ahead of what it
// contains.
void collectDescendants(Tree& t, UINT_PTR key, std::vector<UINT_PTR>* out) {
  Window* w = find(t, handleOf(key));
  if (!w) return;
  for (UINT_PTR child : w->children) {
    out->push_back(child);
    collectDescendants(t, child, out);
  }
}

void copyText(const std::u16string& text, LPWSTR out, WPARAM size, LRESULT* copied) {
  if (!out || !size) {
    *copied = 0;
    return;
  }
  // size includes the terminator: "Hello" into 4 characters stores "Hel" and reports 3.
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), n * sizeof(WCHAR));
  out[n] = 0;
  *copied = static_cast<LRESULT>(n);
}

}  // namespace

namespace platform {

// Hands out a share of the state, so it stays alive for the caller even if the window is destroyed
// meanwhile.
std::shared_ptr<void> windowState(HWND window) {
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = find(t, window);
  return w ? w->state : nullptr;
}

void setWindowState(HWND window, std::shared_ptr<void> state) {
  Tree& t = tree();
  Guard guard(t.lock);
  // For an unknown window nothing is stored, and the share passed in ends with this call.
  if (Window* w = find(t, window)) w->state = std::move(state);
}

}  // namespace platform

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return registerClass(wc->lpszClassName, wc->lpfnWndProc, wc->cbWndExtra, wc->hInstance);
}

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return registerClass(wc->lpszClassName, wc->lpfnWndProc, wc->cbWndExtra, wc->hInstance);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  Tree& t = tree();
  Guard guard(t.lock);
  // Leaving out system classes here keeps them from being unregistered.
  WindowClass* c = className ? findClass(t, className, instance, false) : nullptr;
  // findClass treats a null instance as a match for any, so the instance is compared again to
  // protect a class that belongs to another.
  if (!c || c->instance != instance) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Live windows still use the record's name, so the class cannot go while one exists.
  for (const auto& entry : t.windows)
    if (entry.second.windowClass == c) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  c->name.clear();  // the record stays for windows that might still name it
  c->atom = 0;
  // CreateWindowExW refuses a class without a procedure, so a blanked record cannot produce new
  // windows.
  c->proc = nullptr;
  return TRUE;
}

int GetClassNameW(HWND window, LPWSTR name, int size) {
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = findOrFail(t, window);
  if (!w || !name || size <= 0) return 0;
  LRESULT n = 0;
  copyText(w->windowClass->name, name, static_cast<WPARAM>(size), &n);
  return static_cast<int>(n);
}

// Works in two stages. Under the lock it checks the class and parent and adds the finished record;
// without the lock it sends WM_NCCREATE and WM_CREATE. The handle is therefore already valid while
// the window's procedure handles its first messages.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  Tree& t = tree();
  UINT_PTR key = 0;
  CREATESTRUCTW create = {};
  {
    Guard guard(t.lock);
    WindowClass* c = findClass(t, className, instance, true);
    if (!c || !c->proc) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // The desktop as parent counts as none, which makes the window top-level and unowned.
    if (isDesktop(parent)) parent = nullptr;
    if (parent && !find(t, parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // A default x also discards the given y, and a default width the height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    Window record;
    record.windowClass = c;
    record.proc = c->proc;
    record.text = windowName && !IS_INTRESOURCE(windowName) ? windowName : u"";
    record.style = style;
    record.exStyle = exStyle;
    record.rect = {x, y, x + (width > 0 ? width : 0), y + (height > 0 ? height : 0)};
    // Both the style and a parent are needed. A parent without WS_CHILD becomes the owner, and the
    // window goes into topLevel.
    const bool child = (style & WS_CHILD) && parent;
    record.parent = child ? keyOf(parent) : 0;
    record.owner = child ? 0 : keyOf(parent);
    // For a child the menu argument carries the control id, which GetDlgItem later compares.
    record.id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
    record.instance = instance;
    record.extra.assign(static_cast<size_t>(c->extraBytes), 0);
    key = t.next;
    t.next += 4;
    // The parent was found above under this same lock, so the subscript cannot insert an empty
    // record.
    auto& list = child ? t.windows[keyOf(parent)].children : t.topLevel;
    list.push_back(key);
    t.windows.emplace(key, std::move(record));
    // CREATESTRUCTW lists the sizes and positions backwards: height, width, y, x. The structure is
    // a local that outlives both messages, but a procedure must not keep its address.
    create = {param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
              windowName, className, exStyle};
  }
  HWND window = handleOf(key);
  const LPARAM cs = reinterpret_cast<LPARAM>(&create);
  // A zero from WM_NCCREATE ends creation before WM_CREATE is sent; after that only -1 means
  // refusal.
  if (!SendMessageW(window, WM_NCCREATE, 0, cs) || SendMessageW(window, WM_CREATE, 0, cs) == -1) {
    DestroyWindow(window);
    // Set after DestroyWindow, whose handlers could otherwise replace the error.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A handler may have destroyed the window even though creation was accepted.
  return IsWindow(window) ? window : nullptr;
}

// Tears down from the top: WM_DESTROY to the window, then its owned windows, then its children,
// and WM_NCDESTROY last. The record is erased only after that, so the handle still works in all of
// those handlers.
BOOL DestroyWindow(HWND window) {
  Tree& t = tree();
  std::vector<UINT_PTR> children, owned;
  {
    Guard guard(t.lock);
    Window* w = findOrFail(t, window);
    if (!w) return FALSE;
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Copied because each nested DestroyWindow removes its window from the parent's list, which
    // would upset a loop over the original.
    children = w->children;
    for (const auto& entry : t.windows)
      if (entry.second.owner == keyOf(window)) owned.push_back(entry.first);
  }
  SendMessageW(window, WM_DESTROY, 0, 0);
  for (UINT_PTR k : owned) DestroyWindow(handleOf(k));
  for (UINT_PTR k : children) DestroyWindow(handleOf(k));
  SendMessageW(window, WM_NCDESTROY, 0, 0);
  platform::destroyWindowMenus(window);
  Guard guard(t.lock);
  // Looks the window up again, since the lock was free while the handlers ran.
  if (find(t, window)) {
    unlink(t, keyOf(window));
    t.windows.erase(keyOf(window));
  }
  return TRUE;
}

BOOL IsWindow(HWND window) {
  Tree& t = tree();
  Guard guard(t.lock);
  return find(t, window) ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = findOrFail(t, window);
  if (!w) return nullptr;
  // Falls back to the owner, so the answer need not be a parent in the sense of IsChild.
  return handleOf(w->parent ? w->parent : w->owner);
}

BOOL IsChild(HWND parent, HWND window) {
  Tree& t = tree();
  Guard guard(t.lock);
  // Climbs through parents at any depth but ignores owners. The climb starts one level up, so a
  // window is not its own child.
  for (Window* w = find(t, window); w && w->parent; w = find(t, handleOf(w->parent)))
    if (w->parent == keyOf(parent)) return TRUE;
  return FALSE;
}

// Sibling order is stacking order: the front of the list is the top, where HWND_TOP in
// SetWindowPos inserts. New windows are appended at the end.
HWND GetWindow(HWND window, UINT relation) {
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = findOrFail(t, window);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : handleOf(w->children.front());
  if (relation == GW_OWNER) return handleOf(w->owner);
  const auto& list = siblingsOf(t, *w);
  if (list.empty()) return nullptr;
  const auto at = std::find(list.begin(), list.end(), keyOf(window));
  switch (relation) {
    case GW_HWNDFIRST:
      return handleOf(list.front());
    case GW_HWNDLAST:
      return handleOf(list.back());
    case GW_HWNDNEXT:
      return at + 1 < list.end() ? handleOf(*(at + 1)) : nullptr;
    case GW_HWNDPREV:
      return at > list.begin() && at != list.end() ? handleOf(*(at - 1)) : nullptr;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// Looks at top-level windows only, front to back, and answers the first match. A null argument
// matches anything; class names ignore case, while the text must be equal exactly.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  Tree& t = tree();
  Guard guard(t.lock);
  for (UINT_PTR key : t.topLevel) {
    const Window& w = t.windows[key];
    if (className && !sameClassName(*w.windowClass, className)) continue;
    if (windowName && w.text != windowName) continue;
    return handleOf(key);
  }
  return nullptr;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  // The handles are gathered under the lock and visited without it, so the callback is free to
  // create or destroy windows. Windows made during the visit are not included.
  std::vector<UINT_PTR> all;
  {
    Tree& t = tree();
    Guard guard(t.lock);
    if (!proc || (parent && !find(t, parent))) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (parent) {
      collectDescendants(t, keyOf(parent), &all);
    } else {
      // A null parent means every window: each top-level one, followed by its descendants.
      for (UINT_PTR top : t.topLevel) {
        all.push_back(top);
        collectDescendants(t, top, &all);
      }
    }
  }
  for (UINT_PTR key : all)
    if (IsWindow(handleOf(key)) && !proc(handleOf(key), data)) break;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = findOrFail(t, dialog);
  if (!w) return nullptr;
  // Searches direct children only; with duplicate ids the first in sibling order wins.
  for (UINT_PTR child : w->children)
    if (static_cast<int>(t.windows[child].id) == id) return handleOf(child);
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window) { return static_cast<int>(GetWindowLongPtrW(window, GWLP_ID)); }

namespace {
// Reads the value at index into *before and, with a value, writes it. False for an index
// that is neither a field nor inside the extra bytes. Call with the lock held.
bool exchange(Window& w, int index, const LONG_PTR* value, LONG_PTR* before) {
  // Swaps one field of the record. The field's type decides the cast: pointers are reinterpreted,
  // integers converted.
  auto field = [&](auto& slot) {
    using T = std::remove_reference_t<decltype(slot)>;
    if constexpr (std::is_pointer_v<T>) {
      *before = reinterpret_cast<LONG_PTR>(slot);
      if (value) slot = reinterpret_cast<T>(*value);
    } else {
      *before = static_cast<LONG_PTR>(slot);
      if (value) slot = static_cast<T>(*value);
    }
    return true;
  };
  switch (index) {
    case GWLP_WNDPROC:
      // A zero procedure is turned into a plain read: the old value is answered and nothing
      // changes.
      if (value && !*value) value = nullptr;  // a window keeps some procedure
      return field(w.proc);
    case GWLP_HINSTANCE:
      return field(w.instance);
    case GWLP_HWNDPARENT:  // read only here
      *before = static_cast<LONG_PTR>(w.parent ? w.parent : w.owner);
      return true;
    case GWLP_ID:
      return field(w.id);
    case GWL_STYLE:
      *before = static_cast<LONG>(w.style);
      if (value) w.style = static_cast<DWORD>(*value);
      return true;
    case GWL_EXSTYLE:
      *before = static_cast<LONG>(w.exStyle);
      if (value) w.exStyle = static_cast<DWORD>(*value);
      return true;
    case GWLP_USERDATA:
      return field(w.userData);
  }
  // The value must fit entirely inside the extra bytes: with 16 of them and an 8-byte LONG_PTR,
  // indexes 0 to 8 pass and 9 fails. The sign is tested first because a negative index would turn
  // into a huge size_t.
  if (index < 0 || size_t(index) + sizeof(LONG_PTR) > w.extra.size()) return false;
  // memcpy is used because index need not be aligned for a LONG_PTR.
  std::memcpy(before, w.extra.data() + index, sizeof(LONG_PTR));
  if (value) std::memcpy(w.extra.data() + index, value, sizeof(LONG_PTR));
  return true;
}

// Answers the previous value, or 0 on failure. As 0 can also be a real value and success does not
// clear the last error, a caller who must tell them apart clears it beforehand.
LONG_PTR exchangeOrFail(HWND window, int index, const LONG_PTR* value) {
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = findOrFail(t, window);
  LONG_PTR before = 0;
  if (w && !exchange(*w, index, value, &before)) SetLastError(ERROR_INVALID_INDEX);
  return before;
}
}  // namespace

LONG_PTR GetWindowLongPtrW(HWND window, int index) { return exchangeOrFail(window, index, nullptr); }
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) { return exchangeOrFail(window, index, &value); }

LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }
LONG SetWindowLongW(HWND window, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  // SendMessageW answers 0 for an unknown window without setting an error, so the handle is
  // checked here first.
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR text, int size) {
  if (!text || size <= 0) return 0;
  // Cleared first, so the caller gets an empty text if the window is unknown or its procedure
  // writes nothing.
  text[0] = 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND window) { return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)); }

BOOL GetWindowRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  if (isDesktop(window)) {
    *rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = findOrFail(t, window);
  if (!w) return FALSE;
  // The record's corner is relative to the parent, so only the origin is translated; the size
  // carries over unchanged.
  const POINT o = screenOrigin(t, *w);
  *rect = {o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (rect && isDesktop(window)) {
    *rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = find(t, window);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Tree& t = tree();
  {
    Guard guard(t.lock);
    Window* w = findOrFail(t, window);
    if (!w) return FALSE;
    RECT& r = w->rect;
    // Size is applied before position, so the move carries the new size along. Moving to (100, 0)
    // with size 80 by 20 ends as {100, 0, 180, 20}. Negative sizes become 0.
    if (!(flags & SWP_NOSIZE)) {
      r.right = r.left + (width > 0 ? width : 0);
      r.bottom = r.top + (height > 0 ? height : 0);
    }
    if (!(flags & SWP_NOMOVE)) {
      const int cx = r.right - r.left, cy = r.bottom - r.top;
      r = {x, y, x + cx, y + cy};
    }
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~DWORD(WS_VISIBLE);
    if (!(flags & SWP_NOZORDER)) {
      auto& list = siblingsOf(t, *w);
      const UINT_PTR key = keyOf(window), after = keyOf(insertAfter);
      // Placing a window after itself leaves the order alone.
      if (after != key) {
        // The window leaves the list before the target is searched for, as erasing would
        // invalidate the iterator found.
        list.erase(std::remove(list.begin(), list.end(), key), list.end());
        auto at = std::find(list.begin(), list.end(), after);
        if (insertAfter == HWND_TOP)
          list.insert(list.begin(), key);
        else if (insertAfter == HWND_BOTTOM || at == list.end())
          list.push_back(key);
        else
          list.insert(at + 1, key);
      }
    }
  }
  // Sent with the lock released and an lParam of 0, so handlers must ask for the position
  // themselves.
  SendMessageW(window, WM_WINDOWPOSCHANGED, 0, 0);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// The screen position of a window's client origin; (0, 0) for null or the desktop.
bool clientOrigin(HWND window, POINT* o) {
  *o = {0, 0};
  if (!window || isDesktop(window)) return true;
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = findOrFail(t, window);
  if (!w) return false;
  *o = screenOrigin(t, *w);
  return true;
}
}  // namespace

BOOL ClientToScreen(HWND window, LPPOINT point) {
  POINT o;
  // clientOrigin accepts null as the screen, so null is refused here explicitly.
  if (!point || !window || !clientOrigin(window, &o)) return FALSE;
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  POINT o;
  if (!point || !window || !clientOrigin(window, &o)) return FALSE;
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a, b;
  if (!clientOrigin(from, &a) || !clientOrigin(to, &b)) return 0;
  // Both origins are on the screen, so their difference converts directly. From (100, 50) to (30,
  // 10) gives dx 70 and dy 40, and the point (5, 5) becomes (75, 45).
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // A result of 0 is also right for two equal origins; the cleared error tells that apart from a
  // failure.
  SetLastError(0);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Changes only the style bits, not the rectangle, and answers whether the window was visible
// before.
BOOL ShowWindow(HWND window, int command) {
  Tree& t = tree();
  bool was = false, now = false;
  {
    Guard guard(t.lock);
    Window* w = findOrFail(t, window);
    if (!w) return FALSE;
    was = (w->style & WS_VISIBLE) != 0;
    DWORD& s = w->style;
    switch (command) {
      case SW_HIDE:
        s &= ~DWORD(WS_VISIBLE);
        break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        // Minimized and maximized exclude each other, so setting one clears the other.
        s = (s | WS_VISIBLE | WS_MINIMIZE) & ~DWORD(WS_MAXIMIZE);
        break;
      case SW_SHOWMAXIMIZED:
        s = (s | WS_VISIBLE | WS_MAXIMIZE) & ~DWORD(WS_MINIMIZE);
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
      case SW_SHOWDEFAULT:
        s = (s | WS_VISIBLE) & ~DWORD(WS_MINIMIZE | WS_MAXIMIZE);
        break;
      default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
        // Leaves the minimized and maximized bits as they are.
        s |= WS_VISIBLE;
        break;
    }
    now = (s & WS_VISIBLE) != 0;
  }
  // Sent only when visibility really changed; going from normal to maximized while visible sends
  // nothing.
  if (was != now) SendMessageW(window, WM_SHOWWINDOW, now, 0);
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = find(t, window);
  if (!w) return FALSE;
  // The window counts as visible only if every ancestor is too; one hidden parent is enough for
  // FALSE.
  for (; w; w = w->parent ? find(t, handleOf(w->parent)) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL IsIconic(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE; }
BOOL IsZoomed(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE; }

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Tree& t = tree();
  Guard guard(t.lock);
  Window* w = findOrFail(t, window);
  if (!w) return FALSE;
  placement->flags = w->placementFlags;
  // Hidden is tested first, so a hidden window reports SW_HIDE even if it is also minimized.
  placement->showCmd = !(w->style & WS_VISIBLE)   ? SW_HIDE
                       : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = w->minPosition;
  placement->ptMaxPosition = w->maxPosition;
  placement->rcNormalPosition = w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    Tree& t = tree();
    Guard guard(t.lock);
    Window* w = findOrFail(t, window);
    if (!w) return FALSE;
    w->placementFlags = placement->flags;
    w->minPosition = placement->ptMinPosition;
    w->maxPosition = placement->ptMaxPosition;
    const RECT& r = placement->rcNormalPosition;
    // A right or bottom edge before its opposite gives a size of 0 rather than a negative one.
    w->rect = {r.left, r.top, r.left + std::max(0, int(r.right - r.left)), r.top + std::max(0, int(r.bottom - r.top))};
  }
  // Called after the lock's block because it may send WM_SHOWWINDOW.
  ShowWindow(window, static_cast<int>(placement->showCmd));
  return TRUE;
}

// Runs the procedure directly on the calling thread, with no queue. The procedure is copied before
// the hooks run, so one that a hook installs takes effect from the next message on.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    Tree& t = tree();
    Guard guard(t.lock);
    Window* w = find(t, window);
    if (!w) return 0;
    proc = w->proc;
  }
  platform::callWndProcHooks(window, message, wParam, lParam);
  return proc ? proc(window, message, wParam, lParam) : 0;
}

// Calls the given procedure without a lookup or hooks, so a replacement procedure can pass a
// message on to the one it replaced.
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Tree& t = tree();
  // Handled before the lock is taken, because DestroyWindow sends messages and must do so
  // unlocked.
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  Guard guard(t.lock);
  Window* w = find(t, window);
  if (!w) return 0;
  LRESULT n = 0;
  switch (message) {
    case WM_NCCREATE:
      // Creation depends on this answer, as CreateWindowExW takes 0 for a refusal. WM_CREATE needs
      // no case of its own, since the default 0 already accepts.
      return TRUE;
    case WM_SETTEXT:
      // The text is copied into the record, so the caller's buffer may go afterwards; null empties
      // it.
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      return TRUE;
    case WM_GETTEXT:
      copyText(w->text, reinterpret_cast<LPWSTR>(lParam), wParam, &n);
      return n;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    default:
      return 0;
  }
}
