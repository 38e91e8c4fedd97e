/*
 * Runs the pixel-combining operations, codes 0 to 19, on hand-set pixels and compares the results
 * exactly. A table row holds both operands, the parameters and the result; makeOp turns the
 * parameters into an operation record, load fills the working slots, and the one-pixel and
 * four-pixel tests send the same rows through both forms. In the one-pixel form slot 0 is the
 * destination and receives the result, and slot 1 is the source. Separate tests cover what the
 * rows cannot express: lookup tables, the key mask and the key-aware blend of four neighbours.
 */
#include "tests/dib/exchange_test_util.h"

namespace {

// One row serves both the one-pixel and the four-pixel test. Channels are given as words at either
// precision, so an 8-bit row has to stay within 0 to 255, because load narrows its operands to
// bytes.
struct OpCase {
  int code;
  int bits;     // working precision: 16 or 8
  int quality;  // 8-bit code 3 is the low-precision blend below quality 2
  // Index 3 is alpha. Code 1 weights the source by s[3]: at 16 bits, 1000 toward 60000 with alpha
  // 32768 gives 1000 + 59000 / 2 = 30500.
  WORD d[4], s[4];
  WORD key[3];
  // The meaning depends on the code. For the keyed copy, code 4, the tolerance is the distance
  // from the key that still counts as near, so -1 rejects even an exact match. For code 17, level
  // and tolerance are the two ends of a ramp: 30000 between 10000 and 50000 gives 20000 x 65535 /
  // 40000 = 32767.
  int tolerance, factor, level;
  // Compared without any slack, so the rounding direction is part of what is tested. Code 3 at 16
  // bits rounds down, and 500 blended halfway to 499 gives 499; the precise 8-bit blend truncates
  // toward zero, and 255 blended halfway to 0 gives 255 - 127 = 128.
  WORD expected[4];
  const char* note;
};

// Expected values computed from each operation's formula.
const OpCase kCases[] = {
    {0, 16, 0, {1, 2, 3, 4}, {100, 200, 300, 400}, {0, 0, 0}, 0, 0, 0, {100, 200, 300, 400}, "copy"},
    {1,
     16,
     0,
     {1000, 2000, 3000, 4000},
     {60000, 50000, 40000, 32768},
     {0, 0, 0},
     0,
     0,
     0,
     {30500, 26000, 21500, 18384},
     "source alpha"},
    {1,
     16,
     0,
     {65535, 0, 12345, 0},
     {0, 65535, 54321, 65535},
     {0, 0, 0},
     0,
     0,
     0,
     {0, 65534, 54320, 65534},
     "opaque source"},
    {2,
     16,
     0,
     {65535, 32768, 100, 65535},
     {10, 20, 30, 16384},
     {0, 0, 0},
     0,
     0,
     0,
     {49151, 24576, 75, 49151},
     "attenuate"},
    {2,
     16,
     0,
     {65535, 1, 0, 40000},
     {65535, 65535, 65535, 65535},
     {0, 0, 0},
     0,
     0,
     0,
     {1, 1, 0, 1},
     "full source alpha: (D + S) >> 16"},
    {3,
     16,
     0,
     {0, 65535, 1000, 500},
     {65535, 0, 3000, 499},
     {0, 0, 0},
     0,
     32768,
     0,
     {32767, 32767, 2000, 499},
     "half blend, floor"},
    {4, 16, 0, {1, 2, 3, 4}, {100, 200, 300, 7}, {100, 200, 300}, 0, 0, 0, {1, 2, 3, 4}, "key exact: keep"},
    {4, 16, 0, {1, 2, 3, 4}, {101, 200, 300, 7}, {100, 200, 300}, 0, 0, 0, {101, 200, 300, 7}, "off key by 1: copy"},
    {4, 16, 0, {1, 2, 3, 4}, {100, 200, 300, 7}, {100, 200, 300}, -1, 0, 0, {100, 200, 300, 7}, "tolerance -1: copy"},
    {5, 16, 0, {1, 2, 3, 4}, {105, 195, 300, 7}, {100, 200, 300}, 10, 16384, 0, {1, 2, 3, 4}, "near: keep"},
    {5,
     16,
     0,
     {1000, 2000, 3000, 4000},
     {5000, 6000, 7000, 8000},
     {100, 200, 300},
     10,
     16384,
     0,
     {2000, 3000, 4000, 5000},
     "far: blend"},
    {6,
     16,
     0,
     {65535, 40000, 1000, 777},
     {30000, 10000, 20000, 5},
     {30000, 10000, 20000},
     0,
     0,
     32768,
     {47768, 29155, 728, 777},
     "near: shade"},
    {6,
     16,
     0,
     {65535, 65535, 65535, 777},
     {65535, 65535, 65535, 5},
     {65535, 65535, 65535},
     0,
     0,
     40000,
     {65535, 65535, 65535, 777},
     "shade from full stays full"},
    {6,
     16,
     0,
     {1000, 2000, 3000, 4000},
     {5000, 6000, 7000, 8000},
     {0, 0, 0},
     0,
     16384,
     0,
     {2000, 3000, 4000, 5000},
     "far: blend"},
    {7,
     16,
     0,
     {1000, 2000, 3000, 9},
     {10000, 20000, 30000, 77},
     {0, 0, 0},
     0,
     0,
     16384,
     {7525, 15050, 22575, 9},
     "rescale"},
    {7,
     16,
     0,
     {60000, 60000, 60000, 1},
     {100, 100, 100, 2},
     {0, 0, 0},
     0,
     0,
     65535,
     {65534, 65534, 65534, 1},
     "brighter destination: limited"},
    // 60000 x 60001 / 1 is past the range of a 32-bit integer: limited all the same.
    {7,
     16,
     0,
     {60000, 60000, 60000, 1},
     {0, 0, 0, 2},
     {65535, 65535, 65535},
     0,
     0,
     65535,
     {65534, 65534, 65534, 1},
     "black source: limited"},
    {7, 16, 0, {1, 2, 3, 4}, {10, 20, 30, 40}, {10, 20, 30}, 0, 0, 16384, {1, 2, 3, 4}, "near: keep"},
    {8, 16, 0, {100, 60000, 5, 7}, {60000, 100, 5, 9}, {0, 0, 0}, 0, 0, 0, {59900, 59900, 0, 2}, "difference"},
    {9, 16, 0, {1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0}, 0, 0, 0, {5, 6, 7, 8}, "copy"},
    {10, 16, 0, {1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0}, 0, 0, 0, {5, 6, 7, 8}, "copy"},
    {11,
     16,
     0,
     {1, 2, 3, 4},
     {10000, 20000, 30000, 50000},
     {60000, 0, 30000},
     0,
     49152,
     0,
     {47500, 5000, 30000, 4},
     "fade source toward key"},
    {12,
     16,
     0,
     {1000, 65535, 0, 30000},
     {0, 65535, 1000, 5000},
     {0, 0, 0},
     0,
     32768,
     0,
     {33267, 32767, 32267, 45267},
     "toward inverse"},
    {13,
     16,
     0,
     {0, 65535, 100, 1000},
     {10, 20, 31, 9000},
     {0, 0, 0},
     0,
     32768,
     0,
     {10, 32777, 60, 5000},
     "toward gray"},
    {14,
     16,
     0,
     {1000, 60000, 30000, 5},
     {500, 65000, 100, 32768},
     {2000, 100, 20000},
     0,
     0,
     0,
     {0, 65535, 5100, 5},
     "keyed add"},
    {14, 16, 0, {0, 65535, 0, 5}, {0, 65535, 0, 0}, {60000, 0, 0}, 0, 0, 0, {0, 65535, 0, 5}, "keyed add clamps"},
    {15, 16, 0, {100, 200, 300, 4}, {9, 9, 9, 9}, {100, 200, 300}, 0, 0, 0, {0, 0, 0, 4}, "D on the key"},
    {15,
     16,
     0,
     {65535, 65535, 65535, 4},
     {9, 9, 9, 9},
     {0, 0, 0},
     0,
     0,
     0,
     {65535, 65535, 65535, 4},
     "white against black"},
    {15, 16, 0, {3000, 4000, 0, 4}, {9, 9, 9, 9}, {0, 0, 0}, 0, 0, 0, {2886, 2886, 2886, 4}, "distance 5000"},
    {16, 16, 0, {1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0}, 0, 0, 0, {1, 2, 3, 4}, "none"},
    {17, 16, 0, {9000, 9000, 9000, 4}, {9, 9, 9, 9}, {0, 0, 0}, 50000, 0, 10000, {0, 0, 0, 4}, "below level"},
    {17,
     16,
     0,
     {30000, 30000, 30000, 4},
     {9, 9, 9, 9},
     {0, 0, 0},
     50000,
     0,
     10000,
     {32767, 32767, 32767, 4},
     "mid ramp"},
    {17,
     16,
     0,
     {50000, 50000, 50000, 4},
     {9, 9, 9, 9},
     {0, 0, 0},
     50000,
     0,
     10000,
     {65535, 65535, 65535, 4},
     "ramp end"},
    {17,
     16,
     0,
     {55000, 55000, 55000, 4},
     {9, 9, 9, 9},
     {0, 0, 0},
     50000,
     0,
     10000,
     {65535, 65535, 65535, 4},
     "past the ramp: limited"},
    {17,
     16,
     0,
     {20000, 20000, 20000, 4},
     {9, 9, 9, 9},
     {0, 0, 0},
     20000,
     0,
     20000,
     {65535, 65535, 65535, 4},
     "no ramp: a step"},
    {17, 16, 0, {19999, 20000, 19999, 4}, {9, 9, 9, 9}, {0, 0, 0}, 20000, 0, 20000, {0, 0, 0, 4}, "below the step"},
    {18, 16, 0, {1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0}, 0, 0, 0, {1, 2, 3, 4}, "none"},
    {19, 16, 0, {65000, 1, 2, 3}, {60000, 65535, 0, 2}, {0, 0, 0}, 0, 32768, 0, {29464, 32768, 2, 4}, "wraps"},
    {0, 8, 0, {1, 2, 3, 4}, {100, 200, 255, 40}, {0, 0, 0}, 0, 0, 0, {100, 200, 255, 40}, "copy"},
    {1, 8, 0, {10, 20, 30, 40}, {250, 200, 150, 128}, {0, 0, 0}, 0, 0, 0, {130, 110, 90, 84}, "source alpha"},
    {2, 8, 0, {255, 128, 1, 200}, {10, 20, 30, 64}, {0, 0, 0}, 0, 0, 0, {191, 96, 0, 150}, "attenuate"},
    {3,
     8,
     2,
     {0, 255, 10, 200},
     {255, 0, 20, 100},
     {0, 0, 0},
     0,
     128,
     0,
     {127, 128, 15, 150},
     "precise half blend, toward zero"},
    {3, 8, 0, {0, 255, 10, 200}, {255, 255, 20, 100}, {0, 0, 0}, 0, 128, 0, {120, 225, 8, 132}, "low-precision blend"},
    {3,
     8,
     1,
     {255, 255, 255, 255},
     {255, 255, 255, 255},
     {0, 0, 0},
     0,
     255,
     0,
     {225, 225, 225, 225},
     "low-precision top is 225"},
    {4, 8, 0, {1, 2, 3, 4}, {10, 20, 30, 40}, {10, 20, 30}, 0, 0, 0, {1, 2, 3, 4}, "key: keep"},
    {4, 8, 0, {1, 2, 3, 4}, {10, 21, 30, 40}, {10, 20, 30}, 0, 0, 0, {10, 21, 30, 40}, "off key: copy"},
    {5, 8, 2, {100, 100, 100, 100}, {200, 0, 50, 250}, {0, 0, 0}, 0, 64, 0, {125, 75, 88, 137}, "far: blend"},
    {6, 8, 2, {255, 128, 3, 9}, {100, 50, 80, 1}, {100, 50, 80}, 0, 0, 128, {178, 89, 2, 9}, "near: shade"},
    {7, 8, 2, {10, 20, 30, 9}, {100, 200, 250, 77}, {0, 0, 0}, 0, 0, 128, {51, 101, 127, 9}, "rescale"},
    {8, 8, 0, {0, 255, 7, 9}, {255, 0, 9, 7}, {0, 0, 0}, 0, 0, 0, {255, 255, 2, 2}, "difference"},
    {11, 8, 2, {1, 2, 3, 4}, {100, 200, 50, 60}, {255, 0, 100}, 0, 192, 0, {216, 50, 87, 4}, "fade source toward key"},
    {12, 8, 2, {10, 255, 0, 100}, {0, 255, 10, 50}, {0, 0, 0}, 0, 128, 0, {132, 128, 122, 152}, "toward inverse"},
    {13, 8, 2, {0, 255, 100, 10}, {10, 20, 31, 90}, {0, 0, 0}, 0, 128, 0, {10, 138, 60, 50}, "toward gray"},
    {14, 8, 2, {10, 250, 100, 5}, {5, 250, 1, 128}, {20, 1, 200}, 0, 0, 0, {0, 255, 0, 5}, "keyed add"},
    {15, 8, 2, {255, 255, 255, 4}, {9, 9, 9, 9}, {0, 0, 0}, 0, 0, 0, {255, 255, 255, 4}, "white against black"},
    {15, 8, 2, {30, 40, 0, 4}, {9, 9, 9, 9}, {0, 0, 0}, 0, 0, 0, {28, 28, 28, 4}, "distance 50"},
    {17, 8, 2, {100, 100, 100, 4}, {9, 9, 9, 9}, {0, 0, 0}, 200, 0, 50, {85, 85, 85, 4}, "mid ramp"},
    {19, 8, 2, {200, 0, 255, 1}, {100, 255, 1, 255}, {0, 0, 0}, 0, 255, 0, {43, 254, 255, 255}, "wraps"},
};

// Fills the fields of both precisions from the same row, and the casts cut off what does not fit:
// a factor of 32768 leaves 0 in factor8. The 16-bit rows still expect the full factor, so an
// operation has to read the fields of its own working precision.
QVXCHGOP makeOp(const OpCase& c) {
  QVXCHGOP op;
  std::memset(&op, 0, sizeof op);
  op.opCode = c.code;
  for (int i = 0; i < 3; ++i) {
    op.key16[i] = c.key[i];
    op.key8[i] = (BYTE)c.key[i];
  }
  op.tolerance16 = c.tolerance;
  op.tolerance8 = (SHORT)c.tolerance;
  op.factor16 = (WORD)c.factor;
  op.factor8 = (BYTE)c.factor;
  op.level16 = (WORD)c.level;
  op.level8 = (BYTE)c.level;
  return op;
}

// 8-bit operations come with a 32-bit pair, 16-bit ones with the 64-bit pair.
QVPIXELTYPE pairFor(int bits) { return bits == 8 ? 28 : 31; }

// Writes only the four channels of the chosen width; at 8 bits the rest of the slot keeps what it
// held. The width has to match the precision the exchange was opened at, or the operation would
// read the channels in the wrong layout.
void load(QVXCHG& x, int slot, const WORD* v, int bits) {
  for (int c = 0; c < 4; ++c) {
    if (bits == 8)
      x.work[slot].p8[c] = (BYTE)v[c];
    else
      x.work[slot].p16[c] = v[c];
  }
}

::testing::AssertionResult holds(const QVXCHG& x, int slot, const WORD* v, int bits) {
  return bits == 8 ? Work8Is(x, slot, v[0], v[1], v[2], v[3]) : Work16Is(x, slot, v[0], v[1], v[2], v[3]);
}

}  // namespace

