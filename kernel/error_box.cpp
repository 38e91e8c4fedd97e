// Showing the error handler's messages in the custom message box, and the exception
// filter that reports an unhandled exception to the user.
#include <cstring>

#include "kernel/error_handler.h"
#include "kernel/error_handler_internal.h"
#include "kernel/lang_table.h"
#include "kernel/message_box.h"
#include "kernel/msgbox_internal.h"
#include "kernel/strings.h"
#include "platform/codepage.h"
#include "platform/virtual_memory.h"

namespace {

// Shows error messages in the custom message box together with the detail lines and link gathered
// in the shared details block. QvErrorHandler_MsgBox composes a message from an HRESULT, and the
// exception filter fills the block with a report; both then go through QvErrorHandler_MsgBoxText.
// That function copies the block and clears it under the lock before it opens the box, so details
// are shown with one message only.
const UINT kWarningChars = 50;
const UINT kReportBytes = 4096;

}  // namespace

INT32 QvErrorHandler_MsgBoxText(HWND owner, UINT style, const WCHAR* message, BOOL warning) {
  WCHAR prefix[kWarningChars];
  QvLoadString(g_qvKernelLang, &qvls_ErrorWarning, prefix, kWarningChars);
  // The details flag follows the block alone: one passed in by the caller is dropped, and it is
  // set again below only when there are lines to show.
  style &= ~UINT(QV_MB_DETAILS);
  std::u16string details, url, linkText;
  {
    // Copying and clearing share one hold of the lock, so a line from another thread is either in
    // these copies or kept for the next message. The box opens after the unlock, so other threads
    // are not blocked while it waits for the user.
    qverror::lock();
    _qverrordetails& block = qverror::details();
    if (block.lineCount > 0 && block.details[0]) {
      details.assign(block.details, QvStrNLenW(block.details, QVERR_DETAILS_CHARS));
      style |= QV_MB_DETAILS;
    }
    url.assign(block.linkUrl, QvStrNLenW(block.linkUrl, QVERR_LINK_URL_CHARS));
    linkText.assign(block.linkText, QvStrNLenW(block.linkText, QVERR_LINK_TEXT_CHARS));
    qverror::clearLocked();
    qverror::unlock();
  }
  const std::u16string shown = (warning ? std::u16string(prefix) : std::u16string()) + (message ? message : u"");
  const WCHAR* detailsText = details.empty() ? nullptr : details.c_str();
  // The message is the argument of "%s": never read as a format.
  if (!url.empty() && !linkText.empty())
    return QvMsgBox_CustomExLinkF(owner, style, detailsText, nullptr, nullptr, url.c_str(), linkText.c_str(), u"%s",
                                  shown.c_str());
  return QvMsgBox_CustomF(owner, style, detailsText, u"%s", shown.c_str());
}

INT32 QvErrorHandler_MsgBox(HWND owner, UINT style, const WCHAR* context, HRESULT hr, const WCHAR* argument,
                            BOOL warning) {
  if (hr == QV_E_CANCELLED) return 1;
  WCHAR message[QVERR_MESSAGE_CHARS];
  // The composed text lives in the details block, which QvErrorHandler_MsgBoxText clears before it
  // shows anything, so a local copy is passed on.
  QvStrCopyNW(message, QvErrorHandler_GetErrorMessage(context, hr, argument), QVERR_MESSAGE_CHARS);
  return QvErrorHandler_MsgBoxText(owner, style, message, warning);
}

LONG QvErrorHandler_ExceptionFilter(EXCEPTION_POINTERS* pointers, const char* threadName) {
  if (!pointers || !pointers->ExceptionRecord) return EXCEPTION_CONTINUE_SEARCH;
  if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_DATATYPE_MISALIGNMENT) return EXCEPTION_CONTINUE_SEARCH;
  char report[kReportBytes];
  // The dump also hands the pointers to Wrenfold_UnmanagedException, so that call happens even
  // when a debugger makes the filter stop at the next line.
  QvErrorHandler_DumpExceptionRecord(report, kReportBytes, threadName, pointers, 0);
  if (QvErrorHandler_IsDebuggerPresent()) return EXCEPTION_CONTINUE_SEARCH;
  // Removes an earlier owner and HRESULT; with those in place, the lines added below from this
  // thread could be refused.
  QvErrorHandler_DetailsInit();
  // Both lines are plain text: a title or a report holding '%' is never a format.
  QvErrorHandler_DetailsAddString(QV_E_EXCEPTION, u"%s", qvmsgbox::app().title);
  WCHAR wide[kReportBytes];
  // The length -1 converts the terminator as well. When the conversion fails, the text becomes
  // empty and the box still appears.
  const int n = MultiByteToWideChar(CP_ACP, 0, report, -1, wide, int(kReportBytes));
  if (n <= 0) wide[0] = 0;
  wide[kReportBytes - 1] = 0;
  QvErrorHandler_DetailsAddString(QV_E_EXCEPTION, u"%s", wide);
  WCHAR message[QVERR_MESSAGE_CHARS];
  QvStrCopyNW(message, QvErrorHandler_GetErrorMessage(nullptr, QV_E_EXCEPTION, nullptr), QVERR_MESSAGE_CHARS);
  QvErrorHandler_MsgBoxText(QV_MSGBOX_NOOWNER, MB_ICONEXCLAMATION, message, FALSE);
  return EXCEPTION_EXECUTE_HANDLER;
}
