/*
 * Answers the messages of buttons, edit fields, static controls and combo boxes. Each window
 * procedure fetches its control's state through stateOf, answers 0 when there is none, handles its
 * own messages and leaves the rest to DefWindowProcW. An edit field's state is only its selection:
 * the text stays with the window and is fetched again for each message that needs it. A button's
 * type is read from the window style every time, so a changed style counts from the next click.
 */
#include "platform/controls.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window_classes.h"

namespace {

struct ButtonState {
  WPARAM check = BST_UNCHECKED;
  WPARAM pushed = 0;
};

struct EditState {
  // The selection in UTF-16 units, with start never above end; when they are equal it is a bare
  // caret.
  size_t start = 0, end = 0;
};

// The two are kept apart: setting an image does not change what STM_GETICON answers.
struct StaticState {
  LPARAM icon = 0;
  LPARAM image = 0;
};

struct ComboBoxState {
  bool dropped = false;
};

DWORD buttonType(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & BS_TYPEMASK; }

// Clears the other automatic radio buttons of the button's group: the siblings from the
// group's first (WS_GROUP) to the next group.
void clearRadioGroup(HWND button) {
  HWND parent = GetParent(button);
  if (!parent) return;
  std::vector<std::pair<HWND, int>> siblings;  // each with its group's number
  // Children before the first WS_GROUP form group 0. For A (WS_GROUP), B, C (WS_GROUP), D the
  // numbers are 1, 1, 2, 2, so clicking B can clear only A.
  int group = 0, mine = -1;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLongW(c, GWL_STYLE) & WS_GROUP) ++group;
    if (c == button) mine = group;
    siblings.push_back({c, group});
  }
  // A second pass is needed because the button's group is known only once the walk has reached it,
  // and members ahead of it must be cleared too.
  for (const auto& s : siblings)
    if (s.second == mine && s.first != button && buttonType(s.first) == BS_AUTORADIOBUTTON)
      SendMessageW(s.first, BM_SETCHECK, BST_UNCHECKED, 0);
}

std::u16string textOf(HWND window) {
  // The extra place is for the terminator that GetWindowTextW writes; resizing to the count it
  // returns drops that place again.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
  return text;
}

// A position of the caller's: below 0 or past the end is the end.
size_t position(LONG_PTR p, size_t length) {
  return p < 0 || static_cast<size_t>(p) > length ? length : static_cast<size_t>(p);
}

size_t lineOf(const std::u16string& text, size_t at) {
  return static_cast<size_t>(std::count(text.begin(), text.begin() + std::min(at, text.size()), u'\n'));
}

}  // namespace

namespace platform {

LRESULT buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = stateOf<ButtonState>(window);
  if (!state) return 0;
  switch (message) {
    case BM_GETCHECK:
      return static_cast<LRESULT>(state->check);
    case BM_SETCHECK:
      state->check = wParam;
      return 0;
    case BM_GETSTATE:
      // The pushed flag has a bit of its own, above the check values 0 to 2.
      return static_cast<LRESULT>(state->check | (state->pushed ? 0x0004 : 0));
    case BM_SETSTATE:
      state->pushed = wParam;
      return 0;
    case BM_SETSTYLE:
      // Replaces the type bits alone, so others such as WS_GROUP survive.
      SetWindowLongW(window, GWL_STYLE,
                     static_cast<LONG>((GetWindowLongW(window, GWL_STYLE) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
      return 0;
    case BM_CLICK: {
      const DWORD type = buttonType(window);
      if (type == BS_AUTOCHECKBOX) state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      // Goes round unchecked, checked, indeterminate: 0, 1, 2, then 0 again.
      if (type == BS_AUTO3STATE) state->check = (state->check + 1) % 3;
      if (type == BS_AUTORADIOBUTTON) {
        clearRadioGroup(window);
        state->check = BST_CHECKED;
      }
      // The parent is told last, so a handler that asks for BM_GETCHECK sees the new state. Types
      // that are not automatic keep their check and just send this notice.
      if (HWND parent = GetParent(window))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = stateOf<EditState>(window);
  if (!state) return 0;
  switch (message) {
    case WM_SETTEXT:
      // Goes on to DefWindowProcW, which still has to store the text.
      state->start = state->end = 0;
      break;
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(state->start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(state->end);
      // The result packs both positions into 16 bits each, so beyond 65535 it is -1 and only the
      // pointers carry the full values.
      const bool fits = state->start <= 0xFFFF && state->end <= 0xFFFF;
      return fits ? MAKELONG(state->start, state->end) : -1;
    }
    case EM_SETSEL: {
      const size_t length = static_cast<size_t>(GetWindowTextLengthW(window));
      size_t a = position(static_cast<LONG_PTR>(static_cast<INT_PTR>(wParam)), length);
      size_t b = position(lParam, length);
      if (static_cast<INT32>(wParam) == -1) a = length;  // also when passed as a 32-bit -1
      if (static_cast<INT32>(lParam) == -1) b = length;
      // A selection given backwards, such as (5, 2), is stored as 2 to 5; EM_REPLACESEL relies on
      // this when it subtracts.
      state->start = std::min(a, b);
      state->end = std::max(a, b);
      return 0;
    }
    case EM_REPLACESEL: {
      std::u16string text = textOf(window);
      const std::u16string with = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      const size_t start = std::min(state->start, text.size()), end = std::min(state->end, text.size());
      text.replace(start, end - start, with);
      // Stores the text past this procedure's own WM_SETTEXT case, then puts the caret after the
      // insertion: replacing 1 to 3 of "abcd" with "X" gives "aXd" and caret 2.
      DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      state->start = state->end = start + with.size();
      return 0;
    }
    case EM_GETLINECOUNT:
      // The last line needs no line feed, so empty text has one line.
      return static_cast<LRESULT>(lineOf(textOf(window), SIZE_MAX) + 1);
    case EM_LINEFROMCHAR: {
      const std::u16string text = textOf(window);
      // Narrowing makes -1 negative whether it was passed with 32 or 64 bits; a negative position
      // asks for the line where the selection starts.
      const LONG_PTR at = static_cast<INT32>(wParam);
      return static_cast<LRESULT>(lineOf(text, at < 0 ? state->start : position(at, text.size())));
    }
    case EM_LINEINDEX: {
      const std::u16string text = textOf(window);
      const LONG_PTR asked = static_cast<INT32>(wParam);
      const size_t line = asked < 0 ? lineOf(text, state->start) : static_cast<size_t>(asked);
      size_t at = 0;
      for (size_t l = 0; l < line; ++l) {
        const size_t feed = text.find(u'\n', at);
        if (feed == std::u16string::npos) return -1;
        at = feed + 1;
      }
      return static_cast<LRESULT>(at);
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = stateOf<StaticState>(window);
  if (!state) return 0;
  LPARAM before = 0;
  switch (message) {
    case STM_SETICON:
      before = state->icon;
      // The icon comes in wParam, whereas STM_SETIMAGE brings its image in lParam. Both answer the
      // previous value.
      state->icon = static_cast<LPARAM>(wParam);
      return before;
    case STM_GETICON:
      return state->icon;
    case STM_SETIMAGE:
      before = state->image;
      state->image = lParam;
      return before;
    case STM_GETIMAGE:
      return state->image;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT comboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = stateOf<ComboBoxState>(window);
  if (!state) return 0;
  switch (message) {
    case CB_GETDROPPEDSTATE:
      return state->dropped ? TRUE : FALSE;
    case CB_SHOWDROPDOWN:
      state->dropped = wParam != 0;
      return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform
