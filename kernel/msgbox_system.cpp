// The system message box: the owner chosen, the hook asked first, and the box centred on
// its owner by a CALLWNDPROC hook while it opens.
#include "kernel/msgbox_internal.h"
#include "kernel/window_placement.h"
#include "platform/string_compare.h"
#include "platform/threads.h"
#include "platform/window_hooks.h"

namespace {

// Watches for the box's WM_CREATE: a "#32770" window with the remembered title.
LRESULT centringHook(int code, WPARAM wParam, LPARAM lParam) {
  qvmsgbox::AppData& data = qvmsgbox::app();
  // Copied to a local because the shared field is cleared below, while the handle is still needed
  // for the chain and the removal.
  HHOOK self = static_cast<HHOOK>(data.centringHook);
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message && message->message == WM_CREATE) {
    WCHAR name[16] = {};
    GetClassNameW(message->hwnd, name, 16);
    WCHAR title[qvmsgbox::kTitleChars + 1] = {};
    GetWindowTextW(message->hwnd, title, qvmsgbox::kTitleChars + 1);
    // The hook sees each window created on this thread, so class and title must both match. A
    // class name cut to 15 characters can't equal "#32770" by accident.
    if (lstrcmpiW(name, u"#32770") == 0 && data.centringTitle && lstrcmpW(title, data.centringTitle) == 0) {
      QvWndCenter(message->hwnd, nullptr, POINT{0, 0}, QV_CENTER_PARENT | QV_CENTER_THIRD);
      // The rest of the chain runs before the hook is removed. Clearing the field afterwards tells
      // QvMessageBox that nothing is left to unhook.
      const LRESULT next = CallNextHookEx(self, code, wParam, lParam);
      UnhookWindowsHookEx(self);
      data.centringHook = nullptr;
      return next;
    }
  }
  return CallNextHookEx(self, code, wParam, lParam);
}

}  // namespace

INT32 QvMessageBox(HWND owner, const WCHAR* text, const WCHAR* title, UINT style) {
  owner = qvmsgbox::ownerOf(owner);
  qvmsgbox::AppData& data = qvmsgbox::app();
  if (data.hook) {
    // The hook gets the title as the caller passed it, which is null from QvMsgBoxF and
    // QvMsgBoxId; data.title is put in only for the real box.
    const INT32 answer = data.hook(data.hookData, owner, text, title, style);
    if (answer != INT32(QV_MSGBOX_SHOW)) return answer;
  }
  const WCHAR* shownTitle = title ? title : data.title;
  HHOOK installed = nullptr;
  // One centring hook at a time: a box opened while another's hook is still waiting leaves that
  // hook and its title alone, and goes uncentred.
  if (style != (MB_SYSTEMMODAL | MB_ICONHAND) && !data.centringHook) {
    data.centringTitle = shownTitle;
    // Limited to the current thread. If it fails, the handle is null and the box is shown without
    // centring.
    installed = SetWindowsHookExW(WH_CALLWNDPROC, centringHook, data.instance, GetCurrentThreadId());
    data.centringHook = installed;
  }
  const INT32 result = MessageBoxW(owner, text, shownTitle, style);
  // Still set only when the box was never recognised, for example because it could not be created;
  // otherwise the hook has already removed itself.
  if (installed && data.centringHook == installed) {
    UnhookWindowsHookEx(installed);
    data.centringHook = nullptr;
  }
  return result;
}

INT32 QvMsgBoxF(HWND owner, UINT style, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const std::u16string text = qvmsgbox::formatted(format, args);
  va_end(args);
  return QvMessageBox(owner, text.c_str(), nullptr, style);
}

INT32 QvMsgBoxId(HQVLANG lang, HWND owner, UINT style, UINT id, ...) {
  va_list args;
  va_start(args, id);
  // The string from the language table is itself the format, so its placeholders must fit the
  // arguments that follow id.
  const std::u16string text = qvmsgbox::formatted(QvGetString(lang, id), args);
  va_end(args);
  return QvMessageBox(owner, text.c_str(), nullptr, style);
}

INT32 QvMsgBoxNoF(HWND owner, UINT style, const WCHAR* text) {
  return QvMsgBoxF(owner, style, u"%s", text ? text : u"");
}
