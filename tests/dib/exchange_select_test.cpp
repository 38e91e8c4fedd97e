/*
 * Checks how a record is filled from two pixel types, a flags word, an optional operation and two
 * gammas, mostly without moving pixels. The quality in the low flag bits and the type pair decide
 * the working precision, and that precision decides which readers, writers and operation functions
 * go into the slots. The tests cover refused input, completeness over every pair, the curves, the
 * stored flags and the operation slots. A few run an operation or reader to see which variant was
 * chosen, because the pointer alone would not tell.
 */
#include "tests/dib/exchange_test_util.h"

namespace {

// Looks at every byte, padding included, so the record must be cleared as one block and not field
// by field.
bool allZero(const QVXCHG& x) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&x);
  for (size_t i = 0; i < sizeof x; ++i)
    if (p[i]) return false;
  return true;
}

QVXCHGOP makeOp(int code) {
  QVXCHGOP op;
  // Clearing the block first also fixes its padding, which the byte comparison of the copied
  // operation relies on.
  std::memset(&op, 0, sizeof op);
  op.opCode = code;
  // Both factors mean one half, 128 for 8-bit and 32768 for 16-bit working pixels, so one
  // operation serves either precision.
  op.factor8 = 128;
  op.factor16 = 32768;
  return op;
}

}  // namespace

TEST(ExchangeSelect, TypesOutsideTheRange) {
  const struct {
    QVPIXELTYPE dst, src;
  } cases[] = {{QVPIXELTYPE_RGB32, 33},
               {QVPIXELTYPE_RGB32, QVPIXELTYPE_UYVY},
               {15, QVPIXELTYPE_RGB32},
               {0, QVPIXELTYPE_RGB32},
               {QVPIXELTYPE_RGB32, 0},
               {QVPIXELTYPE_UYVY, QVPIXELTYPE_UYVY},
               {33, 15}};
  for (const auto& c : cases) {
    QVXCHG x;
    // Starting from a non-zero fill proves that a refused call clears the record instead of
    // leaving it untouched.
    std::memset(&x, 0xAB, sizeof x);
    QVXCHGOP op = makeOp(3);
    EXPECT_EQ(QvXCHGGetFunctionPointers(c.dst, c.src, 3, &x, &op, 0, 0), E_INVALIDARG) << c.dst << " " << c.src;
    EXPECT_TRUE(allZero(x));
  }
  EXPECT_EQ(QvXCHGGetFunctionPointers(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 0, nullptr, nullptr, 0, 0), E_INVALIDARG);
}

// Every pair of types 16 to 32 at every quality, with and without an operation:
// a complete record.
TEST(ExchangeSelect, EveryPairIsComplete) {
  // Code 5 is one of the two codes that have auxiliary functions. With code 3 the check on
  // pfnOpAux4 below would fail.
  QVXCHGOP op = makeOp(5);
  for (QVPIXELTYPE dst = 16; dst <= 32; ++dst)
    for (QVPIXELTYPE src = 16; src <= 32; ++src)
      for (DWORD q = 0; q <= 4; ++q)
        for (const QVXCHGOP* o : {(const QVXCHGOP*)nullptr, (const QVXCHGOP*)&op}) {
          Xchg x(dst, src, q, o);
          ASSERT_EQ(x.hr, S_OK) << dst << " " << src << " " << q;
          ASSERT_EQ(x->srcType, src);
          ASSERT_EQ(x->dstType, dst);
          for (QVXCHGPROC p : {x->pfnRead, x->pfnWrite, x->pfnReadBilinear, x->pfnRead2x2, x->pfnRead4, x->pfnWrite4,
                               x->pfnReadLinear, x->pfnReadArea})
            ASSERT_NE(p, nullptr) << dst << " " << src << " " << q;
          ASSERT_EQ(x->pfnOp != nullptr, o != nullptr);
          ASSERT_EQ(x->pfnOpAux4 != nullptr, o != nullptr);
          // Types 24 and 27 to 29 have 8-bit functions, and both sides must be among them: 27 to
          // 28 works at 8 bits, 27 to 26 does not. Quality 4 rules 8 bits out for every pair.
          const bool eightBit = q < 4 && (dst == 24 || dst >= 27) && dst <= 29 && (src == 24 || src >= 27) && src <= 29;
          const bool floatPair = q < 4 && dst == 32 && src == 32 && !o;
          // Precision 0 is 8 bits, 1 is 16 bits and 2 is float; the 16-bit flag goes with 1 alone.
          ASSERT_EQ(x->precision, eightBit ? 0 : floatPair ? 2 : 1) << dst << " " << src << " " << q;
          ASSERT_EQ((x->flags & QVXCHG_FORCE16) != 0, !eightBit && !floatPair);
          // Without interpolation the interpolating slots hold the plain reader.
          if (q < 3) {
            ASSERT_EQ(x->pfnReadBilinear, x->pfnRead);
            ASSERT_EQ(x->pfnReadLinear, x->pfnRead);
            ASSERT_EQ(x->pfnReadArea, x->pfnRead);
          } else {
            ASSERT_NE(x->pfnReadBilinear, x->pfnRead);
            ASSERT_NE(x->pfnReadLinear, x->pfnRead);
            // Only source 27 at 8 bits has an area reader of its own. The others share the
            // bilinear one.
            ASSERT_EQ(x->pfnReadArea == x->pfnReadBilinear, !(src == 27 && eightBit));
          }
        }
}

