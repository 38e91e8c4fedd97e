// Fitting a text into a pixel width with an ellipsis.
#include <cstring>

#include "kernel/strings.h"
#include "kernel/text.h"
#include "platform/memory.h"

namespace {
constexpr UINT kStackCharacters = 520;
const WCHAR kEllipsis[] = u"...";
constexpr UINT kEllipsisLength = 3;

bool measure(HDC dc, const WCHAR* text, UINT length, LONG* width) {
  SIZE size;
  if (!GetTextExtentPoint32W(dc, text, (int)length, &size)) return false;
  *width = size.cx;
  return true;
}

BOOL fit(HDC dc, WCHAR* text, UINT size, int width, bool keepEnd) {
  if (!dc || !text || size == 0) return FALSE;
  // The text, at most size - 1 characters, in a working buffer (on the heap only when long).
  WCHAR stack[kStackCharacters];
  WCHAR* work = stack;
  if (size > kStackCharacters) {
    work = static_cast<WCHAR*>(GlobalLock(GlobalAlloc(GMEM_FIXED, (SIZE_T)size * sizeof(WCHAR))));
    if (!work) return FALSE;
  }
  UINT length = (UINT)QvStrCopyNW(work, text, size);
  // In 64 bits: the narrowest widths less 2 do not fit a LONG.
  const LONGLONG limit = (LONGLONG)width - 2;
  BOOL answer = FALSE;
  LONG whole, ellipsis;
  if (!measure(dc, work, length, &whole)) {
    answer = FALSE;
  } else if (whole <= limit) {
    answer = keepEnd ? TRUE : FALSE;  // already fits: unchanged
  } else if (measure(dc, kEllipsis, kEllipsisLength, &ellipsis)) {
    // Drop one character at a time until the kept part and "..." fit the width and the
    // buffer.
    for (UINT kept = length; kept-- > 0;) {
      const WCHAR* part = keepEnd ? work + (length - kept) : work;
      LONG partWidth;
      if (!measure(dc, part, kept, &partWidth)) break;
      if ((LONGLONG)partWidth + ellipsis <= limit && kept + kEllipsisLength < size) {
        WCHAR* out = text;
        if (keepEnd) {
          std::memcpy(out, kEllipsis, kEllipsisLength * sizeof(WCHAR));
          std::memmove(out + kEllipsisLength, part, kept * sizeof(WCHAR));
        } else {
          std::memmove(out, part, kept * sizeof(WCHAR));
          std::memcpy(out + kept, kEllipsis, kEllipsisLength * sizeof(WCHAR));
        }
        out[kept + kEllipsisLength] = 0;
        answer = TRUE;
        break;
      }
    }
  }
  if (work != stack) {
    GlobalUnlock(GlobalHandle(work));
    GlobalFree(GlobalHandle(work));
  }
  return answer;
}
}  // namespace

BOOL QvCalcStringEllipsis(HDC dc, WCHAR* text, UINT size, int width) { return fit(dc, text, size, width, false); }

BOOL QvCalcStringEllipsisFromEnd(HDC dc, WCHAR* text, UINT size, int width) { return fit(dc, text, size, width, true); }
