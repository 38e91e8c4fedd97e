/*
 * Computes the byte size of a YUV image from its header and, on request, where its planes lie. The
 * FOURCC decides the luma size, the chroma size and the plane order; row bytes and offsets are
 * then derived from these. An unknown FOURCC gives 0.
 */
#include "video/yuv_layout.h"

#include <cstring>

namespace {

constexpr DWORD fourcc(char a, char b, char c, char d) { return MAKEFOURCC(a, b, c, d); }

// 32-bit signed sums and products that wrap as the layouts' 32-bit arithmetic does.
INT add32(INT a, INT b) { return (INT)((uint32_t)a + (uint32_t)b); }
// Multiplies as unsigned because signed overflow is undefined: 65536 x 32768 becomes INT32_MIN.
INT mul32(INT a, INT b) { return (INT)((uint32_t)a * (uint32_t)b); }

}  // namespace

DWORD QvYUVImageBytesAndOffsets(const BITMAPINFOHEADER* header, QVYUVPLANES* planes) {
  // Cleared before the header test, so a null header or an unknown FOURCC leaves zeros, not stale
  // values.
  if (planes) std::memset(planes, 0, sizeof *planes);
  if (!header) return 0;
  const INT w = header->biWidth, h = header->biHeight;
  INT luma = 0, chroma = 0, chromaRow = 0;
  bool vFirst = false;
  switch (header->biCompression) {
    case fourcc('U', 'Y', 'V', 'Y'):
    case fourcc('Y', 'U', 'Y', 'V'):
      luma = mul32(mul32(w, h), 2);
      break;
    case fourcc('v', '2', '1', '0'):
      luma = mul32(mul32(add32(w, 47) / 48, 128), h);
      break;
    case fourcc('Y', 'V', '1', '2'):
      vFirst = true;
      [[fallthrough]];
    case fourcc('I', '4', '2', '0'):
    case fourcc('I', 'Y', 'U', 'V'):
      luma = mul32(w, h);
      chroma = luma / 4;
      chromaRow = w / 2;
      break;
    case fourcc('Y', '4', '1', 'B'):
      luma = mul32(w, h);
      chroma = luma / 4;
      chromaRow = w / 4;
      break;
    default:
      break;
  }
  // The division below also avoids INT32_MIN / -1, whose quotient does not fit an INT.
  if (planes) {
    // An image of no rows has no row bytes either.
    planes->lumaRowBytes = h != 0 && !(h == -1 && luma == INT32_MIN) ? luma / h : 0;
    if (chroma != 0) {
      planes->uRowBytes = planes->vRowBytes = chromaRow;
      // For I420 at 720 x 480, luma is 345600 and chroma 86400: U starts at 345600, V at 432000,
      // and the total is 518400. YV12 swaps the two offsets.
      const INT first = luma, second = (INT)((uint32_t)luma + (uint32_t)chroma);
      planes->uOffset = vFirst ? second : first;
      planes->vOffset = vFirst ? first : second;
    }
  }
  return (DWORD)luma + 2u * (DWORD)chroma;
}
