/*
 * Hands out cursors by number from a cache of three tables that starts empty and is filled on
 * demand. The number's range picks the table, and a slot is loaded at its first request and reused
 * until QvDestroyKernelCursors empties the built-in and application tables. When a number has no
 * slot or a load fails, the caller gets the system arrow.
 */
#include "kernel/cursor.h"
#include "kernel/cursor_builtin.h"
#include "kernel/kernel_globals.h"
#include "platform/cursor_resources.h"

namespace {

const DWORD kArrow = 32512;
const int kSystemSlots = 15, kBuiltinSlots = 58, kAppSlots = 50;

// The slots; the system cursors are the system's and never destroyed.
struct Cache {
  HCURSOR system[kSystemSlots];
  HCURSOR builtin[kBuiltinSlots];
  HCURSOR app[kAppSlots];
};
Cache g_cache;

HCURSOR arrow() { return LoadCursorW(nullptr, IDC_ARROW); }

HCURSOR filled(HCURSOR& slot, HCURSOR made) {
  if (!slot) slot = made;
  // A failed load leaves the slot null, so the arrow is returned for now and the next request
  // tries again.
  return slot ? slot : arrow();
}

}  // namespace

HCURSOR QvLoadKernelCursor(DWORD id) {
  for (const qvcursor::BuiltinCursor& k : qvcursor::kBuiltinCursors)
    if (k.id == id) {
      DWORD length = 0;
      const BYTE* image = QvGetKernelCursorBits(id, &length);
      return image ? QvLoadCursorFromBits(image, length, -1, LR_SHARED | LR_DEFAULTSIZE) : nullptr;
    }
  return nullptr;
}

HCURSOR QvGetUICursor(DWORD id) {
  if (id >= kArrow) {
    // The numbers from 32642 take slots 5 to 14 (32642 - 32637 = 5), behind the arrow's slot 0.
    DWORD slot = id >= 32642 && id <= 32651 ? id - 32637 : id - kArrow;
    if (slot >= (DWORD)kSystemSlots) id = kArrow, slot = 0;
    HCURSOR& s = g_cache.system[slot];
    return filled(s, s ? s : LoadCursorW(nullptr, MAKEINTRESOURCEW(id)));
  }
  if (id >= 59) {
    const DWORD base = g_qvAppCursorBase;
    if (!base || id < base || id > base + kAppSlots - 1) return arrow();
    HCURSOR& s = g_cache.app[id - base];
    return filled(s, s ? s : LoadCursorW(g_qvExeModule, MAKEINTRESOURCEW(id)));
  }
  if (id == 0) return arrow();
  HCURSOR& s = g_cache.builtin[id - 1];
  return filled(s, s ? s : QvLoadKernelCursor(id));
}

BOOL QvDestroyKernelCursors() {
  // The arrow goes up first, so that no cursor is destroyed while it is the current one.
  SetCursor(arrow());
  for (HCURSOR& s : g_cache.builtin) {
    if (s) DestroyCursor(s);
    s = nullptr;
  }
  for (HCURSOR& s : g_cache.app) {
    if (s) DestroyCursor(s);
    s = nullptr;
  }
  return TRUE;
}
