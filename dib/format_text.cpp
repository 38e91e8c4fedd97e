/*
 * Turns a DIB's compression code or header into a short UTF-16 text in the caller's buffer. A
 * switch picks a fixed name or a FOURCC text, and both take the same bounded copy; the size text
 * is formatted straight into the buffer under the caller's capacity. Nothing is kept between
 * calls.
 */
#include "dib/format_text.h"

#include "dib/pixel_types.h"
#include "kernel/printf.h"
#include "kernel/text.h"

namespace {

// Copies source, cut to capacity - 1 characters, with a terminator.
void copyBounded(WCHAR* text, INT capacity, const WCHAR* source) {
  if (!text || capacity < 1) return;
  INT i = 0;
  // With capacity 4, "RGB" fits exactly: i stops at 3, the last index, which takes the terminator.
  for (; i < capacity - 1 && source[i]; ++i) text[i] = source[i];
  text[i] = 0;
}

}  // namespace

HRESULT QvVideo_GetFormatText(DWORD compression, WCHAR* text, INT capacity) {
  switch (compression) {
    case BI_RGB:
      copyBounded(text, capacity, u"RGB");
      break;
    case BI_BITFIELDS:
      copyBounded(text, capacity, u"RGB (bitfields)");
      break;
    case BI_QVDB:
      copyBounded(text, capacity, u"RGBA");
      break;
    case BI_QVGS:
      copyBounded(text, capacity, u"Grayscale");
      break;
    default: {
      // The FOURCC text takes five characters; it too stays within the capacity.
      WCHAR code[5];
      QvFourCCToString(compression, code);
      copyBounded(text, capacity, code);
      break;
    }
  }
  return S_OK;
}

HRESULT QvVideo_GetAttribsText(const BITMAPINFOHEADER* header, WCHAR* text, DWORD capacity) {
  // The capacity is unsigned here, so this catches 0, and it must precede the write to text[0]
  // below.
  if (!text || capacity < 1) return S_OK;
  if (!header) {
    text[0] = 0;
    return S_OK;
  }
  QvCchPrintF(text, capacity, nullptr, u"%dx%dx%d", (INT)header->biWidth, (INT)header->biHeight,
              (INT)header->biBitCount);
  return S_OK;
}

HRESULT QvVideo_GetAttribsTextEx(const BITMAPINFOHEADER* header, UINT_PTR reserved, WCHAR* text, DWORD capacity) {
  return QvVideo_GetAttribsText(header, text, capacity);
}
