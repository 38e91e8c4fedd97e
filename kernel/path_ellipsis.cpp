// Paths shortened for display: the folder part gives way to "..." until the path fits a
// width in the pixels of a device context's text.
#include <cstring>

#include "kernel/paths.h"
#include "kernel/strings.h"
#include "kernel/text.h"

namespace {

const WCHAR kEllipsis[] = u"...";
const UINT kEllipsisLength = 3;
const UINT kInPlaceCopy = 1300;   // QvCalcPathEllipsis works on a copy this long
const UINT kShortenedCopy = 256;  // QvFilenameFormat shortens a copy this long
const int kFormatModeLast = 4;

bool measure(HDC dc, const WCHAR* text, size_t length, LONGLONG* width) {
  SIZE size;
  if (!GetTextExtentPoint32W(dc, text, int(length), &size)) return false;
  *width = size.cx;
  return true;
}

// out = path[0, head) + "..." + path[tail, length), cut to capacity. out may be path
// itself: the tail moves before the ellipsis is written over what it leaves.
void compose(WCHAR* out, UINT capacity, const WCHAR* path, size_t head, size_t tail, size_t length) {
  const size_t total = head + kEllipsisLength + (length - tail);
  const size_t kept = total < capacity - 1 ? total : capacity - 1;
  if (head + kEllipsisLength < kept)
    std::memmove(out + head + kEllipsisLength, path + tail, (kept - head - kEllipsisLength) * sizeof(WCHAR));
  std::memmove(out, path, (head < kept ? head : kept) * sizeof(WCHAR));
  for (size_t i = head; i < head + kEllipsisLength && i < kept; ++i) out[i] = u'.';
  out[kept] = 0;
}

void copyUnchanged(WCHAR* out, UINT capacity, const WCHAR* path) {
  if (out != path)
    QvStrCopyNW(out, path, capacity);
  else if (size_t(QvStrLenW(path)) >= capacity)
    out[capacity - 1] = 0;
}

}  // namespace

HRESULT QvCalcPathEllipsisEx(HDC dc, const WCHAR* path, WCHAR* out, UINT capacity, int width) {
  if (!path || !out || !capacity) return E_INVALIDARG;
  const size_t length = size_t(QvStrLenW(path));
  size_t cut = length;  // the last "\" or "/"
  for (size_t i = length; i-- > 0;)
    if (path[i] == u'\\' || path[i] == u'/') {
      cut = i;
      break;
    }
  LONGLONG whole, ellipsis, tail;
  if (cut == length || !measure(dc, path, length, &whole) || whole <= width ||
      !measure(dc, kEllipsis, kEllipsisLength, &ellipsis) || !measure(dc, path + cut, length - cut, &tail) ||
      ellipsis + tail >= width) {
    copyUnchanged(out, capacity, path);
    return S_OK;
  }
  size_t head = cut;
  for (; head > 0; --head) {
    LONGLONG headWidth;
    if (!measure(dc, path, head, &headWidth)) {
      copyUnchanged(out, capacity, path);
      return S_OK;
    }
    if (headWidth + ellipsis + tail <= width) break;
  }
  compose(out, capacity, path, head, cut, length);
  return S_OK;
}

BOOL QvCalcPathEllipsis(HDC dc, WCHAR* path, UINT capacity, int width) {
  // The text must end within its buffer: nothing past the capacity is read.
  if (!path || !capacity || QvStrNLenW(path, capacity) == capacity) return FALSE;
  WCHAR copy[kInPlaceCopy];
  QvStrCopyNW(copy, path, kInPlaceCopy);
  QvCalcPathEllipsisEx(dc, copy, path, capacity, width);
  return TRUE;
}

HRESULT QvFilenameFormat(HDC dc, int width, const WCHAR* path, WCHAR* out, UINT capacity, int mode) {
  if (!path || !out) return E_INVALIDARG;
  if (!*path) {
    if (capacity >= 2) out[0] = 0;
    return S_OK;
  }
  if (mode < 0 || mode > kFormatModeLast) return E_INVALIDARG;
  if (!capacity) return S_OK;  // nowhere to write
  switch (mode) {
    case 0:
      QvStrCopyNW(out, QvGetFileNamePtrW(path), capacity);
      break;
    case 1:
      QvCalcPathEllipsisEx(dc, path, out, capacity, width);
      break;
    case 2:
    case 4: {
      WCHAR copy[kShortenedCopy];
      QvStrCopyNW(copy, mode == 2 ? QvGetFileNamePtrW(path) : path, kShortenedCopy);
      QvCalcStringEllipsis(dc, copy, kShortenedCopy, width);
      QvStrCopyNW(out, copy, capacity);
      break;
    }
    default:  // 3: nothing
      break;
  }
  return S_OK;
}
