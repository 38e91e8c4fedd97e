/*
 * Exercises QvDibFadeToColor, which moves the pixels under a rectangle toward one colour in place.
 * The tests build a small image, keep a copy where the old values matter, make one call and
 * compare pixels with results worked out by hand. The main table gives separate weights for 8-bit
 * and float images, because the two are rounded differently. The last tests cover alpha, colour
 * limits and input that must leave the image unchanged, with the result code each case returns.
 */
#include "dib/dib_fade.h"

#include <cmath>
#include <limits>

#include "dib/dib_flags.h"
#include "dib/dib_math.h"
#include "tests/dib/dib_test_image.h"
#include "tests/dib/exchange_test_util.h"

namespace {

// Alpha is 1, so an opaque pixel faded to this colour keeps alpha 255 whether or not alpha takes
// part.
const QVDIBPIXEL kBlack = {0.0f, 0.0f, 0.0f, 1.0f};

// Fills every pixel with (b, g, r, a) as bytes or floats v / 255.
void fillWith(TestDib& d, BYTE b, BYTE g, BYTE r, BYTE a) {
  for (LONG y = 0; y < d.height; ++y)
    for (LONG x = 0; x < d.width; ++x) {
      const BYTE v[4] = {b, g, r, a};
      // The float branch writes through atF, so the rows must start on float boundaries; images
      // with odd padding are filled with setF instead.
      if (d.header()->biBitCount == 128)
        for (int c = 0; c < 4; ++c) d.atF(x, y)[c] = v[c] / 255.0f;
      else
        std::memcpy(d.at(x, y), v, 4);
    }
}

}  // namespace

TEST(DibFade, FullAmountReachesTheColour) {
  for (BOOL keepAlpha : {FALSE, TRUE}) {
    TestDib d(QVPIXELTYPE_RGB32, 1, 1);
    const BYTE px[4] = {0, 100, 200, 255};
    std::memcpy(d.at(0, 0), px, 4);
    // At full amount the old value leaves no trace: 100 and 200 both reach exactly 0, with no
    // rounding remainder.
    ASSERT_EQ(QvDibFadeToColor(d.header(), d.bits, nullptr, d.stride, &kBlack, 1.0f, keepAlpha, 3), S_OK);
    const BYTE want[4] = {0, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(d.at(0, 0), want, 4));
  }
}

