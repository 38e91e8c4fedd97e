// A mail client for the tests: a module named "MAPI32.DLL" (its soname) whose
// MAPISendMail records the message it is handed and answers what the test asks.
#include <vector>

#include "tests/kernel/module/test_mapi.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
TestMapiMail g_mail;
ULONG g_answer = SUCCESS_SUCCESS;
void (*g_during)() = nullptr;

std::string text(const char* s) { return s ? s : ""; }
}  // namespace

EXPORT ULONG MAPISendMail(LHANDLE session, ULONG_PTR window, MapiMessage* message, FLAGS flags, ULONG) {
  TestMapiMail& m = g_mail;
  ++m.calls;
  m.session = session;
  m.window = window;
  m.flags = flags;
  m.hasSubject = message->lpszSubject != nullptr;
  m.subject = text(message->lpszSubject);
  m.recipients.clear();
  for (ULONG i = 0; i < message->nRecipCount; ++i)
    m.recipients.push_back({message->lpRecips[i].ulRecipClass, text(message->lpRecips[i].lpszName),
                            text(message->lpRecips[i].lpszAddress)});
  m.files.clear();
  for (ULONG i = 0; i < message->nFileCount; ++i) {
    const MapiFileDesc& f = message->lpFiles[i];
    m.files.push_back({f.nPosition, text(f.lpszPathName), f.lpszFileName != nullptr, text(f.lpszFileName)});
  }
  if (g_during) g_during();
  return g_answer;
}

EXPORT TestMapiMail* TestMapi_Mail() { return &g_mail; }

EXPORT void TestMapi_Steer(ULONG answer, void (*during)()) {
  g_answer = answer;
  g_during = during;
  g_mail = TestMapiMail();
}
