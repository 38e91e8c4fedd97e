/*
 * Translates in both directions between a DIB header and a pixel-type code, and supplies the
 * bit-mask and palette helpers used alongside. QvGetPixelType goes from header to code by
 * compression and bit depth, counting mask bits where the header carries masks. The way back reads
 * two constant tables through findType, so a code's compression, depth and channel widths come
 * from one row. The two directions are not exact inverses: several headers can share a code, and
 * the table then gives a single form for it. Nothing here keeps state between calls.
 */
#include "dib/pixel_types.h"

#include <cstring>

namespace {

// One layout row. channelBits uses the order in which QvGetPixelBitsPerChannel hands the four
// bytes out, so it can be copied as a block.
struct PixelTypeInfo {
  DWORD compression;
  DWORD bitsPerPixel;
  BYTE channelBits[4];  // blue, green, red, fourth (alpha or gray depth)
};

// QVPIXELTYPE_MONO to QVPIXELTYPE_RGBAFLOAT, codes 16 to 32.
const PixelTypeInfo kRgbTypes[] = {
    {BI_RGB, 1, {0, 0, 0, 1}},            // 16 mono
    {BI_QVGS, 1, {0, 0, 0, 1}},           // 17 gray 1-bit
    {BI_QVGS, 2, {0, 0, 0, 2}},           // 18 gray 2-bit
    {BI_QVGS, 4, {0, 0, 0, 4}},           // 19 gray 4-bit
    {BI_QVGS, 8, {0, 0, 0, 8}},           // 20 gray 8-bit
    {BI_QVGS, 16, {0, 0, 0, 16}},         // 21 gray 16-bit
    {BI_QVGS, 32, {0, 0, 0, 32}},         // 22 gray float
    {BI_RGB, 4, {8, 8, 8, 0}},            // 23 palette 4-bit
    {BI_RGB, 8, {8, 8, 8, 0}},            // 24 palette 8-bit
    {BI_RGB, 16, {5, 5, 5, 1}},           // 25 5-5-5
    {BI_BITFIELDS, 16, {5, 6, 5, 0}},     // 26 5-6-5
    {BI_RGB, 24, {8, 8, 8, 0}},           // 27 24-bit
    {BI_RGB, 32, {8, 8, 8, 8}},           // 28 32-bit
    {BI_QVDB, 32, {8, 8, 8, 8}},          // 29 deep RGBA 32-bit
    {BI_BITFIELDS, 32, {10, 10, 10, 2}},  // 30 10-10-10-2
    {BI_QVDB, 64, {16, 16, 16, 16}},      // 31 deep RGBA 64-bit
    {BI_QVDB, 128, {32, 32, 32, 32}},     // 32 deep RGBA float
};

// Codes 64 to 68: compression and bits per pixel only; they report no channel bits.
const PixelTypeInfo kYuvTypes[] = {
    {QV_FOURCC_UYVY, 16, {0, 0, 0, 0}}, {QV_FOURCC_YUYV, 16, {0, 0, 0, 0}}, {QV_FOURCC_Y41B, 12, {0, 0, 0, 0}},
    {QV_FOURCC_I420, 12, {0, 0, 0, 0}}, {QV_FOURCC_V210, 20, {0, 0, 0, 0}},
};

// The row index is the code minus the first code of its range, so the rows must stay in enum order
// without gaps. RGB565 is 26 - 16 = 10, the eleventh RGB row; Y41B is 66 - 64 = 2, the third YUV
// row. Codes between or outside the two ranges give null.
const PixelTypeInfo* findType(QVPIXELTYPE type) {
  if (type >= QVPIXELTYPE_FIRST_RGB && type <= QVPIXELTYPE_LAST_RGB) return &kRgbTypes[type - QVPIXELTYPE_FIRST_RGB];
  if (type >= QVPIXELTYPE_UYVY && type <= QVPIXELTYPE_V210) return &kYuvTypes[type - QVPIXELTYPE_UYVY];
  return nullptr;
}

// Covers codes 17 to 22. Mono, code 16, is left out although it also has a single one-bit channel.
bool isGrayType(QVPIXELTYPE type) { return type >= QVPIXELTYPE_GRAY1 && type <= QVPIXELTYPE_GRAYFLOAT; }

}  // namespace