TEST(CombineOps, OnePixelForms) {
  for (const OpCase& c : kCases) {
    // Many rows share a code and precision, so a failure needs the note to tell them apart.
    SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.bits << " bits: " << c.note);
    const QVXCHGOP op = makeOp(c);
    // Quality changes the result of code 3 at 8 bits: 0 blended toward 255 by 128 gives 127 at
    // quality 2 but 120 at quality 0.
    Xchg x(pairFor(c.bits), pairFor(c.bits), (DWORD)c.quality, &op);
    ASSERT_EQ(x.hr, S_OK);
    // The row, not the exchange, decides whether load and holds use bytes or words, so with
    // another working precision the comparison would mean nothing. A failure here ends the test,
    // including the rows still to come.
    ASSERT_EQ(x->precision, c.bits == 8 ? QVXCHG_PRECISION_8 : QVXCHG_PRECISION_16);
    load(x.x, 0, c.d, c.bits);
    load(x.x, 1, c.s, c.bits);
    x->pfnOp(&x.x);
    EXPECT_TRUE(holds(x.x, 0, c.expected, c.bits));
    EXPECT_TRUE(holds(x.x, 1, c.s, c.bits));  // the second operand is left alone
  }
}

// Four-pixel forms: codes 0 to 14 and 19 combine each pair as the one-pixel form
// does, with the second record's parameters; 15 to 18 leave every slot alone.
TEST(CombineOps, FourPixelForms) {
  for (const OpCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.bits << " bits: " << c.note);
    const QVXCHGOP op = makeOp(c);
    QVXCHGOP other = op;
    other.factor16 = other.factor16 ? 1 : 2;  // the first record's parameters must not be used
    other.factor8 = other.factor8 ? 1 : 2;
    // One flipped bit is enough where the tolerance is 0: key 100 becomes 101, and code 4 would
    // then copy the source where the row expects the destination to stay. The tolerance itself is
    // the same in both records.
    other.key16[0] ^= 1;
    other.key8[0] ^= 1;
    other.level16 ^= 0x100;
    other.level8 ^= 0x10;
    Xchg dst(pairFor(c.bits), pairFor(c.bits), (DWORD)c.quality, &other);
    Xchg src(pairFor(c.bits), pairFor(c.bits), (DWORD)c.quality, &op);
    // The same pair goes into all four slots, so one expected value serves them all and the slot
    // number in the message shows which one differs.
    for (int k = 0; k < 4; ++k) {
      load(dst.x, k, c.d, c.bits);
      load(src.x, k, c.s, c.bits);
    }
    // Slot k of the first record is combined with slot k of the second, and the result stays in
    // the first. Here the source comes from another record, not from slot 1 of the same one as in
    // pfnOp.
    dst->pfnOp4(&dst.x, &src.x);
    // For these codes the destination is expected back unchanged, even for 15 and 17, whose
    // one-pixel forms do rewrite the colours.
    const bool none = c.code >= 15 && c.code <= 18;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(holds(dst.x, k, none ? c.d : c.expected, c.bits)) << k;
  }
}

