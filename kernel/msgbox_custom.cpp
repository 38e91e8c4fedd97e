// The custom message box's showing functions: the request checked and filled, the hook
// asked first, then the dialog.
#include "kernel/msgbox_internal.h"

namespace {

// Turns the arguments of the exported custom-box functions into one Request and sends it through
// showCustom. The formatting forms first refuse a request with missing parts, then format the text
// into a local string, then call show; the NoF forms reuse them with "%s", so a '%' or '$' in the
// caller's text is not read as a format. showCustom settles the owner, asks the hook if there is
// one, and opens the dialog only when the hook leaves the showing to it.
const WCHAR kOpenMark[] = u"\r\n<Details>\r\n";
const WCHAR kCloseMark[] = u"\r\n</Details>";

bool wantsDetails(UINT style) { return (style & QV_MB_DETAILS) != 0; }
// The whole two-bit field has to equal QV_MB_CHECKBOX; one matching bit is not enough if the other
// differs.
bool wantsCheckBox(UINT style) { return (style & 0x3000) == QV_MB_CHECKBOX; }

INT32 show(HWND owner, UINT style, const WCHAR* title, const WCHAR* details, const WCHAR* checkText, UINT* checkState,
           const WCHAR* linkUrl, const WCHAR* linkText, bool withCheckBox, const std::u16string& text) {
  qvmsgbox::Request request = {};
  request.style = style;
  // The request only borrows this pointer. That holds because the caller's string lives until
  // showCustom returns, and the dialog is modal.
  request.text = text.c_str();
  request.details = details;
  request.checkText = checkText;
  request.checkState = checkState;
  request.title = title;
  request.linkUrl = linkUrl;
  request.linkText = linkText;
  return qvmsgbox::showCustom(owner, request, withCheckBox);
}

// A request that cannot be shown answers 0 before anything is formatted.
bool refused(UINT style, const WCHAR* details, const UINT* checkState, bool withCheckBox) {
  if (wantsDetails(style) && !details) return true;
  // For the forms without a check box a null state is no reason to refuse, because showCustom
  // clears those style bits anyway.
  return withCheckBox && wantsCheckBox(style) && !checkState;
}

}  // namespace

namespace qvmsgbox {

INT32 showCustom(HWND owner, Request& request, bool withCheckBox) {
  // Settled before the hook is called, so that the hook and the dialog get the same window.
  owner = ownerOf(owner);
  if (!withCheckBox) {
    request.style &= ~UINT(0x3000);  // these forms have no check state
    request.checkState = nullptr;
  }
  AppData& data = app();
  if (data.hook) {
    // The hook takes a single text, so the details are appended between the marks in a copy;
    // request.text stays as it was for the dialog.
    std::u16string text = request.text ? request.text : u"";
    if (wantsDetails(request.style) && request.details) text = text + kOpenMark + request.details + kCloseMark;
    const INT32 answer = data.hook(data.hookData, owner, text.c_str(), data.title, request.style);
    // Any other answer becomes the box's result. No dialog is made then, and the caller's check
    // state is left unchanged.
    if (answer != INT32(QV_MSGBOX_SHOW)) return answer;
  }
  return runDialog(owner, request);
}

}  // namespace qvmsgbox

INT32 QvMsgBox_CustomF(HWND owner, UINT style, const WCHAR* details, const WCHAR* format, ...) {
  if (refused(style, details, nullptr, false)) return 0;
  va_list args;
  va_start(args, format);
  // The text is complete before va_end, so nothing reads the arguments while the box is open.
  const std::u16string text = qvmsgbox::formatted(format, args);
  va_end(args);
  return show(owner, style, nullptr, details, nullptr, nullptr, nullptr, nullptr, false, text);
}

INT32 QvMsgBox_CustomExF(HWND owner, UINT style, const WCHAR* details, const WCHAR* checkText, UINT* checkState,
                         const WCHAR* format, ...) {
  if (refused(style, details, checkState, true)) return 0;
  va_list args;
  va_start(args, format);
  const std::u16string text = qvmsgbox::formatted(format, args);
  va_end(args);
  return show(owner, style, nullptr, details, checkText, checkState, nullptr, nullptr, true, text);
}

INT32 QvMsgBox_CustomExLinkF(HWND owner, UINT style, const WCHAR* details, const WCHAR* checkText, UINT* checkState,
                             const WCHAR* linkUrl, const WCHAR* linkText, const WCHAR* format, ...) {
  if (refused(style, details, checkState, true)) return 0;
  va_list args;
  va_start(args, format);
  const std::u16string text = qvmsgbox::formatted(format, args);
  va_end(args);
  return show(owner, style, nullptr, details, checkText, checkState, linkUrl, linkText, true, text);
}

INT32 QvMsgBox_TitledF(HWND owner, UINT style, const WCHAR* title, const WCHAR* details, const WCHAR* format, ...) {
  if (refused(style, details, nullptr, false)) return 0;
  va_list args;
  va_start(args, format);
  const std::u16string text = qvmsgbox::formatted(format, args);
  va_end(args);
  return show(owner, style, title, details, nullptr, nullptr, nullptr, nullptr, false, text);
}

// A null text is shown as an empty one. Since "%s" itself holds a '%', the text goes through the
// formatting that is limited to kTextChars.
INT32 QvMsgBox_CustomNoF(HWND owner, UINT style, const WCHAR* details, const WCHAR* text) {
  return QvMsgBox_CustomF(owner, style, details, u"%s", text ? text : u"");
}

INT32 QvMsgBox_CustomExNoF(HWND owner, UINT style, const WCHAR* details, const WCHAR* checkText, UINT* checkState,
                           const WCHAR* text) {
  return QvMsgBox_CustomExF(owner, style, details, checkText, checkState, u"%s", text ? text : u"");
}

INT32 QvMsgBox_TitledNoF(HWND owner, UINT style, const WCHAR* title, const WCHAR* details, const WCHAR* text) {
  return QvMsgBox_TitledF(owner, style, title, details, u"%s", text ? text : u"");
}