QVPIXELTYPE QvGetPixelType(const BITMAPINFOHEADER* header) {
  if (!header) return QVPIXELTYPE_NONE;
  const WORD bits = header->biBitCount;
  switch (header->biCompression) {
    case BI_RGB:
      switch (bits) {
        case 1:
          return QVPIXELTYPE_MONO;
        case 4:
          return QVPIXELTYPE_PAL4;
        case 8:
          return QVPIXELTYPE_PAL8;
        case 16:
          return QVPIXELTYPE_RGB555;
        case 24:
          return QVPIXELTYPE_RGB24;
        case 32:
          return QVPIXELTYPE_RGB32;
        default:
          return QVPIXELTYPE_NONE;
      }
    case BI_BITFIELDS: {
      // The masks follow the 40-byte header: red, green, blue. Only their bit
      // counts decide, not their positions.
      DWORD masks[3];
      // Copied rather than read through a DWORD pointer, so the masks need no alignment. For this
      // compression the caller's block must reach at least 52 bytes.
      std::memcpy(masks, reinterpret_cast<const BYTE*>(header) + 40, sizeof masks);
      const DWORD r = QvCountBits(masks[0]), g = QvCountBits(masks[1]), b = QvCountBits(masks[2]);
      if (bits == 16) {
        // A masked 5-5-5 header gets the same code as a 16-bit BI_RGB one. Going back through the
        // table therefore yields BI_RGB, with no masks; the 8-8-8 case below behaves alike.
        if (r == 5 && g == 5 && b == 5) return QVPIXELTYPE_RGB555;
        if (r == 5 && g == 6 && b == 5) return QVPIXELTYPE_RGB565;
      } else if (bits == 32) {
        if (r == 8 && g == 8 && b == 8) return QVPIXELTYPE_RGB32;
        if (r == 10 && g == 10 && b == 10) return QVPIXELTYPE_RGB101010;
      }
      return QVPIXELTYPE_NONE;
    }
    // 24 bits under this code share RGB24 with BI_RGB, while 32 bits get RGBA32, a different code
    // from the RGB32 of BI_RGB.
    case BI_QVDB:
      switch (bits) {
        case 24:
          return QVPIXELTYPE_RGB24;
        case 32:
          return QVPIXELTYPE_RGBA32;
        case 64:
          return QVPIXELTYPE_RGBA64;
        case 128:
          return QVPIXELTYPE_RGBAFLOAT;
        default:
          return QVPIXELTYPE_NONE;
      }
    case BI_QVGS:
      switch (bits) {
        case 1:
          return QVPIXELTYPE_GRAY1;
        case 2:
          return QVPIXELTYPE_GRAY2;
        case 4:
          return QVPIXELTYPE_GRAY4;
        case 8:
          return QVPIXELTYPE_GRAY8;
        case 16:
          return QVPIXELTYPE_GRAY16;
        case 32:
          return QVPIXELTYPE_GRAYFLOAT;
        default:
          return QVPIXELTYPE_NONE;
      }
    case QV_FOURCC_UYVY:
      return QVPIXELTYPE_UYVY;
    case QV_FOURCC_YUYV:
      return QVPIXELTYPE_YUYV;
    case QV_FOURCC_Y41B:
      return QVPIXELTYPE_Y41B;
    case QV_FOURCC_I420:
      return QVPIXELTYPE_I420;
    case QV_FOURCC_V210:
      return QVPIXELTYPE_V210;
    // QV_FOURCC_IYUV and QV_FOURCC_YV12 have no case and end here too.
    default:
      return QVPIXELTYPE_NONE;
  }
}

DWORD QvGetPixelBitsPerChannel(QVPIXELTYPE type, BYTE bits[4]) {
  // The range test comes before findType because that would also find the YUV rows. UYVY thus
  // returns 0 here, but 16 from QvPixelTypeToBitAttribs.
  const PixelTypeInfo* info =
      (type >= QVPIXELTYPE_FIRST_RGB && type <= QVPIXELTYPE_LAST_RGB) ? findType(type) : nullptr;
  if (bits) {
    if (info)
      std::memcpy(bits, info->channelBits, 4);
    else
      std::memset(bits, 0, 4);
  }
  return info ? info->bitsPerPixel : 0;
}

