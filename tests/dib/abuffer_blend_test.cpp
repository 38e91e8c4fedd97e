// The A-buffer's span writers and blend modes, 8-bit and float, and how a row's
// crossings add up in a pixel.
#include <random>

#include "dib/abuffer_blend_weighted.h"
#include "dib/abuffer_internal.h"
#include "tests/dib/abuffer_test_util.h"
#include "tests/dib/exchange_test_util.h"

namespace {

// One destination pixel written by ABufferDrawSpan32 through records for 32-bit
// pixels at 8-bit precision.
std::array<int, 4> span32(INT mode, const BYTE* d, const BYTE* s, INT w, INT fixedOpacity,
                          const tA_BUFFER_BLENDTABLE* custom = nullptr) {
  Xchg tx(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 0x23), gx(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 0x23);
  BYTE px[8];
  std::memcpy(px, d, 4);
  tx->pDst = px;
  const tA_BUFFER_BLEND blend = {mode, custom};
  ABufferDrawSpan32(&blend, fixedOpacity, &tx.x, &gx.x, w, s[2], s[1], s[0], s[3]);
  EXPECT_EQ(tx->pDst, px + 4);
  return {px[0], px[1], px[2], px[3]};
}

std::array<float, 4> span128(INT mode, const FLOAT* d, const FLOAT* s, INT w, FLOAT opacity,
                             const tA_BUFFER_BLENDTABLE* custom = nullptr) {
  Xchg tx(QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 0x23), gx(QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 0x23);
  EXPECT_EQ(tx->precision, QVXCHG_PRECISION_FLOAT);
  FLOAT px[4];
  std::memcpy(px, d, 16);
  tx->pDst = reinterpret_cast<BYTE*>(px);
  const tA_BUFFER_BLEND blend = {mode, custom};
  ABufferDrawSpan128(&blend, opacity, &tx.x, &gx.x, w, s[2], s[1], s[0], s[3]);
  EXPECT_EQ(tx->pDst, reinterpret_cast<BYTE*>(px) + 16);
  return {px[0], px[1], px[2], px[3]};
}

int g_strength8;
float g_strengthF;
void customBlend8(BYTE* d, const BYTE* s, INT strength) {
  g_strength8 = strength;
  for (int c = 0; c < 4; ++c) d[c] = (BYTE)(255 - s[c]);
}
void customBlendF(FLOAT* d, const FLOAT* s, FLOAT strength) {
  g_strengthF = strength;
  for (int c = 0; c < 4; ++c) d[c] = s[c] + 2.0f;
}

}  // namespace

