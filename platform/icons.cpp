// The system icons as shared handles, and a module's icons from its resources.
#include "platform/icons.h"

#include "platform/cursor_resources.h"
#include "platform/last_error.h"

namespace {

const WORD kFirst = 32512, kLast = 32516;
// One byte per icon: its address is the handle.
char icons[kLast - kFirst + 1];

}  // namespace

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (instance) return platform::loadModuleImage(instance, name, TRUE, 0, LR_DEFAULTSIZE | LR_SHARED);
  const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
  if (id < kFirst || id > kLast) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HICON>(&icons[id - kFirst]);
}

namespace platform {
WORD systemIconId(HICON icon) {
  const char* p = reinterpret_cast<const char*>(icon);
  if (p < icons || p >= icons + sizeof icons) return 0;
  return WORD(kFirst + (p - icons));
}
}  // namespace platform
