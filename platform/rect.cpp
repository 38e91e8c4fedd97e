/*
 * Sets, tests, intersects and moves rectangles owned by the caller; a null output gives FALSE, and
 * IsRectEmpty() judges both the inputs and the result of an intersection.
 */
#include "platform/rect.h"

#include <algorithm>
#include <cstdint>

BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
  return TRUE;
}

BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst) return FALSE;
  if (!a || !b || IsRectEmpty(a) || IsRectEmpty(b)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  // Built in a local first, so dst may be a or b; spans 0..10 and 5..20 give 5..10.
  const RECT r = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                  std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

// Signed overflow is undefined in C++, so the sum is unsigned: 2147483647 + 1 gives -2147483648.
static LONG wrapAdd(LONG a, int b) { return (LONG)(uint32_t)((uint32_t)a + (uint32_t)b); }

BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left = wrapAdd(r->left, dx);
  r->right = wrapAdd(r->right, dx);
  r->top = wrapAdd(r->top, dy);
  r->bottom = wrapAdd(r->bottom, dy);
  return TRUE;
}