TEST(ExchangeSelect, PrecisionAndTheWordMovers) {
  {
    Xchg x(QVPIXELTYPE_RGBA32, QVPIXELTYPE_RGB32, 0);
    EXPECT_EQ(x->precision, QVXCHG_PRECISION_8);
    EXPECT_EQ(x->pfnRead4, &QvXCHGRead4x32);
    EXPECT_EQ(x->pfnWrite4, &QvXCHGWrite4x32);
  }
  {
    Xchg x(QVPIXELTYPE_RGBA32, QVPIXELTYPE_RGB32, 4);
    EXPECT_EQ(x->precision, QVXCHG_PRECISION_16);
    // At 16 bits a stored byte has to be widened, so the functions that copy whole 32-bit pixels
    // cannot be used.
    EXPECT_NE(x->pfnRead4, &QvXCHGRead4x32);
    EXPECT_NE(x->pfnWrite4, &QvXCHGWrite4x32);
  }
  {
    Xchg x(QVPIXELTYPE_RGB24, QVPIXELTYPE_RGB32, 0);  // only the reader moves words
    EXPECT_EQ(x->pfnRead4, &QvXCHGRead4x32);
    EXPECT_NE(x->pfnWrite4, &QvXCHGWrite4x32);
  }
  {
    Xchg x(QVPIXELTYPE_RGB565, QVPIXELTYPE_RGB24, 0);  // 5-6-5 has no 8-bit functions
    EXPECT_EQ(x->precision, QVXCHG_PRECISION_16);
    EXPECT_EQ(x->flags, (DWORD)QVXCHG_FORCE16);
  }
}

// The ratio source gamma / destination gamma becomes a single curve, placed on the source if that
// is float, otherwise on a float destination. The other side keeps gamma 1.0, so the ratio is
// never applied twice. A gamma of 0 means the default, 2.2222, and limits apply before the
// division: 10.0 and 0.1 become 4.0 and 0.5, hence 0.5 / 4.0 = 0.125.
TEST(ExchangeSelect, GammaCurvesOnTheFloatSide) {
  const struct {
    QVPIXELTYPE dst, src;
    DWORD quality;
    double dstGamma, srcGamma;
    int precision;
    float srcCurve, dstCurve;
  } cases[] = {
      {QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 0, 1.0, 2.0, 2, 2.0f, 1.0f},
      {QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 3, 1.0, 2.0, 2, 2.0f, 1.0f},
      {QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 4, 1.0, 2.0, 1, 2.0f, 1.0f},
      {QVPIXELTYPE_GRAYFLOAT, QVPIXELTYPE_GRAYFLOAT, 0, 1.0, 2.0, 1, 2.0f, 1.0f},
      {QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_GRAYFLOAT, 0, 1.0, 2.0, 1, 2.0f, 1.0f},
      {QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGB24, 0, 1.0, 2.0, 1, 1.0f, 2.0f},
      {QVPIXELTYPE_RGB24, QVPIXELTYPE_RGBAFLOAT, 0, 1.0, 2.0, 1, 2.0f, 1.0f},
      {QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB24, 0, 1.0, 2.0, 0, 1.0f, 1.0f},             // no float side: no curve
      {QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 0, 0.0, 0.0, 2, 1.0f, 1.0f},     // two default gammas
      {QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 0, 10.0, 0.1, 2, 0.125f, 1.0f},  // limited to 4.0 and 0.5
      {QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGB24, 0, 0.0, 1.0, 1, 1.0f, (float)(1.0 / 2.2222222222222223)},
  };
  for (const auto& c : cases) {
    Xchg x(c.dst, c.src, c.quality, nullptr, c.dstGamma, c.srcGamma);
    ASSERT_EQ(x.hr, S_OK);
    EXPECT_EQ(x->precision, c.precision) << c.dst << " " << c.src;
    EXPECT_EQ(x->srcCurve.gamma, c.srcCurve) << c.dst << " " << c.src;
    EXPECT_EQ(x->dstCurve.gamma, c.dstCurve) << c.dst << " " << c.src;
    // Choosing the functions leaves these table pointers null; only the gamma is set.
    EXPECT_EQ(x->srcCurve.floatTable, nullptr);
    EXPECT_EQ(x->dstCurve.byteTable, nullptr);
  }
}

