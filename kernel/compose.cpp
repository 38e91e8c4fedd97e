// Messages with numbered insertions.
#include <cstdarg>

#include "kernel/text.h"
#include "platform/message.h"

// Fills the message's numbered insertions from the variable arguments; a null message or a failed
// format leaves dest empty and answers 0.
UINT QvComposeStr(WCHAR* dest, UINT size, const WCHAR* message, ...) {
  if (!dest || size == 0) return 0;
  if (!message) {
    dest[0] = 0;
    return 0;
  }
  va_list args;
  va_start(args, message);
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING, message, 0, 0, dest, size, &args);
  va_end(args);
  if (n == 0) dest[0] = 0;
  return n;
}
