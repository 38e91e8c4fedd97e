// The message boxes' application data, the hook every box passes through, and the no-UI
// hook that answers each box with its default button and logs its text.
#include <cstring>

#include "kernel/msgbox_internal.h"
#include "kernel/printf_internal.h"
#include "kernel/strings.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "platform/window_popups.h"

namespace {

// Keeps the one record that the message boxes share (thread, instance, main window, title and
// hook) and hands it out through app(). QvMsgBoxSetAppData clears and refills the record, so it
// has to run before a hook is set, and both hook setters answer 0 on a thread other than the one
// it recorded. The no-UI hook is installed like an ordinary hook, with its logger carried in
// hookData. buttonsOf maps a style to its buttons for both that hook and the custom dialog, so the
// two agree on button order.
qvmsgbox::AppData data;

const WCHAR kInvalidParameter[] = u"Invalid Message Box parameter...User intervention is needed!!!!";

const int kSet0[] = {1};
const int kSet1[] = {1, 2};
const int kSet2[] = {3, 4, 5};
const int kSet3[] = {6, 7, 2};
const int kSet4[] = {6, 7};
const int kSet5[] = {4, 2};
const int kSet10[] = {6, 100, 7, 2};
const int kSet11[] = {6, 7, 101};
const int kSet12[] = {6, 7, 102, 2};
const int kSet13[] = {6, 100, 7, 102, 2};

// The no-UI hook: its data is the logger.
INT32 noUIHook(ULONGLONG hookData, HWND, const WCHAR* text, const WCHAR*, UINT style) {
  if (GetCurrentThreadId() != data.thread) return 0;
  auto logger = reinterpret_cast<QVMSGBOXLOGGER>(static_cast<uintptr_t>(hookData));
  if (logger) logger(text ? text : u"");
  const qvmsgbox::ButtonSet set = qvmsgbox::buttonsOf(style);
  // The default button's number sits in bits 8 to 11: style 3 with MB_DEFBUTTON2 (0x100) gives
  // index 1 of {6, 7, 2}, so the answer is 7.
  const int index = int((style & MB_DEFMASK) >> 8);
  // A default past the end of the set, such as index 1 for a lone OK, has no identifier to answer
  // with, so the box is really shown.
  if (index >= set.count) {
    if (logger) logger(kInvalidParameter);
    return INT32(QV_MSGBOX_SHOW);
  }
  return set.ids[index];
}

}  // namespace

namespace qvmsgbox {

AppData& app() { return data; }

HWND ownerOf(HWND owner) {
  if (owner == QV_MSGBOX_NOOWNER) return nullptr;
  if (owner) return owner;
  return data.mainWindow ? GetLastActivePopup(data.mainWindow) : nullptr;
}

std::u16string formatted(const WCHAR* format, va_list args) { return qvprint::formattedText(format, args, kTextChars); }

// noClose is true for the sets without identifier 2. The lone OK of the default set is the
// exception: it can be closed, and the dialog then answers 1.
ButtonSet buttonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case 1:
      return {kSet1, 2, false};
    case 2:
      return {kSet2, 3, true};
    case 3:
      return {kSet3, 3, false};
    case 4:
      return {kSet4, 2, true};
    case 5:
      return {kSet5, 2, false};
    case 10:
      return {kSet10, 4, false};
    case 11:
      return {kSet11, 3, true};
    case 12:
      return {kSet12, 4, false};
    case 13:
      return {kSet13, 5, false};
    default:
      return {kSet0, 1, false};
  }
}

}  // namespace qvmsgbox

INT32 QvMsgBoxSetAppData(HINSTANCE instance, HWND mainWindow, const WCHAR* title) {
  // This drops an installed hook too, so a hook set earlier must be set again.
  std::memset(&data, 0, sizeof data);
  data.thread = GetCurrentThreadId();
  data.instance = instance;
  data.mainWindow = mainWindow;
  if (title) QvStrCopyNW(data.title, title, qvmsgbox::kTitleChars);
  return 1;
}

INT32 QvMsgBoxSetHook(QVMSGBOXHOOK hook, ULONGLONG hookData) {
  if (GetCurrentThreadId() != data.thread) return 0;
  data.hook = hook;
  data.hookData = hookData;
  return 1;
}

INT32 QvMsgBoxSetNoUIHook(QVMSGBOXLOGGER logger) {
  if (GetCurrentThreadId() != data.thread) return 0;
  if (logger) {
    data.hook = noUIHook;
    data.hookData = reinterpret_cast<uintptr_t>(logger);
  } else if (data.hook == noUIHook) {
    // Only the hook installed above is taken out; one set through QvMsgBoxSetHook stays when the
    // logger is null.
    data.hook = nullptr;
    data.hookData = 0;
  }
  return 1;
}
