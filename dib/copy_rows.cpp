// The row loops of QvDibCopyPlain.
#include "dib/copy_rows.h"

#include <cstring>

#include "dib/dib_math.h"

namespace {

// Each entry is k/4080 with k from 0 to 15, so it stays below one byte step, 1/255 = 16/4080.
// Added before the truncation, it raises a value in proportion to its fraction: 100.3/255 becomes
// 101 in the four cells with k of 12 or more and 100 in the other twelve.
const FLOAT kDither[4][4] = {
    {0.0f / 4080.0f, 8.0f / 4080.0f, 2.0f / 4080.0f, 10.0f / 4080.0f},
    {12.0f / 4080.0f, 4.0f / 4080.0f, 14.0f / 4080.0f, 6.0f / 4080.0f},
    {3.0f / 4080.0f, 11.0f / 4080.0f, 1.0f / 4080.0f, 9.0f / 4080.0f},
    {15.0f / 4080.0f, 7.0f / 4080.0f, 13.0f / 4080.0f, 5.0f / 4080.0f},
};

// t < 0 gives 0, t > 1 gives 255, NaN gives 0, else t x 255 truncated.
inline BYTE clampedByte(FLOAT t) {
  // The negated test is what catches NaN: t < 0.0f would be false for it and let it reach the
  // integer cast, which is undefined for NaN.
  if (!(t >= 0.0f)) return 0;
  if (t > 1.0f) return 255;
  return (BYTE)(INT)(t * 255.0f);
}

// Rows are byte pointers with no promised float alignment, so the value is copied rather than read
// through a cast pointer.
inline FLOAT loadF(const BYTE* p) {
  FLOAT v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void storeF(BYTE* p, FLOAT v) { std::memcpy(p, &v, 4); }

// Below this many pixels a team costs more than it saves: the rows run on the
// calling thread.
constexpr LONGLONG kTeamPixels = 16384;

// Runs body(dst row, src row, row index) over the job's rows in an OpenMP team.
template <class Body>
void eachRow(const QvCopyRowsJob& job, Body body) {
#pragma omp parallel for schedule(static) if (job.rows > 1 && (LONGLONG)job.rows * job.width >= kTeamPixels)
  // Both row pointers are computed from i instead of being advanced, so iterations do not depend
  // on each other and can run in any order. Widening i first keeps the product out of 32 bits.
  for (INT i = 0; i < job.rows; ++i)
    body(job.dst + (ptrdiff_t)i * job.dstStride, job.src + (ptrdiff_t)i * job.srcStride, i);
}

// Float to N-byte pixels (N = 4: BGRA, N = 3: BGR) with one conversion per channel.
template <int N, class Convert>
void floatToBytes(const QvCopyRowsJob& job, Convert convert) {
  // Channels keep their order, float c to byte c. A source pixel is 16 bytes for either N, so with
  // N = 3 the fourth float is stepped over.
  eachRow(job, [&](BYTE* d, const BYTE* s, INT i) {
    for (INT x = 0; x < job.width; ++x, d += N, s += 16)
      for (int c = 0; c < N; ++c) d[c] = convert(loadF(s + 4 * c), i, x);
  });
}

// The 256 float values of the curve's table (the exact curve where the table is missing).
struct ByteLut {
  FLOAT v[256];
  // Filled before the rows start, so the team's threads only read it.
  explicit ByteLut(const QVGAMMACURVE* curve) {
    for (int i = 0; i < 256; ++i)
      v[i] = curve->floatTable ? curve->floatTable[i] : QvGammaCurve_Eval(curve, (FLOAT)i / 255.0f);
  }
};

// With four-byte pixels alpha goes through the same table as the colours.
template <int N>
void bytesToFloat(const QvCopyRowsJob& job, const FLOAT* lut) {
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) {
    for (INT x = 0; x < job.width; ++x, d += 16, s += N) {
      for (int c = 0; c < 3; ++c) storeF(d + 4 * c, lut[s[c]]);
      storeF(d + 12, N == 4 ? lut[s[3]] : 1.0f);
    }
  });
}

}  // namespace

// The masks repeat the matrix every four rows and columns: row 5, column 6 reads kDither[1][2],
// 14/4080. The row loops count from the job's first pixel, so the pattern is anchored there and
// not to the whole image.
FLOAT QvCopyDither(INT r, INT c) { return kDither[r & 3][c & 3]; }

const FLOAT* QvByteToFloatTable() {
  static const struct Table {
    FLOAT v[256];
    Table() {
      for (int i = 0; i < 256; ++i) v[i] = (FLOAT)i * 0.003921569f;
    }
  } table;
  return table.v;
}

