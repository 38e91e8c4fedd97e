#include "platform/cursor.h"

#include "platform/cursor_resources.h"

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

const WORD kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                               32644, 32645, 32646, 32648, 32649, 32650, 32651};

// A system cursor's handle is its id in a range that no other handle uses.
const UINT_PTR kCursorBase = 0x7A000000;

HCURSOR& shown() {
  thread_local HCURSOR cursor = nullptr;
  return cursor;
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(name);
  if (instance) {
    // A module's own cursor comes from its cursor resources.
    return platform::loadModuleImage(instance, name, FALSE, 0, LR_DEFAULTSIZE | LR_SHARED);
  }
  if (id < 0x10000)
    for (WORD known : kSystemCursors)
      if (id == known) return reinterpret_cast<HCURSOR>(kCursorBase + id);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR before = shown();
  shown() = cursor;
  return before;
}

HCURSOR GetCursor() { return shown(); }
