// The error handler's details block: detail lines and the link gathered along a failing
// path, the composed message and the message with its details as a BSTR.
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "kernel/error_handler.h"
#include "kernel/error_handler_internal.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "platform/threads.h"

namespace {

// Keeps one block of error state for the whole process, guarded by a single lock. A failing path
// clears it, adds lines and possibly a link, and whoever shows the error reads it and clears it
// again. Messages are composed into the same block. The functions that answer a text return a
// pointer into the block after releasing the lock, so a caller that needs the text for longer must
// copy it before the next composition or clearing.
_qverrordetails block;
// Formatted lines are written here before they are added.
WCHAR lineBuffer[QVERR_DETAILS_CHARS];
// Recursive because QvErrorHandler_ComposeErrorText holds it while calling
// QvErrorHandler_GetErrorMessage, which takes it again on the same thread.
std::recursive_mutex blockLock;

const WCHAR kOpenMark[] = u"\r\n<Details>\r\n";
const WCHAR kCloseMark[] = u"\r\n</Details>";

// Tells QvErrorHandler_DetailsAddString whether a text must go through the formatter; a text with
// neither character is added directly, without passing through lineBuffer.
bool holdsFormat(const WCHAR* text) {
  for (; *text; ++text)
    if (*text == u'%' || *text == u'$') return true;
  return false;
}

}  // namespace

namespace qverror {

_qverrordetails& details() { return block; }
void lock() { blockLock.lock(); }
void unlock() { blockLock.unlock(); }
// The caller must hold the lock. Zeroing the block also resets the owner, the link and the
// composed message, so pointers handed out earlier then read as empty texts.
void clearLocked() { std::memset(&block, 0, sizeof block); }

}  // namespace qverror

HRESULT QvErrorHandler_DetailsInit() {
  std::lock_guard<std::recursive_mutex> hold(blockLock);
  qverror::clearLocked();
  return S_OK;
}

HRESULT QvErrorHandler_DetailsAddString(HRESULT hr, const WCHAR* format, ...) {
  std::lock_guard<std::recursive_mutex> hold(blockLock);
  const DWORD thread = GetCurrentThreadId();
  if (block.ownerThread) {
    // If the owner's last line was under E_FAIL, another thread may add a line under E_FAIL but
    // not under E_POINTER. The owner itself may change the code with any line.
    if (block.ownerThread != thread && block.lastHr != DWORD(hr)) return E_FAIL;
  } else {
    block.ownerThread = thread;
  }
  if (!format) return E_POINTER;
  const WCHAR* line = format;
  if (holdsFormat(format)) {
    va_list args;
    va_start(args, format);
    QvNVPrintF(lineBuffer, QVERR_DETAILS_CHARS, nullptr, format, args);  // cut at the buffer's size
    va_end(args);
    line = lineBuffer;
  }
  const size_t have = QvStrNLenW(block.details, QVERR_DETAILS_CHARS);
  const size_t add = QvStrNLenW(line, QVERR_DETAILS_CHARS);
  // The 2 stands for the line end, and the comparison keeps one place for the terminator. With
  // 8000 characters present, a line of 189 fits (8191) and one of 190 is refused whole, not cut.
  if (have + add + 2 >= QVERR_DETAILS_CHARS) return E_FAIL;
  std::memmove(block.details + have, line, add * sizeof(WCHAR));
  block.details[have + add] = u'\r';
  block.details[have + add + 1] = u'\n';
  block.details[have + add + 2] = 0;
  ++block.lineCount;
  block.lastHr = DWORD(hr);
  return S_OK;
}

HRESULT QvErrorHandler_DetailsSetHyperlink(const WCHAR* url, const WCHAR* text) {
  if (!url || !text) return E_POINTER;
  std::lock_guard<std::recursive_mutex> hold(blockLock);
  QvStrCopyNW(block.linkUrl, url, QVERR_LINK_URL_CHARS);
  QvStrCopyNW(block.linkText, text, QVERR_LINK_TEXT_CHARS);
  return S_OK;
}

const WCHAR* QvErrorHandler_DetailsInfo(DWORD* lastHr, DWORD* lineCount, DWORD* ownerThread) {
  std::lock_guard<std::recursive_mutex> hold(blockLock);
  if (lastHr) *lastHr = block.lastHr;
  if (lineCount) *lineCount = DWORD(block.lineCount);
  if (ownerThread) *ownerThread = block.ownerThread;
  return block.lineCount > 0 ? block.details : nullptr;
}

HRESULT QvErrorHandler_GetLastError() {
  std::lock_guard<std::recursive_mutex> hold(blockLock);
  return HRESULT(block.lastHr);
}

const WCHAR* QvErrorHandler_GetErrorMessage(const WCHAR* context, HRESULT hr, const WCHAR* argument) {
  std::lock_guard<std::recursive_mutex> hold(blockLock);
  qverror::compose(block.message, context, hr, argument);
  return block.message;
}

BSTR QvErrorHandler_ComposeErrorText(const WCHAR* context, HRESULT hr, const WCHAR* argument) {
  std::u16string text;
  {
    // Held across both steps, so no other thread can recompose the message or change the details
    // between composing the text and appending the lines.
    std::lock_guard<std::recursive_mutex> hold(blockLock);
    text = QvErrorHandler_GetErrorMessage(context, hr, argument);
    if (block.lineCount > 0) text = text + kOpenMark + block.details + kCloseMark;
  }
  return SysAllocStringLen(text.c_str(), UINT(text.size()));
}