// Every mode of the 8-bit writer, full (opacity 1 at full coverage) and weighted
// (opacity 0.5 at full coverage; opacity 1 at weight 724, where g = f = 11584).
TEST(ABufferBlend, ModesAt8Bits) {
  const BYTE d[4] = {60, 220, 10, 200}, s[4] = {200, 100, 50, 128};
  const struct {
    INT mode, w, opacity;
    std::array<int, 4> want;
  } cases[] = {
      {0, 1024, 16384, {200, 100, 50, 128}},  {0, 1024, 8192, {200, 100, 50, 128}},
      {0, 724, 16384, {217, 164, 52, 186}},   {1, 1024, 16384, {255, 255, 60, 255}},
      {1, 1024, 8192, {160, 255, 35, 255}},   {1, 724, 16384, {201, 255, 45, 255}},
      {2, 1024, 16384, {0, 120, 0, 200}},     {2, 1024, 8192, {0, 170, 0, 200}},
      {2, 724, 16384, {0, 149, 0, 200}},      {3, 1024, 16384, {47, 86, 2, 100}},
      {3, 1024, 8192, {24, 43, 1, 50}},       {3, 724, 16384, {33, 60, 1, 71}},
      {4, 1024, 16384, {230, 210, 55, 228}},  {4, 1024, 8192, {109, 215, 32, 214}},
      {4, 724, 16384, {129, 213, 41, 219}},   {5, 1024, 16384, {156, 211, 54, 255}},
      {5, 1024, 8192, {107, 228, 57, 255}},   {5, 724, 16384, {127, 232, 56, 255}},
      {13, 1024, 16384, {129, 159, 29, 200}}, {13, 1024, 8192, {94, 189, 19, 200}},
      {13, 724, 16384, {108, 177, 23, 200}},  {6, 1024, 16384, {60, 220, 10, 200}},
      {12, 724, 16384, {60, 220, 10, 200}},   {99, 1024, 8192, {60, 220, 10, 200}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(span32(c.mode, d, s, c.w, c.opacity), c.want)
        << "mode " << c.mode << " w " << c.w << " opacity " << c.opacity;
  // Mode 5 with an opaque source and mode 13 with a source or destination alpha of 0
  // change nothing.
  const BYTE opaque[4] = {200, 100, 50, 255}, clear[4] = {200, 100, 50, 0}, dClear[4] = {60, 220, 10, 0};
  EXPECT_EQ(span32(5, d, opaque, 1024, 16384), (std::array<int, 4>{60, 220, 10, 200}));
  EXPECT_EQ(span32(13, d, clear, 1024, 16384), (std::array<int, 4>{60, 220, 10, 200}));
  EXPECT_EQ(span32(13, dClear, s, 724, 16384), (std::array<int, 4>{60, 220, 10, 0}));
  // The weighted over on its own: strength (g x 255 + 8192) / 16384.
  BYTE o[4] = {60, 220, 10, 200};
  ABufferOverWeighted32(o, s, 16384);
  EXPECT_EQ((std::array<int, 4>{o[0], o[1], o[2], o[3]}), (std::array<int, 4>{158, 210, 55, 228}));
}

TEST(ABufferBlend, ModesInFloat) {
  const FLOAT d[4] = {0.25f, 0.5f, 0.75f, 0.5f}, s[4] = {0.5f, 0.25f, 0.125f, 0.5f};
  const struct {
    INT mode, w;
    FLOAT opacity;
    std::array<float, 4> want;
  } cases[] = {
      {0, 1024, 1.0f, {0.5f, 0.25f, 0.125f, 0.5f}},
      {0, 1024, 0.5f, {0.5f, 0.25f, 0.125f, 0.5f}},
      {0, 724, 1.0f, {0.5732421875f, 0.396484375f, 0.3447265625f, 0.646484375f}},
      {1, 1024, 1.0f, {0.75f, 0.75f, 0.875f, 1.0f}},
      {1, 1024, 0.5f, {0.5f, 0.625f, 0.8125f, 0.75f}},
      {1, 724, 1.0f, {0.603515625f, 0.6767578125f, 0.83837890625f, 0.853515625f}},
      {2, 1024, 1.0f, {-0.25f, 0.25f, 0.625f, 0.5f}},
      {2, 1024, 0.5f, {0.0f, 0.375f, 0.6875f, 0.5f}},
      {2, 724, 1.0f, {-0.103515625f, 0.3232421875f, 0.66162109375f, 0.5f}},
      {3, 1024, 1.0f, {0.125f, 0.125f, 0.09375f, 0.25f}},
      {3, 1024, 0.5f, {0.0625f, 0.0625f, 0.046875f, 0.125f}},
      {3, 724, 1.0f, {0.08837890625f, 0.08837890625f, 0.0662841796875f, 0.1767578125f}},
      {4, 1024, 1.0f, {0.625f, 0.5f, 0.5f, 0.75f}},
      {4, 1024, 0.5f, {0.4375f, 0.5f, 0.625f, 0.625f}},
      {4, 724, 1.0f, {0.51513671875f, 0.5f, 0.5732421875f, 0.6767578125f}},
      {5, 1024, 1.0f, {0.625f, 0.5f, 0.5f, 1.0f}},
      {5, 1024, 0.5f, {0.6875f, 0.625f, 0.6875f, 0.75f}},
      {5, 724, 1.0f, {0.66162109375f, 0.5732421875f, 0.60986328125f, 0.853515625f}},
      {13, 1024, 1.0f, {0.375f, 0.375f, 0.4375f, 0.5f}},
      {13, 1024, 0.5f, {0.3125f, 0.4375f, 0.5f, 0.5f}},
      {13, 724, 1.0f, {0.33837890625f, 0.41162109375f, 0.5f, 0.5f}},
      {7, 1024, 1.0f, {0.25f, 0.5f, 0.75f, 0.5f}},
      {11, 724, 1.0f, {0.25f, 0.5f, 0.75f, 0.5f}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(span128(c.mode, d, s, c.w, c.opacity), c.want)
        << "mode " << c.mode << " w " << c.w << " opacity " << c.opacity;
  const FLOAT clear[4] = {0.5f, 0.25f, 0.125f, 0.0f};
  EXPECT_EQ(span128(13, d, clear, 1024, 1.0f), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.5f}));
}

// Mode -1 calls the table's first entry (8-bit) or fourth (float) with the strength
// of the column; without a table, or without the entry, the destination stays.
TEST(ABufferBlend, CustomBlend) {
  const tA_BUFFER_BLENDTABLE table = {customBlend8, nullptr, nullptr, customBlendF};
  const tA_BUFFER_BLENDTABLE empty = {nullptr, nullptr, nullptr, nullptr};
  const BYTE d[4] = {1, 2, 3, 4}, s[4] = {10, 20, 30, 40};
  EXPECT_EQ(span32(-1, d, s, 1024, 16384, &table), (std::array<int, 4>{245, 235, 225, 215}));
  EXPECT_EQ(g_strength8, 255);
  span32(-1, d, s, 724, 16384, &table);
  EXPECT_EQ(g_strength8, 180);  // g = 11584, x 255 / 16384
  EXPECT_EQ(span32(-1, d, s, 1024, 16384, nullptr), (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ(span32(-1, d, s, 1024, 16384, &empty), (std::array<int, 4>{1, 2, 3, 4}));
  const FLOAT df[4] = {0, 0, 0, 0}, sf[4] = {0.5f, 0.25f, 0, 1};
  EXPECT_EQ(span128(-1, df, sf, 1024, 1.0f, &table), (std::array<float, 4>{2.5f, 2.25f, 2, 3}));
  EXPECT_EQ(g_strengthF, 1.0f);
  span128(-1, df, sf, 512, 0.5f, &table);
  EXPECT_EQ(g_strengthF, 0.25f);
  EXPECT_EQ(span128(-1, df, sf, 1024, 1.0f, &empty), (std::array<float, 4>{0, 0, 0, 0}));
}

// A pixel half covered by one crossing: 512 sub-samples, weight trunc(sqrt(0.5) x
// 1024) = 724, so in mode 0 the result is D x 300 / 1024 + S with S the colour at
// half weight.
TEST(ABufferBlend, HalfCoverage) {
  AbufferFrame f(QVPIXELTYPE_RGB32, 8, 1, QVPIXELTYPE_RGB32, 1, 1);
  std::memset(f.textures[0].at(0, 0), 255, 4);
  for (LONG x = 0; x < 8; ++x) {
    const BYTE d[4] = {200, 100, 40, 255};
    std::memcpy(f.target.at(x, 0), d, 4);
  }
  ASSERT_TRUE(f.begin());
  QV3DPOLY p = polygon({{2.5f, 0, 0, 0}, {6, 0, 0, 0}, {6, 1, 0, 0}, {2.5f, 1, 0, 0}});
  f.ab->DrawPoly(&p, 1, 1);
  f.ab->EndFrame();
  const BYTE* px = f.target.at(2, 0);
  EXPECT_EQ((std::array<int, 4>{px[0], px[1], px[2], px[3]}), (std::array<int, 4>{185, 156, 138, 201}));
  EXPECT_EQ(*f.target.at(3, 0), 255);
  EXPECT_EQ(*f.target.at(6, 0), 200);

  AbufferFrame g(QVPIXELTYPE_RGBAFLOAT, 8, 1, QVPIXELTYPE_RGBAFLOAT, 1, 1);
  for (int k = 0; k < 4; ++k) g.textures[0].setF(0, 0, k, 1.0f);
  const FLOAT d[4] = {0.5f, 0.25f, 1.0f, 1.0f};
  for (int k = 0; k < 4; ++k) g.target.setF(2, 0, k, d[k]);
  ASSERT_TRUE(g.begin());
  QV3DPOLY q = polygon({{2.5f, 0, 0, 0}, {6, 0, 0, 0}, {6, 1, 0, 0}, {2.5f, 1, 0, 0}});
  g.ab->DrawPoly(&q, 1, 1);
  g.ab->EndFrame();
  EXPECT_EQ(g.target.getF(2, 0, 0), 0.646484375f);
  EXPECT_EQ(g.target.getF(2, 0, 1), 0.5732421875f);
  EXPECT_EQ(g.target.getF(2, 0, 2), 0.79296875f);
}

// Crossings meeting in a pixel: a later partial one adds only the sub-samples an
// earlier one left, and the sum comes to a byte once for the pixel; a whole-pixel
// crossing replaces what was accumulated; the 8-bit sums of a whole-pixel crossing
// and a partial one after it are limited to 255 instead of wrapping.
TEST(ABufferBlend, CrossingsInOnePixel) {
  AbufferFrame f(QVPIXELTYPE_RGB32, 12, 1, QVPIXELTYPE_RGB32, 1, 1, 2);
  const BYTE grey[4] = {200, 200, 200, 200}, white[4] = {255, 255, 255, 255};
  std::memcpy(f.textures[0].at(0, 0), grey, 4);
  std::memcpy(f.textures[1].at(0, 0), white, 4);
  ASSERT_TRUE(f.begin());
  // Two halves of pixel 1 from two polygons: 512 + 512 sub-samples, none twice.
  QV3DPOLY a = polygon({{0.5f, 0, 0, 0}, {1.5f, 0, 0, 0}, {1.5f, 1, 0, 0}, {0.5f, 1, 0, 0}}, 1);
  QV3DPOLY b = polygon({{1.25f, 0, 0, 0}, {2, 0, 0, 0}, {2, 1, 0, 0}, {1.25f, 1, 0, 0}}, 1);
  // Pixel 4: a partial crossing, then a whole one over it.
  QV3DPOLY c = polygon({{3.2f, 0, 0, 0}, {4.5f, 0, 0, 0}, {4.5f, 1, 0, 0}, {3.2f, 1, 0, 0}}, 1);
  QV3DPOLY d = polygon({{3.5f, 0, 0, 0}, {6, 0, 0, 0}, {6, 1, 0, 0}, {3.5f, 1, 0, 0}}, 0);
  // Pixel 8: a whole crossing, then a partial one.
  QV3DPOLY e = polygon({{7, 0, 0, 0}, {10, 0, 0, 0}, {10, 1, 0, 0}, {7, 1, 0, 0}}, 0);
  QV3DPOLY g = polygon({{8.5f, 0, 0, 0}, {11, 0, 0, 0}, {11, 1, 0, 0}, {8.5f, 1, 0, 0}}, 1);
  for (QV3DPOLY* p : {&a, &b, &c, &d, &e, &g}) f.ab->DrawPoly(p, 1, 1);
  f.ab->EndFrame();
  // 512 sub-samples from each (the second loses the 256 the first took): white at
  // full coverage, 255 x 1024 / 1024, not 127 + 127.
  EXPECT_EQ(*f.target.at(1, 0), 255);
  EXPECT_EQ(*f.target.at(4, 0), 200);
  EXPECT_EQ(*f.target.at(8, 0), 255);
}

// The partial-pixel blend of the row resolve, plain and in SSE2 lanes: the same bytes
// for every count (those above the weight table too) and destination and colour
// bytes from the ends of their range and at random; no coverage keeps the
// destination, full coverage gives the colour.
TEST(ABufferBlend, WeightedBlendFormsAgree) {
  std::unique_ptr<A_Buffer> ab(new A_Buffer);
  ab->BuildSubPixelMaskTable();
  std::mt19937 rng(16);
  const BYTE ends[][4] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {0, 255, 1, 254}, {128, 127, 64, 200}};
  for (INT n = 0; n <= ABUFFER_FULL_COVERAGE + 40; ++n) {
    for (int t = 0; t < 12; ++t) {
      BYTE d[4], c[4];
      for (int k = 0; k < 4; ++k) {
        d[k] = t < 4 ? ends[t][k] : (BYTE)rng();
        c[k] = t < 4 ? ends[3 - t][k] : (BYTE)rng();
      }
      tQVPIXEL32 colour;
      std::memcpy(&colour, c, 4);
      BYTE plain[4], wide[4];
      std::memcpy(plain, d, 4);
      std::memcpy(wide, d, 4);
      ABufferBlendWeighted(plain, colour, n, ab->m_coverageWeight);
      ABufferBlendWeightedWide(wide, colour, n, ab->m_coverageWeight);
      ASSERT_EQ(0, std::memcmp(plain, wide, 4)) << "n " << n << " case " << t;
      if (n == 0) {
        EXPECT_EQ(0, std::memcmp(wide, d, 4));
      }
      if (n == ABUFFER_FULL_COVERAGE) {
        EXPECT_EQ(0, std::memcmp(wide, c, 4));
      }
    }
  }
}