// The weight of every pixel from the coverage of its row and column: 8-bit types
// move by QvLerp255 with t in 1/255 steps, the float type by v + (c - v) x f.
TEST(DibFade, CoverageWeightsOfEveryPixel) {
  const struct {
    const char* what;
    LONG w, h;
    // Whole pixels, or 1/16384 pixel when flags has QVDIB_SUBPIXEL: 20480 is 1.25, so column 1 is
    // covered by 0.75, and 57344 is 3.5, so column 3 is covered by half.
    RECT rect;
    DWORD flags;
    // Expected to be limited to 0 to 1, with NaN counting as 0, as the last three cases show.
    FLOAT amount;
    // Fractions are cut, not rounded: 0.75 x 255 = 191.25 gives 191 and 0.5 x 255 = 127.5 gives
    // 127. Only the first h rows and w columns are read.
    int t[3][5];    // 8-bit weights by row and column
    // Kept apart from t because 191/255 is about 0.749, not 0.75, and the float results are
    // compared exactly.
    FLOAT f[3][5];  // float weights
  } cases[] = {
      {"x 1.25 to 3.5",
       5,
       1,
       {20480, 0, 57344, 16384},
       QVDIB_SUBPIXEL,
       1.0f,
       {{0, 191, 255, 127, 0}},
       {{0, 0.75f, 1, 0.5f, 0}}},
      {"x 1.25 to 1.75",
       5,
       1,
       {20480, 0, 28672, 16384},
       QVDIB_SUBPIXEL,
       1.0f,
       {{0, 127, 0, 0, 0}},
       {{0, 0.5f, 0, 0, 0}}},
      {"whole pixels 1 to 3", 5, 1, {1, 0, 3, 1}, 3, 1.0f, {{0, 255, 255, 0, 0}}, {{0, 1, 1, 0, 0}}},
      {"the same in 2.14",
       5,
       1,
       {16384, 0, 49152, 16384},
       QVDIB_SUBPIXEL | 3,
       1.0f,
       {{0, 255, 255, 0, 0}},
       {{0, 1, 1, 0, 0}}},
      {"rows 0.25 to 2.5",
       2,
       3,
       {0, 4096, 32768, 40960},
       QVDIB_SUBPIXEL,
       1.0f,
       {{191, 191}, {255, 255}, {127, 127}},
       {{0.75f, 0.75f}, {1, 1}, {0.5f, 0.5f}}},
      // Corners take the product of both coverages, each step truncated.
      {"corner, half amount",
       2,
       2,
       {4096, 4096, 24576, 24576},
       QVDIB_SUBPIXEL,
       0.5f,
       {{71, 47}, {47, 31}},
       {{0.28125f, 0.1875f}, {0.1875f, 0.125f}}},
      // The effect's soft bar column: amount 7373/16384, trunc(255 x amount) = 114.
      {"bar column",
       1,
       2,
       {0, 0, 1, 2},
       3,
       7373.0f / 16384.0f,
       {{114}, {114}},
       {{7373.0f / 16384.0f}, {7373.0f / 16384.0f}}},
      {"cut by the image", 3, 1, {-40000, -9, 40960, 99999}, QVDIB_SUBPIXEL, 1.0f, {{255, 255, 127}}, {{1, 1, 0.5f}}},
      {"amount above 1", 2, 1, {0, 0, 1, 1}, 0, 2.0f, {{255, 0}}, {{1, 0}}},
      {"amount below 0", 2, 1, {0, 0, 2, 1}, 0, -0.3f, {{0, 0}}, {{0, 0}}},
      {"amount NaN", 2, 1, {0, 0, 2, 1}, 0, std::numeric_limits<float>::quiet_NaN(), {{0, 0}}, {{0, 0}}},
  };
  const QVDIBPIXEL colour = {0.2f, 0.4f, 1.0f, 0.0f};
  // The same colour times 255, in the channel order blue, green, red, alpha.
  const INT colour8[4] = {51, 102, 255, 0};
  for (const auto& c : cases)
    for (QVPIXELTYPE type : {28u, 29u, 32u})
      for (int sign : {1, -1}) {
        TestDib d(type, c.w, c.h, sign, sign > 0 ? 4 : 3);  // rows off 4-byte boundaries too
        for (LONG y = 0; y < c.h; ++y)
          for (LONG x = 0; x < c.w; ++x) {
            // Values differ by column and by row, so a weight applied to the wrong pixel shows up.
            // Alpha starts at 255 and must move to 0 like the other channels.
            const BYTE v[4] = {(BYTE)(200 - 30 * x), (BYTE)(100 + 10 * y), 7, 255};
            if (type == QVPIXELTYPE_RGBAFLOAT)
              for (int k = 0; k < 4; ++k) d.setF(x, y, k, v[k] / 255.0f);
            else
              std::memcpy(d.at(x, y), v, 4);
          }
        // The fade overwrites its input, so expected values have to come from this copy.
        TestDib before = d;
        ASSERT_EQ(QvDibFadeToColor(d.header(), d.bits, &c.rect, d.stride, &colour, c.amount, FALSE, c.flags), S_OK);
        for (LONG y = 0; y < c.h; ++y)
          for (LONG x = 0; x < c.w; ++x)
            for (int k = 0; k < 4; ++k) {
              if (type == QVPIXELTYPE_RGBAFLOAT) {
                const FLOAT v = before.getF(x, y, k), cc = (&colour.blue)[k];
                const FLOAT want = v + (cc - v) * c.f[y][x];
                // Comparing bits allows no tolerance: an equivalent formula such as v x (1 - f) +
                // c x f can differ in the last bit and fail.
                EXPECT_EQ(floatBits(d.getF(x, y, k)), floatBits(want))
                    << c.what << " at " << x << "," << y << " channel " << k;
              } else {
                EXPECT_EQ(d.at(x, y)[k], QvLerp255(before.at(x, y)[k], colour8[k], c.t[y][x]))
                    << c.what << " type " << type << " at " << x << "," << y << " channel " << k;
              }
            }
        // Padding stays untouched.
        const size_t rowBytes = (size_t)(d.stride < 0 ? -d.stride : d.stride);
        // Bytes of a row that hold pixels, 20 for five 32-bit ones; what follows, up to the
        // absolute stride, is padding.
        const size_t packed = (size_t)c.w * d.header()->biBitCount / 8;
        for (LONG y = 0; y < c.h; ++y)
          EXPECT_EQ(0, std::memcmp(d.row(y) + packed, before.row(y) + packed, rowBytes - packed)) << c.what;
      }
}

TEST(DibFade, EffectBarColumnExample) {
  TestDib d(QVPIXELTYPE_RGB32, 2, 1);
  const BYTE px[8] = {200, 200, 200, 255, 100, 100, 100, 255};
  std::memcpy(d.at(0, 0), px, 8);
  // The weight is 114, leaving 141/255 of the old value: 200 gives 110.6, stored as 111, and 100
  // gives 55.3, stored as 55. So the blend rounds to nearest although the weight itself is cut.
  ASSERT_EQ(QvDibFadeToColor(d.header(), d.bits, nullptr, d.stride, &kBlack, 7373.0f / 16384.0f, FALSE, 3), S_OK);
  const BYTE want[8] = {111, 111, 111, 255, 55, 55, 55, 255};
  EXPECT_EQ(0, std::memcmp(d.at(0, 0), want, 8));
}

