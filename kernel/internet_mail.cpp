// Mail handed to the system's Simple MAPI client in its own dialog.
#include <cstring>

#include "kernel/internet.h"
#include "kernel/internet_settings.h"
#include "platform/codepage.h"
#include "platform/cursor.h"
#include "platform/library.h"
#include "platform/mapi.h"
#include "platform/window_input.h"

namespace {

const int kNameBytes = 254;  // subject, recipient name and address
const int kPathBytes = 259;  // file path and title

// A text in the ANSI code page, cut to at most `limit` bytes of whole characters.
struct AnsiText {
  char bytes[kPathBytes + 1];
  AnsiText(const WCHAR* text, int limit) {
    std::memset(bytes, 0, sizeof bytes);
    // A text that does not fit fails after writing the whole characters that do; the
    // zeroed buffer keeps it terminated.
    if (text && *text) WideCharToMultiByte(CP_ACP, 0, text, -1, bytes, limit, nullptr, nullptr);
    bytes[limit] = 0;
  }
};

bool empty(const WCHAR* text) { return !text || !*text; }

// Shows the MAPI client's dialog over the owner: the wait cursor while it runs, the
// owner disabled and holding the mouse, no focus; then the owner enabled, active and
// focused again.
ULONG sendWithDialog(LPMAPISENDMAIL send, HWND owner, MapiMessage* message) {
  const HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (owner) {
    EnableWindow(owner, FALSE);
    SetCapture(owner);
  }
  SetFocus(nullptr);
  const ULONG result = send(0, reinterpret_cast<ULONG_PTR>(owner), message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
  ReleaseCapture();
  if (owner) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(GetDesktopWindow());
    SetActiveWindow(owner);
    SetFocus(owner);
  }
  SetCursor(before);
  return result;
}

// Loads the client, sends the message and maps its answer: sent, or cancelled by the
// user, is S_OK; anything else, a failed logon among them, is E_FAIL.
HRESULT send(HWND owner, MapiMessage* message) {
  HMODULE mapi = LoadLibraryW(u"MAPI32.DLL");
  if (!mapi) return E_FAIL;
  auto entry = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void (*)()>(GetProcAddress(mapi, "MAPISendMail")));
  ULONG result = MAPI_E_FAILURE;
  if (entry) {
    try {
      result = sendWithDialog(entry, owner, message);
    } catch (...) {
      result = MAPI_E_FAILURE;
    }
  }
  FreeLibrary(mapi);
  return result == SUCCESS_SUCCESS || result == MAPI_USER_ABORT ? S_OK : E_FAIL;
}

}  // namespace

HRESULT Internet_SendMail(HWND owner, const WCHAR* subject, const WCHAR* name, const WCHAR* address) {
  AnsiText subjectText(subject, kNameBytes), nameText(name, kNameBytes), addressText(address, kNameBytes);
  MapiRecipDesc recipient = {};
  recipient.ulRecipClass = MAPI_TO;
  recipient.lpszName = nameText.bytes;
  recipient.lpszAddress = addressText.bytes;
  MapiMessage message = {};
  message.lpszSubject = subjectText.bytes;
  message.nRecipCount = 1;
  message.lpRecips = &recipient;
  return send(owner, &message);
}

HRESULT Internet_MailFile(HWND owner, const WCHAR* path, const WCHAR* title, const WCHAR* subject) {
  AnsiText subjectText(subject, kNameBytes), pathText(path, kPathBytes), titleText(title, kPathBytes);
  MapiFileDesc file = {};
  file.nPosition = ULONG(-1);
  file.lpszPathName = pathText.bytes;
  file.lpszFileName = empty(title) ? nullptr : titleText.bytes;
  MapiMessage message = {};
  message.lpszSubject = empty(subject) ? nullptr : subjectText.bytes;
  message.nFileCount = 1;
  message.lpFiles = &file;
  return send(owner, &message);
}

HRESULT Internet_SendFeedback(HWND owner, const WCHAR* subject) {
  return Internet_SendMail(owner, subject, qvinternet::kSupportName, qvinternet::kSupportAddress);
}