// Codes 15 and 17 pass their gray result through a table attached to the exchange, while alpha
// bypasses it. The tables invert or halve their index, so a result that skipped the lookup would
// not match.
TEST(CombineOps, LookupTablesOfDistanceAndRamp) {
  static WORD lut16[65536];
  static BYTE lut8[256];
  for (int i = 0; i < 65536; ++i) lut16[i] = (WORD)(65535 - i);
  for (int i = 0; i < 256; ++i) lut8[i] = (BYTE)(i / 2);
  QVXCHGOP op;
  std::memset(&op, 0, sizeof op);
  op.opCode = 15;
  {
    Xchg x(QVPIXELTYPE_RGBA64, QVPIXELTYPE_RGBA64, 0, &op);
    x->pLut16 = lut16;
    // The key is black, so the distance is 5000; divided by the square root of 3 it gives index
    // 2886.
    x.setWork16(0, 3000, 4000, 0, 7);
    x->pfnOp(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, 65535 - 2886, 65535 - 2886, 65535 - 2886, 7));
  }
  {
    Xchg x(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 2, &op);
    x->pLut8 = lut8;
    // The distance of 50 gives index 28, and lut8[28] is 14.
    x.setWork8(0, 30, 40, 0, 7);
    x->pfnOp(&x.x);
    EXPECT_TRUE(Work8Is(x.x, 0, 14, 14, 14, 7));
  }
  op.opCode = 17;
  op.level16 = 10000;
  op.tolerance16 = 50000;
  {
    Xchg x(QVPIXELTYPE_RGBA64, QVPIXELTYPE_RGBA64, 0, &op);
    x->pLut16 = lut16;
    // The ramp gives 20000 x 65535 / 40000 = 32767, which the table turns into 65535 - 32767 =
    // 32768.
    x.setWork16(0, 30000, 30000, 30000, 7);
    x->pfnOp(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, 32768, 32768, 32768, 7));
  }
}

