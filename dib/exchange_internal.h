// Inside the exchange engine: the selection tables that the readers, writers and
// combine operations fill, and the small helpers they share.
#pragma once

#include <cstring>

#include "dib/exchange.h"
#include "dib/fixed14.h"

// Rows of the reader and writer tables: precision 16-bit, 16-bit interpolating,
// 8-bit, 8-bit interpolating, float, float interpolating.
enum {
  QVXCHG_ROW_16 = 0,
  QVXCHG_ROW_8 = 2,
  QVXCHG_ROW_FLOAT = 4,
  QVXCHG_ROWS = 6,
};

// Rows of the operation tables: 16-bit, 16-bit precise, 8-bit, 8-bit precise.
enum {
  QVXCHG_OPROW_16 = 0,
  QVXCHG_OPROW_8 = 2,
  QVXCHG_OP_ROWS = 4,
};

struct QvXCHGReaderSet {
  QVXCHGPROC read;
  QVXCHGPROC read4;
  QVXCHGPROC read2x2;
  QVXCHGPROC bilinear;
  QVXCHGPROC linear;
  QVXCHGPROC area;
};

struct QvXCHGWriterSet {
  QVXCHGPROC write;
  QVXCHGPROC write4;
};

struct QvXCHGOpSet {
  QVXCHGPROC op;
  QVXCHGOP4PROC op4;
  QVXCHGPROC aux;
  QVXCHGPROC aux4;
};

// The mono and grayscale types (QVPIXELTYPE_MONO to QVPIXELTYPE_GRAYFLOAT) and the
// others (QVPIXELTYPE_PAL4 to QVPIXELTYPE_RGBAFLOAT) have tables of their own. An entry with null functions is a
// precision the type does not have.
#define QVXCHG_GRAY_TYPES 7
#define QVXCHG_RGB_TYPES 10
extern const QvXCHGReaderSet kQvXCHGGrayReaders[QVXCHG_ROWS][QVXCHG_GRAY_TYPES];
extern const QvXCHGReaderSet kQvXCHGRgbReaders[QVXCHG_ROWS][QVXCHG_RGB_TYPES];
extern const QvXCHGWriterSet kQvXCHGGrayWriters[QVXCHG_ROWS][QVXCHG_GRAY_TYPES];
extern const QvXCHGWriterSet kQvXCHGRgbWriters[QVXCHG_ROWS][QVXCHG_RGB_TYPES];
extern const QvXCHGOpSet kQvXCHGOps[QVXCHG_OP_ROWS][QVXCHGOP_COUNT];

// Unaligned little-endian loads and stores: rows and explicit strides need not
// align the pixels.
template <class T>
inline T QvLoad(const BYTE* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
inline void QvStore(BYTE* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Moves a cursor on by one pixel of the given bits per pixel: within the byte for
// the 1-, 2- and 4-bit types, to the next byte from the last position of a byte.
template <int Bits>
inline void QvXCHGAdvance(BYTE*& p, INT& bit) {
  if constexpr (Bits < 8) {
    bit += Bits;
    if (bit >= 8) {
      bit = 0;
      ++p;
    }
  } else {
    p += Bits / 8;
  }
}

// The shift of a sub-byte pixel at bit position bit (counted from the most
// significant bit), kept inside the byte for a position that is not a multiple
// of the pixel width.
template <int Bits>
inline int QvXCHGSubByteShift(INT bit) {
  return (8 - Bits - bit) & 7;
}

// A float to 16 bits without a curve: 0 below 0.0, 65535 above 1.0, else
// v x 65535.0 + 0.5 truncated (single precision); NaN gives 0.
inline WORD QvFloatTo16(FLOAT v) {
  if (v < 0.0f) return 0;
  if (v > 1.0f) return 65535;
  if (v != v) return 0;
  return (WORD)(v * 65535.0f + 0.5f);
}

// Key distances of two working pixels: the sum of the blue, green and red differences.
inline INT QvColorDistance16(const WORD* a, const WORD* b) {
  INT d0 = (INT)a[0] - b[0], d1 = (INT)a[1] - b[1], d2 = (INT)a[2] - b[2];
  return (d0 < 0 ? -d0 : d0) + (d1 < 0 ? -d1 : d1) + (d2 < 0 ? -d2 : d2);
}
inline INT QvColorDistance8(const BYTE* a, const BYTE* b) {
  INT d0 = (INT)a[0] - b[0], d1 = (INT)a[1] - b[1], d2 = (INT)a[2] - b[2];
  return (d0 < 0 ? -d0 : d0) + (d1 < 0 ? -d1 : d1) + (d2 < 0 ? -d2 : d2);
}

// a + b - d + trunc((d - a) x c / 65536) (or / 256), limited to 0..65535 (0..255).
inline INT QvXCHGAddClamp16(INT a, INT b, INT c, INT d) {
  const long long v = (long long)a + b - d + ((long long)(d - a) * c) / 65536;
  return v < 0 ? 0 : (v > 65535 ? 65535 : (INT)v);
}
inline INT QvXCHGAddClamp8(INT a, INT b, INT c, INT d) {
  const INT v = a + b - d + ((d - a) * c) / 256;
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The bilinear weights of the 2.14 fractions fx and fy (0..16384), each truncated:
// pixel at the cursor, next pixel, pixel below, next pixel below.
struct QvXCHGWeights {
  UINT w00, w10, w01, w11;
};
inline QvXCHGWeights QvXCHGBilinearWeights(INT fx, INT fy) {
  const UINT x = (UINT)fx, y = (UINT)fy, ix = QV_ONE14 - x, iy = QV_ONE14 - y;
  return {ix * iy / QV_ONE14, x * iy / QV_ONE14, ix * y / QV_ONE14, x * y / QV_ONE14};
}