TEST(ExchangeSelect, RecordFlags) {
  const struct {
    QVPIXELTYPE pair;  // the same type on both sides
    // Qualities 1, 2, 3 and 4 are replaced by the bits 0x180, 0x1C0, 0x1E0 and 0x1F0. With 0 or 5
    // the word stays as given, bit 27 included, apart from 0x10, which marks 16-bit work and is
    // added for pairs without 8-bit functions.
    DWORD flags, expected;
  } cases[] = {
      {QVPIXELTYPE_RGB32, 0x8000003, 0x1E0},
      {QVPIXELTYPE_RGB32, 0x8000000, 0x8000000},
      {QVPIXELTYPE_RGB565, 0x8000003, 0x1F0},
      {QVPIXELTYPE_RGB565, 0x8000000, 0x8000010},
      {QVPIXELTYPE_RGB32, 0x0A0001, 0x0A0180},
      {QVPIXELTYPE_RGB32, 2, 0x1C0},
      {QVPIXELTYPE_RGB32, 4, 0x1F0},
      {QVPIXELTYPE_RGB32, 5, 5},
      {QVPIXELTYPE_RGB32, 0xFFFFFFF1, 0x07FFF1F0 | 0x180},  // bits 9-11 and 27-31 dropped
      {QVPIXELTYPE_RGB32, 0x1000003, 0x10001E0},
      {QVPIXELTYPE_RGB32, 0x20, 0x20},
  };
  for (const auto& c : cases) {
    Xchg x(c.pair, c.pair, c.flags);
    EXPECT_EQ(x->flags, c.expected) << std::hex << c.flags;
    // The edge width is bits 16 to 23 of the flags: 0x0A0001 gives 10, while bit 24 in 0x1000003
    // does not count.
    EXPECT_EQ(x->edgeWidth, (c.expected >> 16) & 0xFF);
  }
  Xchg w(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 0x0A0001);
  EXPECT_EQ(w->edgeWidth, 10u);
  EXPECT_EQ(w->pLut8, nullptr);
  EXPECT_EQ(w->pLut16, nullptr);
}

TEST(ExchangeSelect, OperationRows) {
  QVXCHGOP op = makeOp(3);
  // The 8-bit code 3 below quality 2 is the low-precision nibble blend: f = 128
  // takes D = 0, S = 255 to 120; from quality 2 on the exact blend gives 127.
  const struct {
    QVPIXELTYPE dst, src;
    DWORD quality;
    int precision;
    int expected;
  } cases[] = {{QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 1, 0, 120},
               {QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 0, 0, 120},
               {QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 2, 0, 127},
               {QVPIXELTYPE_RGB24, QVPIXELTYPE_PAL8, 3, 0, 127}};
  for (const auto& c : cases) {
    Xchg x(c.dst, c.src, c.quality, &op);
    ASSERT_EQ(x->precision, c.precision);
    // Working pixel 0 is the destination D and also receives the result; pixel 1 is the source S.
    x.setWork8(0, 0, 0, 0, 0);
    x.setWork8(1, 255, 255, 255, 255);
    x->pfnOp(&x.x);
    EXPECT_TRUE(Work8Is(x.x, 0, c.expected, c.expected, c.expected, c.expected)) << c.quality;
  }
  // 27 to 26 works at 16 bits: the 16-bit row.
  Xchg x(QVPIXELTYPE_RGB565, QVPIXELTYPE_RGB24, 1, &op);
  x.setWork16(0, 0, 0, 0, 0);
  x.setWork16(1, 65535, 65535, 65535, 65535);
  x->pfnOp(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 0, 32767, 32767, 32767, 32767));
  EXPECT_EQ(0, std::memcmp(&x->op, &op, sizeof op));  // the whole block is copied
}

