// Pixel types of the packed DIB, their header attributes, and the colour records
// that the DIB engine's operations take.
//
// A packed DIB is one block: a BITMAPINFOHEADER, then three bit masks
// (BI_BITFIELDS) or the colour table, then the rows, bottom row first. Every
// operation of the engine dispatches on the QVPIXELTYPE that QvGetPixelType
// derives from the header.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// The engine's own compression codes, formed like the YUV FOURCCs: the ASCII
// letters of the name, first letter in the lowest byte.
#define BI_QVDB MAKEFOURCC('Q', 'V', 'D', 'B')  // deep RGBA: 32, 64 or 128 bits a pixel
#define BI_QVGS MAKEFOURCC('Q', 'V', 'G', 'S')  // grayscale: 1 to 32 bits a pixel

// The YUV layouts that a DIB header can name.
#define QV_FOURCC_UYVY MAKEFOURCC('U', 'Y', 'V', 'Y')
#define QV_FOURCC_YUYV MAKEFOURCC('Y', 'U', 'Y', 'V')
#define QV_FOURCC_Y41B MAKEFOURCC('Y', '4', '1', 'B')
#define QV_FOURCC_I420 MAKEFOURCC('I', '4', '2', '0')
#define QV_FOURCC_IYUV MAKEFOURCC('I', 'Y', 'U', 'V')
#define QV_FOURCC_YV12 MAKEFOURCC('Y', 'V', '1', '2')
#define QV_FOURCC_V210 MAKEFOURCC('v', '2', '1', '0')

typedef DWORD QVPIXELTYPE;

// Pixel-type codes. 0 means that a header describes no supported layout; codes 1
// to 15 and 33 to 63 name none.
enum : QVPIXELTYPE {
  QVPIXELTYPE_NONE = 0,
  QVPIXELTYPE_MONO = 16,       // BI_RGB 1 bit: 0 black, 1 white
  QVPIXELTYPE_GRAY1 = 17,      // QVGS 1 bit
  QVPIXELTYPE_GRAY2 = 18,      // QVGS 2 bits
  QVPIXELTYPE_GRAY4 = 19,      // QVGS 4 bits
  QVPIXELTYPE_GRAY8 = 20,      // QVGS 8 bits
  QVPIXELTYPE_GRAY16 = 21,     // QVGS 16 bits, unsigned
  QVPIXELTYPE_GRAYFLOAT = 22,  // QVGS 32-bit float, 0.0 to 1.0
  QVPIXELTYPE_PAL4 = 23,       // BI_RGB 4-bit colour-table index, high nibble first
  QVPIXELTYPE_PAL8 = 24,       // BI_RGB 8-bit colour-table index
  QVPIXELTYPE_RGB555 = 25,     // u16: blue 0-4, green 5-9, red 10-14
  QVPIXELTYPE_RGB565 = 26,     // BI_BITFIELDS u16: blue 0-4, green 5-10, red 11-15
  QVPIXELTYPE_RGB24 = 27,      // bytes blue, green, red
  QVPIXELTYPE_RGB32 = 28,      // BI_RGB bytes blue, green, red, alpha
  QVPIXELTYPE_RGBA32 = 29,     // QVDB bytes blue, green, red, alpha
  QVPIXELTYPE_RGB101010 = 30,  // BI_BITFIELDS u32: blue 0-9, green 10-19, red 20-29, alpha 30-31
  QVPIXELTYPE_RGBA64 = 31,     // QVDB four u16: blue, green, red, alpha
  QVPIXELTYPE_RGBAFLOAT = 32,  // QVDB four floats: blue, green, red, alpha
  QVPIXELTYPE_UYVY = 64,
  QVPIXELTYPE_YUYV = 65,
  QVPIXELTYPE_Y41B = 66,
  QVPIXELTYPE_I420 = 67,
  QVPIXELTYPE_V210 = 68,
};

// The first and last RGB, grayscale and palette types: the range the exchange
// engine converts between.
#define QVPIXELTYPE_FIRST_RGB QVPIXELTYPE_MONO
#define QVPIXELTYPE_LAST_RGB QVPIXELTYPE_RGBAFLOAT

// The RGB, grayscale and palette types that the exchange engine converts between.
inline bool QvIsExchangeType(QVPIXELTYPE t) { return t >= QVPIXELTYPE_FIRST_RGB && t <= QVPIXELTYPE_LAST_RGB; }

// Colour records, all stored blue, green, red, alpha.
typedef struct tagQVRGBA {
  BYTE blue;
  BYTE green;
  BYTE red;
  BYTE alpha;
} QVRGBA;

typedef struct tagQVRGBAFLOAT {
  FLOAT blue;
  FLOAT green;
  FLOAT red;
  FLOAT alpha;
} QVRGBAFLOAT;

// Also the pixel of QVPIXELTYPE_RGBAFLOAT.
typedef QVRGBAFLOAT QVDIBPIXEL;

// Bit attributes of a pixel type (64 bytes). No operation reads it back; its
// values are fixed per pixel type.
typedef struct tagQVBITATTRIBS {
  DWORD size;         // 64
  DWORD classWord;    // 0x1000 for the grayscale types, else 0xFFFFFFFF
  DWORD third;        // 0
  DWORD fourth;       // 0xFFFFFFFF
  DOUBLE first;       // 0.0
  DOUBLE second;      // 1.0
  DOUBLE thirdValue;  // 0.0
  DWORD words[2];     // 0, 0
  ULONGLONG reserved[2];
} QVBITATTRIBS;

static_assert(sizeof(QVRGBA) == 4, "QVRGBA layout");
static_assert(sizeof(QVDIBPIXEL) == 16, "QVDIBPIXEL layout");
static_assert(sizeof(QVBITATTRIBS) == 64, "QVBITATTRIBS layout");

// The pixel type that a header describes, 0 for none (and for a null header).
// Reads biCompression, biBitCount and, for BI_BITFIELDS, the three masks.
QV_API QVPIXELTYPE QvGetPixelType(const BITMAPINFOHEADER* header);

// Fills bits (when not null) with the bits of blue, green, red and the fourth
// value (alpha, or the gray depth) and returns the bits per pixel; four zeros
// and 0 for any other code, the YUV types included.
QV_API DWORD QvGetPixelBitsPerChannel(QVPIXELTYPE type, BYTE bits[4]);

// Compression, bit attributes and masks of a pixel type; returns the bits per
// pixel (0 for a code that names no layout, and 0 when the attribute record is
// given but attribsSize is below 64).
QV_API DWORD QvPixelTypeToBitAttribs(QVPIXELTYPE type, DWORD* compression, QVBITATTRIBS* attribs, DWORD attribsSize,
                                     DWORD masks[3]);

// The number of set bits.
QV_API DWORD QvCountBits(DWORD value);

// count consecutive set bits from bit first (bits past bit 31 are lost); 0 for a
// count of 0.
QV_API DWORD QvCreateBitMask(INT first, DWORD count);

// Palette conversions between the outside form (PALETTEENTRY) and QVRGBA.
QV_API void QvVideo_PaletteRGBAFromEntry(QVRGBA* out, const PALETTEENTRY* in, INT count);
QV_API void QvVideo_PaletteEntryFromRGBA(PALETTEENTRY* out, const QVRGBA* in, INT count);

// The general initialiser of a bit-attribute record: size 64, class word
// 0xFFFFFFFF, the fourth word and the first double from the arguments, the second
// double when above 0.0 (else 1.0), zeros for the rest.
void QvInitBitAttribs(QVBITATTRIBS* attribs, DOUBLE first, DWORD fourth, DOUBLE second);