// pfnOpAux compares the source in slot 1 with the key and overwrites slot 0 with a mask: zero when
// near, otherwise ones in the low half of the pixel only, 32 of 64 bits or 16 of 32.
TEST(CombineOps, KeyMask) {
  QVXCHGOP op;
  std::memset(&op, 0, sizeof op);
  op.opCode = 4;
  op.key16[0] = 100;
  op.key8[0] = 10;
  op.tolerance16 = 5;
  op.tolerance8 = 5;
  {
    Xchg x(QVPIXELTYPE_RGBA64, QVPIXELTYPE_RGBA64, 0, &op);
    x.setWork16(1, 104, 0, 0, 0);  // near
    // The nonzero filler proves that a near pixel has its zero mask written, not just left over.
    x.setWork16(0, 9, 9, 9, 9);
    x->pfnOpAux(&x.x);
    EXPECT_EQ(x->work[0].qw, 0u);
    x.setWork16(1, 106, 0, 0, 0);  // not near
    x->pfnOpAux(&x.x);
    EXPECT_EQ(x->work[0].qw, 0xFFFFFFFFu);
  }
  {
    Xchg x(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 0, &op);
    // A channel difference equal to the tolerance of 5 still counts as near; the 6 below does not.
    x.setWork8(1, 10, 5, 0, 0);
    x->pfnOpAux(&x.x);
    EXPECT_EQ(x->work[0].dw, 0u);
    x.setWork8(1, 10, 6, 0, 0);
    x->pfnOpAux(&x.x);
    EXPECT_EQ(x->work[0].dw, 0xFFFFu);
  }
}

