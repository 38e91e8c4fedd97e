#include "platform/window.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/last_error.h"
#include "platform/string_compare.h"

namespace {

struct Window {
  std::u16string className, text;
  DWORD style = 0, exStyle = 0;
  RECT rect = {};
  UINT_PTR parent = 0;
  HFONT font = nullptr;
};

struct Windows {
  std::mutex lock;
  std::unordered_map<UINT_PTR, Window> windows;
  UINT_PTR next = 0x20000;  // never reused, so a destroyed handle stays unknown
};

Windows& windows() {
  static Windows* w = new Windows;  // never destroyed: windows may go during exit
  return *w;
}

UINT_PTR keyOf(HWND window) { return reinterpret_cast<UINT_PTR>(window); }

bool isControlClass(LPCWSTR name) {
  static const char16_t* const kClasses[] = {u"Button", u"Edit", u"Static", u"ListBox", u"ComboBox", u"ScrollBar"};
  for (const char16_t* c : kClasses)
    if (lstrcmpiW(name, c) == 0) return true;
  return false;
}

// Removes a window and, first, its children. Call with the lock held.
void destroy(Windows& w, UINT_PTR key) {
  std::vector<UINT_PTR> children;
  for (const auto& entry : w.windows)
    if (entry.second.parent == key) children.push_back(entry.first);
  for (UINT_PTR child : children) destroy(w, child);
  w.windows.erase(key);
}

// The descendants of key, each followed by its own, in the order they were made. Call
// with the lock held.
void descendants(const Windows& w, UINT_PTR key, std::vector<UINT_PTR>* out) {
  std::vector<UINT_PTR> children;
  for (const auto& entry : w.windows)
    if (entry.second.parent == key) children.push_back(entry.first);
  std::sort(children.begin(), children.end());  // handles grow as windows are made
  for (UINT_PTR child : children) {
    out->push_back(child);
    descendants(w, child, out);
  }
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  std::vector<UINT_PTR> all;
  {
    Windows& w = windows();
    std::lock_guard<std::mutex> guard(w.lock);
    if (!proc || (parent && !w.windows.count(keyOf(parent)))) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    descendants(w, keyOf(parent), &all);
  }
  for (UINT_PTR key : all)
    if (IsWindow(reinterpret_cast<HWND>(key)) && !proc(reinterpret_cast<HWND>(key), data)) break;
  return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU, HINSTANCE, LPVOID) {
  if (!className || reinterpret_cast<UINT_PTR>(className) < 0x10000 || !isControlClass(className)) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Windows& w = windows();
  std::lock_guard<std::mutex> guard(w.lock);
  if (parent && !w.windows.count(keyOf(parent))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Window record;
  record.className = className;
  record.text = windowName ? windowName : u"";
  record.style = style;
  record.exStyle = exStyle;
  record.rect = {x, y, x + (width > 0 ? width : 0), y + (height > 0 ? height : 0)};
  record.parent = keyOf(parent);
  const UINT_PTR key = w.next;
  w.next += 4;
  w.windows.emplace(key, record);
  return reinterpret_cast<HWND>(key);
}

BOOL DestroyWindow(HWND window) {
  Windows& w = windows();
  std::lock_guard<std::mutex> guard(w.lock);
  if (!w.windows.count(keyOf(window))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  destroy(w, keyOf(window));
  return TRUE;
}

BOOL IsWindow(HWND window) {
  Windows& w = windows();
  std::lock_guard<std::mutex> guard(w.lock);
  return w.windows.count(keyOf(window)) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  Windows& w = windows();
  std::lock_guard<std::mutex> guard(w.lock);
  auto it = w.windows.find(keyOf(window));
  if (it == w.windows.end() || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = {0, 0, it->second.rect.right - it->second.rect.left, it->second.rect.bottom - it->second.rect.top};
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM) {
  Windows& w = windows();
  std::lock_guard<std::mutex> guard(w.lock);
  auto it = w.windows.find(keyOf(window));
  if (it == w.windows.end()) return 0;
  if (message == WM_SETFONT) it->second.font = reinterpret_cast<HFONT>(wParam);
  if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(it->second.font);
  return 0;
}
