/*
 * Works out a YUV image's byte size and, on request, its plane layout from a DIB header's width,
 * height and FOURCC. The switch sets a luma size, the size of one chroma plane and a chroma row.
 * Packed formats leave chroma at 0, so their U and V fields stay cleared.
 */
#include "dib/yuv_layout.h"

#include <cstring>

#include "dib/pixel_types.h"

namespace {

// 32-bit signed sums and products that wrap as the layouts' 32-bit arithmetic does.
INT add32(INT a, INT b) { return (INT)((uint32_t)a + (uint32_t)b); }
INT mul32(INT a, INT b) { return (INT)((uint32_t)a * (uint32_t)b); }

}  // namespace

DWORD QvYUVImageBytesAndOffsets(const BITMAPINFOHEADER* header, QVYUVPLANES* planes) {
  if (planes) std::memset(planes, 0, sizeof *planes);
  if (!header) return 0;
  const INT w = header->biWidth, h = header->biHeight;
  INT luma = 0, chroma = 0, chromaRow = 0;
  bool vFirst = false;
  switch (header->biCompression) {
    case QV_FOURCC_UYVY:
    case QV_FOURCC_YUYV:
      luma = mul32(mul32(w, h), 2);
      break;
    case QV_FOURCC_V210:
      // A row takes 128 bytes per started group of 48 pixels: width 1920 gives 1967 / 48 = 40
      // groups, 5120 bytes.
      luma = mul32(mul32(add32(w, 47) / 48, 128), h);
      break;
    case QV_FOURCC_YV12:
      vFirst = true;
      [[fallthrough]];
    case QV_FOURCC_I420:
    case QV_FOURCC_IYUV:
      luma = mul32(w, h);
      chroma = luma / 4;
      chromaRow = w / 2;
      break;
    case QV_FOURCC_Y41B:
      luma = mul32(w, h);
      chroma = luma / 4;
      chromaRow = w / 4;
      break;
    default:
      break;
  }
  // With a negative height luma is normally negative too, and the division cancels the signs.
  // INT32_MIN / -1 is kept out because its quotient does not fit an INT.
  if (planes) {
    // An image of no rows has no row bytes either.
    planes->lumaRowBytes = h != 0 && !(h == -1 && luma == INT32_MIN) ? luma / h : 0;
    if (chroma != 0) {
      planes->uRowBytes = planes->vRowBytes = chromaRow;
      const INT first = luma, second = (INT)((uint32_t)luma + (uint32_t)chroma);
      planes->uOffset = vFirst ? second : first;
      planes->vOffset = vFirst ? first : second;
    }
  }
  return (DWORD)luma + 2u * (DWORD)chroma;
}