void QvCopyRows_FloatToBgraByteTable(const QvCopyRowsJob& job) {
  floatToBytes<4>(job, [&](FLOAT v, INT, INT) { return QvGammaCurve_LookupByte(job.curve, v); });
}
void QvCopyRows_FloatToBgrByteTable(const QvCopyRowsJob& job) {
  floatToBytes<3>(job, [&](FLOAT v, INT, INT) { return QvGammaCurve_LookupByte(job.curve, v); });
}

void QvCopyRows_FloatToBgraTruncate(const QvCopyRowsJob& job) {
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) {
    // Declared inside the row body, so each thread converts through its own buffer.
    FLOAT row[64];
    for (INT x = 0; x < job.width; x += 16) {
      // The last block may be short: a width of 37 gives blocks of 16, 16 and 5 pixels, the last
      // passing 20 floats.
      const INT n = job.width - x < 16 ? job.width - x : 16;
      std::memcpy(row, s + (ptrdiff_t)x * 16, (size_t)n * 16);
      QvDibFloatRowToBytes(d + (ptrdiff_t)x * 4, row, n * 4);
    }
  });
}
void QvCopyRows_FloatToBgrTruncate(const QvCopyRowsJob& job) {
  // The added half step turns truncation into rounding: 100.7/255 gives 101, where plain
  // truncation gives 100.
  floatToBytes<3>(job, [](FLOAT v, INT, INT) { return clampedByte(v + 0.0019607844f); });
}

void QvCopyRows_FloatToBgraDitherLut(const QvCopyRowsJob& job) {
  floatToBytes<4>(job, [&](FLOAT v, INT r, INT c) {
    // The dither is added after the curve, so its size is measured in output byte steps. A sum
    // above 1 is limited to 255.
    return clampedByte(QvGammaCurve_LookupFloat(job.curve, v) + QvCopyDither(r, c));
  });
}
void QvCopyRows_FloatToBgrDitherLut(const QvCopyRowsJob& job) {
  floatToBytes<3>(job, [&](FLOAT v, INT r, INT c) {
    return clampedByte(QvGammaCurve_LookupFloat(job.curve, v) + QvCopyDither(r, c));
  });
}
void QvCopyRows_FloatToBgraDither(const QvCopyRowsJob& job) {
  floatToBytes<4>(job, [](FLOAT v, INT r, INT c) { return clampedByte(v + QvCopyDither(r, c)); });
}
void QvCopyRows_FloatToBgrDither(const QvCopyRowsJob& job) {
  floatToBytes<3>(job, [](FLOAT v, INT r, INT c) { return clampedByte(v + QvCopyDither(r, c)); });
}

void QvCopyRows_FloatToFloatLut(const QvCopyRowsJob& job) {
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) {
    for (INT k = 0; k < job.width * 4; ++k) storeF(d + 4 * k, QvGammaCurve_LookupFloat(job.curve, loadF(s + 4 * k)));
  });
}

void QvCopyRows_BgraToFloatLut(const QvCopyRowsJob& job) {
  // The table lives on this stack frame, which outlasts the loop because the team joins before
  // bytesToFloat returns.
  const ByteLut lut(job.curve);
  bytesToFloat<4>(job, lut.v);
}
void QvCopyRows_BgraToFloat(const QvCopyRowsJob& job) { bytesToFloat<4>(job, QvByteToFloatTable()); }
void QvCopyRows_BgrToFloatLut(const QvCopyRowsJob& job) {
  const ByteLut lut(job.curve);
  bytesToFloat<3>(job, lut.v);
}
void QvCopyRows_BgrToFloat(const QvCopyRowsJob& job) { bytesToFloat<3>(job, QvByteToFloatTable()); }

void QvCopyRows_BgrToBgra(const QvCopyRowsJob& job) {
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) {
    INT x = 0;
    // A width of 10 takes two groups of four here and leaves two pixels to the loop below.
    for (; x + 4 <= job.width; x += 4, d += 16, s += 12)
      for (int k = 0; k < 4; ++k) {
        d[4 * k] = s[3 * k];
        d[4 * k + 1] = s[3 * k + 1];
        d[4 * k + 2] = s[3 * k + 2];
        d[4 * k + 3] = 255;
      }
    for (; x < job.width; ++x, d += 4, s += 3) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  });
}

void QvCopyRows_Same(const QvCopyRowsJob& job, INT bytesPerPixel) {
  const size_t rowBytes = (size_t)job.width * (size_t)bytesPerPixel;
  // Only rows without padding go as one block. 101 pixels of 3 bytes make 303 bytes, so with
  // strides of 304 each row is moved alone and the destination's padding byte is kept. Negative
  // strides also go row by row.
  if (job.dstStride == job.srcStride && (LONGLONG)rowBytes == job.dstStride) {
    std::memmove(job.dst, job.src, rowBytes * (size_t)job.rows);
    return;
  }
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) { std::memmove(d, s, rowBytes); });
}