TEST(DibFade, KeepAlphaAndColourRange) {
  // keepAlpha leaves alpha alone; without it alpha moves as well.
  for (BOOL keep : {FALSE, TRUE})
    for (QVPIXELTYPE type : {28u, 32u}) {
      TestDib d(type, 1, 1);
      fillWith(d, 255, 255, 255, 255);
      const QVDIBPIXEL clear = {0, 0, 0, 0};
      // The colour has alpha 0 and the pixel alpha 1, so the alpha left afterwards shows which way
      // keepAlpha was taken.
      ASSERT_EQ(QvDibFadeToColor(d.header(), d.bits, nullptr, d.stride, &clear, 1.0f, keep, 0), S_OK);
      if (type == QVPIXELTYPE_RGBAFLOAT) {
        EXPECT_EQ(d.atF(0, 0)[3], keep ? 1.0f : 0.0f);
        EXPECT_EQ(d.atF(0, 0)[0], 0.0f);
      } else {
        EXPECT_EQ(d.at(0, 0)[3], keep ? 255 : 0);
        EXPECT_EQ(d.at(0, 0)[0], 0);
      }
    }
  // Colour channels outside 0 to 1 are limited for 8-bit images, never wrapped.
  TestDib d(QVPIXELTYPE_RGBA32, 1, 1);
  fillWith(d, 100, 100, 100, 100);
  // Limiting gives 255, 0, 255 and, for NaN, 0. Wrapping would turn 1.5 x 255 = 382 into 126.
  const QVDIBPIXEL wild = {1.5f, -0.5f, 3.0f, std::numeric_limits<float>::quiet_NaN()};
  ASSERT_EQ(QvDibFadeToColor(d.header(), d.bits, nullptr, d.stride, &wild, 1.0f, FALSE, 0), S_OK);
  const BYTE want[4] = {255, 0, 255, 0};
  EXPECT_EQ(0, std::memcmp(d.at(0, 0), want, 4));
}

TEST(DibFade, BadInput) {
  const RECT misses[] = {{5, 0, 9, 1},
                         {3, 0, 1, 1},
                         {0, 0, 0, 0},
                         {-2000000000, 0, -1999999999, 1},
                         {2000000000, -2000000000, 2147483647, 2147483647}};
  // With QVDIB_SUBPIXEL the first rectangle does touch pixel 0, but covers only 4/16384 by 1/16384
  // of it, so its 8-bit weight is cut to 0 and nothing changes.
  for (DWORD flags : {0u, QVDIB_SUBPIXEL})
    for (const RECT& r : misses) {
      TestDib d(QVPIXELTYPE_RGB32, 5, 1);
      d.pattern();
      const std::vector<BYTE> before = d.block;
      // A rectangle that selects nothing, even an inverted one, is a success and not an error.
      EXPECT_EQ(QvDibFadeToColor(d.header(), d.bits, &r, d.stride, &kBlack, 1.0f, FALSE, flags), S_OK);
      EXPECT_EQ(d.block, before);
    }
  // A whole-pixel rectangle far larger than any 2.14 range still fades exactly the image.
  {
    TestDib d(QVPIXELTYPE_RGB32, 2, 2);
    fillWith(d, 9, 9, 9, 9);
    // In 2.14 a 32-bit coordinate ends near 131072 pixels, so these values would overflow if
    // scaled by 16384 before being clipped to the image.
    const RECT huge = {-2000000000, -2000000000, 2000000000, 2000000000};
    EXPECT_EQ(QvDibFadeToColor(d.header(), d.bits, &huge, d.stride, &kBlack, 1.0f, FALSE, 0), S_OK);
    const BYTE want[4] = {0, 0, 0, 255};
    for (LONG y = 0; y < 2; ++y)
      for (LONG x = 0; x < 2; ++x) EXPECT_EQ(0, std::memcmp(d.at(x, y), want, 4));
  }
  for (QVPIXELTYPE type : {20u, 24u, 27u, 30u, 31u, 64u}) {
    TestDib d(type, 4, 2);
    d.pattern();
    const std::vector<BYTE> before = d.block;
    // Pixel types the fade does not handle are refused before any byte, padding included, is
    // written.
    EXPECT_EQ(QvDibFadeToColor(d.header(), d.bits, nullptr, d.stride, &kBlack, 1.0f, FALSE, 0), E_NOTIMPL) << type;
    EXPECT_EQ(d.block, before);
  }
  // A missing header gets the same answer as an unsupported type.
  EXPECT_EQ(QvDibFadeToColor(nullptr, nullptr, nullptr, 0, &kBlack, 1.0f, FALSE, 0), E_NOTIMPL);
  TestDib d(QVPIXELTYPE_RGB32, 1, 1);
  // A null colour has its own code, seen here with a header and type that are otherwise accepted.
  EXPECT_EQ(QvDibFadeToColor(d.header(), d.bits, nullptr, d.stride, nullptr, 1.0f, FALSE, 0), E_POINTER);
}
