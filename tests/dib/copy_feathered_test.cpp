// The feathered whole-pixel copy, reached through QvDibCopy with edge bits.
#include "dib/dib_copy.h"
#include "dib/dib_flags.h"
#include "tests/dib/dib_test_image.h"
#include "tests/dib/exchange_test_util.h"

namespace {

DWORD featherFlags(DWORD edges, DWORD width, DWORD quality) { return edges | (width << 16) | quality; }

void fillBytes(TestDib& d, BYTE v) {
  for (LONG y = 0; y < d.height; ++y)
    for (LONG x = 0; x < d.width; ++x) std::memset(d.at(x, y), v, d.header()->biBitCount / 8);
}

// The constant blend of strength k of width w: the new value n keeps
// (k x (65535 / (w + 1))) / 65536 of the old value o.
int blend8(int n, int o, int k, int w) {
  const int f = k * (65535 / (w + 1)) / 256;
  return n + (o - n) * f / 256;
}
int blend16(int n, int o, int k, int w) {
  const long long f = (k * (65535 / (w + 1))) & 0xFFFF;
  long long d = (long long)(o - n) * f;
  return n + (int)(d >> 16);  // floor division
}

}  // namespace

// Feathering of width 4 on the left edge: columns 0 to 3 get strengths 4 to 1, the
// rest is copied plainly; at 8-bit, 16-bit and float working pixels.
TEST(CopyFeathered, LeftEdgeStrengths) {
  for (DWORD quality : {3u, 4u}) {
    TestDib src(QVPIXELTYPE_RGB32, 7, 2), dst(QVPIXELTYPE_RGB32, 7, 2);
    fillBytes(src, 200);
    fillBytes(dst, 0);
    ASSERT_EQ(QvDibCopy(dst.header(), dst.bits, nullptr, dst.stride, src.header(), src.bits, nullptr, src.stride,
                        featherFlags(QVDIB_EDGELEFT, 4, quality), 0, 0),
              S_OK);
    for (LONG y = 0; y < 2; ++y)
      for (LONG x = 0; x < 7; ++x) {
        const int k = x < 4 ? 4 - x : 0;
        const int want = k == 0 ? 200 : quality == 3 ? blend8(200, 0, k, 4) : blend16(200 * 257, 0, k, 4) >> 8;
        EXPECT_EQ(dst.at(x, y)[0], want) << "q" << quality << " at " << x << "," << y;
        EXPECT_EQ(dst.at(x, y)[3], want) << "q" << quality << " at " << x << "," << y;
      }
  }
  // Float pixels move by the same fractions in single precision.
  TestDib src(QVPIXELTYPE_RGBAFLOAT, 6, 1), dst(QVPIXELTYPE_RGBAFLOAT, 6, 1);
  for (LONG x = 0; x < 6; ++x) {
    const FLOAT s[4] = {0.8f, 0.5f, -0.25f, 1.0f}, d[4] = {0.1f, 0.2f, 0.3f, 0.0f};
    std::memcpy(src.at(x, 0), s, 16);
    std::memcpy(dst.at(x, 0), d, 16);
  }
  TestDib before = dst;
  ASSERT_EQ(QvDibCopy(dst.header(), dst.bits, nullptr, dst.stride, src.header(), src.bits, nullptr, src.stride,
                      featherFlags(QVDIB_EDGELEFT, 4, 3), 0, 0),
            S_OK);
  for (LONG x = 0; x < 6; ++x)
    for (int c = 0; c < 4; ++c) {
      const int k = x < 4 ? 4 - x : 0;
      const FLOAT n = src.atF(x, 0)[c], o = before.atF(x, 0)[c];
      const FLOAT t = (FLOAT)((k * 13107) & 0xFFFF) / 65536.0f;
      const FLOAT want = k ? n + (o - n) * t : n;
      EXPECT_EQ(floatBits(dst.atF(x, 0)[c]), floatBits(want)) << x << " channel " << c;
    }
}

// Each edge bit feathers its own side of the picture (top is the top of the picture,
// the last rows in memory); where two edges meet the stronger wins.
TEST(CopyFeathered, EdgesAndCorners) {
  const struct {
    DWORD edges;
    int strength[5][6];  // by row from the top and column
  } cases[] = {
      {QVDIB_EDGETOP, {{2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1}}},
      {QVDIB_EDGEBOTTOM, {{0}, {0}, {0}, {1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}}},
      {QVDIB_EDGERIGHT,
       {{0, 0, 0, 0, 1, 2}, {0, 0, 0, 0, 1, 2}, {0, 0, 0, 0, 1, 2}, {0, 0, 0, 0, 1, 2}, {0, 0, 0, 0, 1, 2}}},
      {QVDIB_EDGEMASK,
       {{2, 2, 2, 2, 2, 2}, {2, 1, 1, 1, 1, 2}, {2, 1, 0, 0, 1, 2}, {2, 1, 1, 1, 1, 2}, {2, 2, 2, 2, 2, 2}}},
  };
  for (const auto& c : cases)
    for (int sign : {1, -1}) {
      TestDib src(QVPIXELTYPE_RGB24, 6, 5, sign, 1), dst(QVPIXELTYPE_RGB24, 6, 5, -sign, 3);
      fillBytes(src, 200);
      fillBytes(dst, 10);
      ASSERT_EQ(QvDibCopy(dst.header(), dst.bits, nullptr, dst.stride, src.header(), src.bits, nullptr, src.stride,
                          featherFlags(c.edges, 2, 3), 0, 0),
                S_OK);
      for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 6; ++x) {
          const int k = c.strength[y][x];
          EXPECT_EQ(dst.at(x, y)[1], k ? blend8(200, 10, k, 2) : 200)
              << std::hex << c.edges << std::dec << " at " << x << "," << y << " sign " << sign;
        }
    }
}

// A scaled copy counts the strengths in source pixels: the width becomes
// larger step x width / 16384 (1 here), so the destination columns that sample source
// column 0 are feathered.
TEST(CopyFeathered, ScaledCopy) {
  TestDib src(QVPIXELTYPE_RGB24, 3, 1), dst(QVPIXELTYPE_RGB24, 5, 1);
  const BYTE ramp[3] = {0, 100, 200};
  for (LONG x = 0; x < 3; ++x) std::memset(src.at(x, 0), ramp[x], 3);
  fillBytes(dst, 255);
  ASSERT_EQ(QvDibCopy(dst.header(), dst.bits, nullptr, dst.stride, src.header(), src.bits, nullptr, src.stride,
                      featherFlags(QVDIB_EDGELEFT, 2, 3), 0, 0),
            S_OK);
  const int want[5] = {blend8(0, 255, 1, 1), blend8(50, 255, 1, 1), 100, 150, 200};
  for (LONG x = 0; x < 5; ++x) EXPECT_EQ(dst.at(x, 0)[0], want[x]) << x;
}
