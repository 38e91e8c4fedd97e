#include "dib/dib_alloc.h"

#include <cstring>

#include "dib/dib_layout.h"
#include "dib/yuv_layout.h"

namespace {

// The exact size of a YUV image in 64 bits, by the layouts' rules (for a width and a
// height of at most 2^31 - 1 no product can wrap).
unsigned long long yuvImageBytes64(QVPIXELTYPE type, INT width, INT height) {
  const unsigned long long w = (unsigned)width, h = (unsigned)height;
  switch (type) {
    case QVPIXELTYPE_UYVY:
    case QVPIXELTYPE_YUYV:
      return 2 * w * h;
    case QVPIXELTYPE_V210:
      return (w + 47) / 48 * 128 * h;
    default: {  // I420: the luma plane and two quarter-size chroma planes
      const unsigned long long luma = w * h;
      return luma + 2 * (luma / 4);
    }
  }
}

// The image size of a new header, or false when the layout cannot address it.
bool imageSize(QVPIXELTYPE type, DWORD compression, DWORD bits, INT width, INT height, DWORD* size) {
  switch (type) {
    case QVPIXELTYPE_UYVY:
    case QVPIXELTYPE_YUYV:
    case QVPIXELTYPE_I420:
    case QVPIXELTYPE_V210: {
      // The YUV layouts form their sizes, offsets and row bytes in 32-bit signed
      // arithmetic: exact for every byte of an image of at most 2^31 - 1 bytes.
      if (yuvImageBytes64(type, width, height) > 0x7FFFFFFFull) return false;
      BITMAPINFOHEADER h{};
      h.biWidth = width;
      h.biHeight = height;
      h.biCompression = compression;
      *size = QvYUVImageBytesAndOffsets(&h, nullptr);
      return true;
    }
    default: {
      // The stride rule forms bits x width + 31 in unsigned 32 bits (QvDibStride), and
      // biSizeImage holds 32 bits: both are checked in 64 bits, where neither the bit
      // count of a row (below 2^38) nor the stride times the height (below 2^60) wraps.
      const unsigned long long rowBits = (unsigned long long)bits * (unsigned)width + 31;
      if (rowBits > 0xFFFFFFFFull) return false;
      const unsigned long long total = ((rowBits >> 3) & ~3ull) * (unsigned)height;
      if (total > 0xFFFFFFFFull) return false;
      *size = (DWORD)total;
      return true;
    }
  }
}

DWORD headerBytesOf(const BITMAPINFOHEADER* h) {
  return h->biSize + (h->biCompression == BI_BITFIELDS ? 12 : 4 * h->biClrUsed);
}

}  // namespace

HRESULT QvVideo_InitBitmapInfo(BITMAPINFOHEADER* header, QVPIXELTYPE type, INT width, INT height,
                               const RGBQUAD* colours, INT colourCount, DWORD* imageBytes) {
  if (imageBytes) *imageBytes = 0;
  DWORD compression = 0, masks[3] = {0, 0, 0};
  const DWORD bits = QvPixelTypeToBitAttribs(type, &compression, nullptr, 0, masks);
  if (bits == 0 || !header) return E_INVALIDARG;
  if (width < 0 || height < 0) return E_INVALIDARG;  // top-down DIBs are not made here
  // The colour table of a DIB holds at most 256 entries.
  if (colourCount > QVDIB_MAX_COLORS && compression != BI_BITFIELDS) return E_INVALIDARG;
  DWORD size = 0;
  if (!imageSize(type, compression, bits, width, height, &size)) return E_INVALIDARG;

  DWORD count = colourCount < 0 ? 0 : (DWORD)colourCount;
  if (compression == BI_BITFIELDS) {
    count = 0;
  } else if (count == 0 && bits <= 8) {
    // A type of 8 or fewer bits always carries a full table: with biClrUsed 0 the
    // bits would be looked for past a table that the block does not hold.
    count = 1u << bits;
    colours = nullptr;
  }

  if (imageBytes) *imageBytes = size;
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = (WORD)bits;
  header->biCompression = compression;
  header->biSizeImage = size;
  header->biXPelsPerMeter = 0;
  header->biYPelsPerMeter = 0;
  header->biClrUsed = count;
  header->biClrImportant = 0;

  BYTE* after = reinterpret_cast<BYTE*>(header) + sizeof(BITMAPINFOHEADER);
  if (compression == BI_BITFIELDS)
    std::memcpy(after, masks, sizeof masks);
  else if (colours && count)
    std::memcpy(after, colours, count * sizeof(RGBQUAD));
  return S_OK;
}

HRESULT QvDibInfo(DWORD* headerBytes, DWORD* imageBytes, BITMAPINFOHEADER* header, QVPIXELTYPE type, INT width,
                  INT height, const RGBQUAD* colours, INT colourCount) {
  if (!headerBytes) {
    if (imageBytes) *imageBytes = 0;
    return E_INVALIDARG;
  }
  const HRESULT hr = QvVideo_InitBitmapInfo(header, type, width, height, colours, colourCount, imageBytes);
  if (FAILED(hr)) return hr;
  *headerBytes = headerBytesOf(header);
  return S_OK;
}

HRESULT QvDibAlloc(void** dib, QVPIXELTYPE type, INT width, INT height, const RGBQUAD* colours, INT colourCount,
                   DWORD flags, UINT_PTR tag) {
  if (!dib) return E_INVALIDARG;
  *dib = nullptr;
  // The header with room for the masks or a full colour table.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD table[QVDIB_MAX_COLORS];
  } info;
  std::memset(&info, 0, sizeof info);
  DWORD image = 0;
  const HRESULT hr = QvVideo_InitBitmapInfo(&info.header, type, width, height, colours, colourCount, &image);
  if (FAILED(hr)) return hr;

  const DWORD head = headerBytesOf(&info.header);
  const UINT mode = (flags & QVDIB_ALLOC_ZEROINIT) ? (GMEM_MOVEABLE | GMEM_ZEROINIT) : GMEM_MOVEABLE;
  HGLOBAL block = GlobalAlloc(mode, (SIZE_T)head + image);
  if (!block) return E_OUTOFMEMORY;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return E_OUTOFMEMORY;
  }
  std::memcpy(p, &info, head);
  *dib = p;
  return S_OK;
}

HRESULT QvDibFree(void* dib, DWORD flags) {
  if (!dib) return S_OK;
  HGLOBAL block = GlobalHandle(dib);
  if (block) {
    GlobalUnlock(block);
    GlobalFree(block);
  }
  return S_OK;
}

BOOL QvVideo_IsCompressed(const BITMAPINFOHEADER* header) {
  if (!header) return TRUE;
  switch (header->biCompression) {
    case BI_RGB:
    case BI_BITFIELDS:
    case BI_QVDB:
    case BI_QVGS:
      return QvGetPixelType(header) == QVPIXELTYPE_NONE;
    default:
      return TRUE;
  }
}

HRESULT QvVideoDSP_ForceExternRef() { return S_OK; }

HRESULT QvDib_Initialize() { return S_OK; }