void QvInitBitAttribs(QVBITATTRIBS* attribs, DOUBLE first, DWORD fourth, DOUBLE second) {
  std::memset(attribs, 0, sizeof *attribs);
  attribs->size = sizeof(QVBITATTRIBS);
  attribs->classWord = 0xFFFFFFFFu;
  attribs->third = 0;
  attribs->fourth = fourth;
  attribs->first = first;
  // A NaN fails the comparison as well and is replaced by 1.0.
  attribs->second = second > 0.0 ? second : 1.0;
}

DWORD QvPixelTypeToBitAttribs(QVPIXELTYPE type, DWORD* compression, QVBITATTRIBS* attribs, DWORD attribsSize,
                              DWORD masks[3]) {
  const PixelTypeInfo* info = findType(type);
  // BI_RGB is itself 0, so a compression of 0 does not tell an unknown code from a BI_RGB type;
  // the returned depth does.
  const DWORD comp = info ? info->compression : 0;
  DWORD bitsPerPixel = info ? info->bitsPerPixel : 0;

  if (compression) *compression = comp;

  if (attribs) {
    if (attribsSize >= sizeof(QVBITATTRIBS)) {
      QvInitBitAttribs(attribs, 0.0, 0xFFFFFFFFu, 1.0);
      if (isGrayType(type)) attribs->classWord = 0x1000;
    } else {
      // The short record is left untouched and only the return value reports it: the compression
      // is already stored, and the masks are still written below.
      bitsPerPixel = 0;
    }
  }

  if (masks) {
    // This test also guards the use of info: without a row comp is 0, which never equals
    // BI_BITFIELDS.
    if (comp == BI_BITFIELDS) {
      const BYTE* ch = info->channelBits;  // blue, green, red
      // Blue lies lowest, so each field starts at the sum of the widths below it. For 5-6-5, red
      // is 5 bits from bit 11 (0xF800), green 6 bits from bit 5 (0x07E0) and blue 5 bits from bit
      // 0 (0x001F).
      masks[0] = QvCreateBitMask(ch[0] + ch[1], ch[2]);
      masks[1] = QvCreateBitMask(ch[0], ch[1]);
      masks[2] = QvCreateBitMask(0, ch[0]);
    } else {
      masks[0] = masks[1] = masks[2] = 0;
    }
  }
  return bitsPerPixel;
}

DWORD QvCountBits(DWORD value) { return (DWORD)__builtin_popcount(value); }

DWORD QvCreateBitMask(INT first, DWORD count) {
  // Nothing unless first + count > first in signed 32-bit arithmetic, that is for
  // a count above 0 that does not wrap the sum.
  if ((INT)((uint32_t)first + count) <= first) return 0;
  // Bits below 0 are cut off as well: first -2 with count 5 ends at 3 and leaves bits 0 to 2, the
  // mask 7.
  const int64_t lo = first < 0 ? 0 : first;
  const int64_t end = (int64_t)first + (int64_t)count;
  // The limit keeps the shift below 32, past which it would be undefined. First 28 with count 8
  // ends at 36, is cut to 32 and gives 0xF0000000.
  const int64_t hi = end > 32 ? 32 : end;
  DWORD mask = 0;
  for (int64_t bit = lo; bit < hi; ++bit) mask |= 1u << bit;
  return mask;
}

// Red and blue sit at opposite ends of the two records, so the arrays must not overlap: the first
// store would overwrite a red not yet read. A count of 0 or less writes nothing.
void QvVideo_PaletteRGBAFromEntry(QVRGBA* out, const PALETTEENTRY* in, INT count) {
  if (!out || !in) return;
  for (INT i = 0; i < count; ++i) {
    out[i].blue = in[i].peBlue;
    out[i].green = in[i].peGreen;
    out[i].red = in[i].peRed;
    out[i].alpha = 0;
  }
}

void QvVideo_PaletteEntryFromRGBA(PALETTEENTRY* out, const QVRGBA* in, INT count) {
  if (!out || !in) return;
  for (INT i = 0; i < count; ++i) {
    out[i].peRed = in[i].red;
    out[i].peGreen = in[i].green;
    out[i].peBlue = in[i].blue;
    // The fourth byte is dropped in both directions, so a round trip returns it as 0.
    out[i].peFlags = 0;
  }
}