// pfnOpAux4 reduces four neighbouring samples, slots 0 to 3, to one pixel in slot 0. Samples on
// the key are taken whole and not blended, so the key colour does not mix with its neighbours.
TEST(CombineOps, KeyAwareFourSampleBlend) {
  QVXCHGOP op;
  std::memset(&op, 0, sizeof op);
  op.opCode = 5;
  op.key16[0] = 65535;  // key: pure blue
  op.tolerance16 = 0;
  Xchg x(QVPIXELTYPE_RGBA64, QVPIXELTYPE_RGBA64, 0, &op);
  // Alpha differs in each slot and so identifies the sample that was taken: with slots 2 and 3
  // both on the key, 3000 shows that slot 2 won.
  auto fill = [&](WORD a, WORD b, WORD c, WORD d) {
    x.setWork16(0, a, 0, 0, 1000);
    x.setWork16(1, b, 0, 0, 2000);
    x.setWork16(2, c, 0, 0, 3000);
    x.setWork16(3, d, 0, 0, 4000);
  };
  fill(65535, 0, 0, 0);  // slot 0 on the key: unchanged
  x->pfnOpAux4(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 0, 65535, 0, 0, 1000));
  fill(100, 200, 65535, 65535);  // the first keyed neighbour (slot 2) is copied
  x->pfnOpAux4(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 0, 65535, 0, 0, 3000));
  // The fractions are in 1/16384, half a pixel across and a quarter down, and the four weights add
  // up to 16384. The colour sum is 3276800, which shifted right by 14 gives 200; alpha comes to
  // 2000.
  fill(100, 200, 300, 400);  // none keyed: the bilinear blend
  x->fracX = 8192;
  x->fracY = 4096;
  x->pfnOpAux4(&x.x);
  // w00 = 8192 x 12288 / 16384 = 6144, w10 = 6144, w01 = 2048, w11 = 2048
  EXPECT_TRUE(Work16Is(x.x, 0, (100 * 6144 + 200 * 6144 + 300 * 2048 + 400 * 2048) >> 14, 0, 0,
                       (1000 * 6144 + 2000 * 6144 + 3000 * 2048 + 4000 * 2048) >> 14));
}