TEST(ExchangeSelect, AuxiliaryFunctionsOnlyForTheKeyCodes) {
  for (int code = 0; code < QVXCHGOP_COUNT; ++code) {
    QVXCHGOP op = makeOp(code);
    Xchg x(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 2, &op);
    ASSERT_EQ(x.hr, S_OK);
    EXPECT_NE(x->pfnOp, nullptr);
    EXPECT_NE(x->pfnOp4, nullptr);
    EXPECT_EQ(x->pfnOpAux != nullptr, code == 4 || code == 5) << code;
    EXPECT_EQ(x->pfnOpAux4 != nullptr, code == 4 || code == 5) << code;
  }
  Xchg none(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 2);
  // Without an operation all four slots are null, so a caller has to test them before calling.
  EXPECT_EQ(none->pfnOp, nullptr);
  EXPECT_EQ(none->pfnOp4, nullptr);
  EXPECT_EQ(none->pfnOpAux, nullptr);
  EXPECT_EQ(none->pfnOpAux4, nullptr);
}

// An operation code outside the table is refused instead of indexing past it.
TEST(ExchangeSelect, OperationCodeOutsideTheTable) {
  // The negative codes matter as much as the large ones: a signed comparison with the upper limit
  // alone would let them through to the table.
  for (int code : {20, 21, -1, 0x7FFFFFFF, (int)0x80000000}) {
    QVXCHGOP op = makeOp(code);
    QVXCHG x;
    std::memset(&x, 0xAB, sizeof x);
    // Unlike a bad type, a bad code does not clear the record. The flags, types, precision, edge
    // width and operation stay readable, but the function pointers are null and the record cannot
    // be used to move pixels.
    EXPECT_EQ(QvXCHGGetFunctionPointers(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB24, 0x050002, &x, &op, 0, 0), E_NOTIMPL)
        << code;
    // Quality 2 became 0x1C0, and the edge width of 5 stayed in bits 16 to 23.
    EXPECT_EQ(x.flags, 0x0501C0u);
    EXPECT_EQ(x.srcType, 27u);
    EXPECT_EQ(x.dstType, 28u);
    EXPECT_EQ(x.precision, QVXCHG_PRECISION_8);
    EXPECT_EQ(x.edgeWidth, 5u);
    EXPECT_EQ(x.op.opCode, code);
    for (QVXCHGPROC p : {x.pfnRead, x.pfnWrite, x.pfnRead4, x.pfnWrite4, x.pfnOp, x.pfnOpAux, x.pfnOpAux4})
      EXPECT_EQ(p, nullptr);
    EXPECT_EQ(x.pfnOp4, nullptr);
    EXPECT_EQ(x.srcCurve.floatTable, nullptr);
  }
}

// There are no operations on float working pixels: a float pair with an operation
// works at 16 bits, and the ratio curve is still applied exactly once.
TEST(ExchangeSelect, FloatPairWithAnOperationWorksAt16Bits) {
  QVXCHGOP op = makeOp(3);
  Xchg x(QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 0, &op, 1.0, 1.0);
  EXPECT_EQ(x->precision, QVXCHG_PRECISION_16);
  EXPECT_TRUE(x->flags & QVXCHG_FORCE16);
  float px[4] = {0.25f, 0.5f, 0.75f, 1.0f}, out[4] = {};
  x->pSrc = reinterpret_cast<BYTE*>(px);
  x->pfnRead(&x.x);
  // Each value is v x 65535 + 0.5, truncated: 0.75 gives 49151.75 and so 49151.
  EXPECT_TRUE(Work16Is(x.x, 0, 16384, 32768, 49151, 65535));
  x->pDst = reinterpret_cast<BYTE*>(out);
  x->pfnWrite(&x.x);
  // The trip through 16 bits shows in the result: 0.5 comes back as 32768 / 65535, about 0.500008.
  EXPECT_EQ(out[1], 32768 * 1.5259022e-5f);
}
