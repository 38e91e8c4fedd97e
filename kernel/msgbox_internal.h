// What the message-box files share (not exported).
#pragma once

#include <cstdarg>
#include <string>

#include "kernel/message_box.h"

namespace qvmsgbox {

const size_t kTitleChars = 128;
const size_t kTextChars = 2048;

struct AppData {
  DWORD thread;
  HINSTANCE instance;
  HWND mainWindow;
  QVMSGBOXHOOK hook;
  ULONGLONG hookData;
  WCHAR title[kTitleChars];
  void* centringHook;  // the HHOOK that QvMessageBox installs while its box opens
  const WCHAR* centringTitle;
};
AppData& app();

// The owner rule: 0 the main window's last active popup (or none), -1 none.
HWND ownerOf(HWND owner);
// The formatting rule: a text holding '%' or '$' formatted into 2048 characters, any
// other text as it stands.
std::u16string formatted(const WCHAR* format, va_list args);

// A custom box to be shown.
struct Request {
  UINT style;
  const WCHAR* text;
  const WCHAR* details;
  UINT expanded;
  UINT detailsHeight;
  UINT noClose;
  const WCHAR* checkText;
  UINT* checkState;
  const WCHAR* title;
  const WCHAR* linkUrl;
  const WCHAR* linkText;
};

// Shows the custom box for a request whose text is set: through the hook first, then
// the dialog. Answers the closing identifier, 0 for a request that cannot be shown, -1
// when the dialog cannot be made.
INT32 showCustom(HWND owner, Request& request, bool withCheckBox);

// The dialog itself (msgbox_dialog.cpp).
INT32 runDialog(HWND owner, Request& request);

// The buttons of a style's set, left to right, and their count; the set's number after
// the rule that unknown sets are set 0.
struct ButtonSet {
  const int* ids;
  int count;
  bool noClose;
};
ButtonSet buttonsOf(UINT style);

}  // namespace qvmsgbox
