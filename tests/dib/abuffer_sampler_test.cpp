// The A-buffer's texture samplers at their edges, on textures one texel wide or
// high, with a perspective divisor of 0, and through the 16-bit working pixel; and the
// coverage kernels held to one another.
#include <cmath>
#include <limits>
#include <random>

#include "dib/abuffer_internal.h"
#include "dib/abuffer_pixel_count.h"
#include "dib/bicubic_weights.h"
#include "kernel/cpu.h"
#include "tests/dib/abuffer_test_util.h"

namespace {

// A sampler called on its own: a crossing of texture 0 with footprint scales, at a
// 2.14 texture position (or u/w, v/w, 1/w).
struct Sampling {
  AbufferFrame frame;
  CScanlineIntersect crossing;
  tACTIVEREGIONLIST entry;
  Sampling(QVPIXELTYPE type, LONG w, LONG h, QVPIXELTYPE target = QVPIXELTYPE_RGB32) : frame(target, 4, 4, type, w, h) {
    frame.param.qualityFlags = 3;
    EXPECT_TRUE(frame.begin());
    std::memset(&entry, 0, sizeof entry);
    entry.pIntersect = &crossing;
    crossing.textureIndex = 0;
    crossing.scaleX = crossing.scaleY = QV_ONE14;
  }
  tQVPIXEL32 at(ABUFFERSAMPLE32PROC s, INT u, INT v) {
    entry.step.u.i = u;
    entry.step.v.i = v;
    tQVPIXEL32 out;
    s(&entry, &out, &frame.ab->m_param);
    return out;
  }
  tQVPIXEL128 atF(ABUFFERSAMPLE128PROC s, INT u, INT v) {
    entry.step.u.i = u;
    entry.step.v.i = v;
    tQVPIXEL128 out;
    s(&entry, &out, &frame.ab->m_param);
    return out;
  }
  std::array<int, 4> texel(LONG x, LONG y) {
    const BYTE* p = frame.textures[0].at(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
};

std::array<int, 4> bytes(const tQVPIXEL32& p) { return {p.blue, p.green, p.red, p.alpha}; }
std::array<float, 4> floats(const tQVPIXEL128& p) { return {p.blue, p.green, p.red, p.alpha}; }

const INT T = QV_ONE14;

}  // namespace

// Nearest repeats the edge texel beyond the texture. Bilinear before the first column
// (or row) repeats the edge texel; at or beyond the last one it reads the last two
// with fraction 0, so it gives the second-to-last texel; between two texels it weighs
// both, the last two included.
TEST(ABufferSampler, EdgesRepeat) {
  Sampling s(QVPIXELTYPE_RGB32, 4, 3);
  EXPECT_EQ(bytes(s.at(ABufferSampleNearest32, -5 * T, 1 * T + 100)), s.texel(0, 1));
  EXPECT_EQ(bytes(s.at(ABufferSampleNearest32, 10 * T, -1)), s.texel(3, 0));
  EXPECT_EQ(bytes(s.at(ABufferSampleNearest32, 2 * T + T - 1, 9 * T)), s.texel(2, 2));
  EXPECT_EQ(bytes(s.at(ABufferSampleBilinear32, 3 * T, 0)), s.texel(2, 0));
  EXPECT_EQ(bytes(s.at(ABufferSampleBilinear32, 3 * T + T / 2, T)), s.texel(2, 1));
  EXPECT_EQ(bytes(s.at(ABufferSampleBilinear32, 100 * T, 2 * T)), s.texel(2, 1));
  EXPECT_EQ(bytes(s.at(ABufferSampleBilinear32, T, 2 * T)), s.texel(1, 1));
  EXPECT_EQ(bytes(s.at(ABufferSampleBilinear32, -T, -T)), s.texel(0, 0));
  for (const int first : {1, 2}) {
    const std::array<int, 4> a = s.texel(first, 1), b = s.texel(first + 1, 1),
                             half = bytes(s.at(ABufferSampleBilinear32, first * T + T / 2, T));
    for (int c = 0; c < 4; ++c) EXPECT_EQ(half[c], (a[c] + b[c]) / 2) << "columns " << first << ", " << first + 1;
  }
  Sampling f(QVPIXELTYPE_RGBAFLOAT, 4, 3, QVPIXELTYPE_RGBAFLOAT);
  const std::array<float, 4> last = floats(f.atF(ABufferSampleBilinear128, 3 * T, 2 * T));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(last[c], f.frame.textures[0].getF(2, 1, c));
}

// The bilinear samples of the 32-bit types, read straight from the texture's rows, are
// those of the engine's reader placed on the block (the same reader under another
// address takes that way) and, in their colour channels, those of the same texels as
// QVPIXELTYPE_RGB24, anywhere: inside, on texel corners, on the edges and beyond them.
// A run of whole pixels samples what the sampler gives pixel by pixel with the walk
// moved on between.
TEST(ABufferSampler, BilinearOfThe32BitTypesReadsTheirRows) {
  Sampling s32(QVPIXELTYPE_RGB32, 7, 5), engine(QVPIXELTYPE_RGB32, 7, 5), s24(QVPIXELTYPE_RGB24, 7, 5);
  EXPECT_EQ(s32.frame.ab->m_param.textureXchg.pfnReadBilinear, QvXCHGReadBilinear32);
  engine.frame.ab->m_param.textureXchg.pfnReadBilinear = [](QVXCHG* r) { QvXCHGReadBilinear32(r); };
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 7; ++x) {
      ASSERT_EQ(0, std::memcmp(s32.frame.textures[0].at(x, y), engine.frame.textures[0].at(x, y), 4));
      std::memcpy(s24.frame.textures[0].at(x, y), s32.frame.textures[0].at(x, y), 3);
    }
  std::mt19937 rng(3);
  for (int i = 0; i < 4000; ++i) {
    const INT u = (INT)(rng() % (10 * T)) - 2 * T, v = (INT)(rng() % (8 * T)) - 2 * T;
    const INT cu = i % 3 ? u : u & ~QV_FRACTION14, cv = i % 5 ? v : v & ~QV_FRACTION14;
    const std::array<int, 4> direct = bytes(s32.at(ABufferSampleBilinear32, cu, cv));
    ASSERT_EQ(direct, bytes(engine.at(ABufferSampleBilinear32, cu, cv))) << cu << ", " << cv;
    const std::array<int, 4> rgb = bytes(s24.at(ABufferSampleBilinear32, cu, cv));
    for (int c = 0; c < 3; ++c) ASSERT_EQ(direct[c], rgb[c]) << cu << ", " << cv;
  }
  for (Sampling* s : {&s32, &engine}) {
    s->crossing.pfnSample32 = ABufferSampleBilinear32;
    SCANLINESTEP& w = s->entry.step;
    w.u.i = -T / 3;
    w.v.i = 4 * T + 77;
    w.dudx.i = 3000;
    w.dvdx.i = -1700;
    const SCANLINESTEP start = w;
    BYTE run[60 * 4];
    ABufferSampleRun32(&s->entry, run, 60, &s->frame.ab->m_param, QV3DRENDERSTATE_LINEAR);
    const INT endU = w.u.i, endV = w.v.i;
    w = start;
    for (int k = 0; k < 60; ++k) {
      tQVPIXEL32 px;
      ABufferSampleBilinear32(&s->entry, &px, &s->frame.ab->m_param);
      ASSERT_EQ(0, std::memcmp(run + 4 * k, &px, 4)) << "pixel " << k;
      ABufferStepWholePixel(&w, QV3DRENDERSTATE_LINEAR);
    }
    EXPECT_EQ(endU, w.u.i);
    EXPECT_EQ(endV, w.v.i);
  }
}

// The SSSE3 bilinear run gives the plain run's bytes: textures from 2 x 2 texels up,
// runs from anywhere (outside the texture too) in any direction, whole texel steps and
// steps that wrap around the texture's extent.
TEST(ABufferSampler, BilinearRunKernelsAgree) {
  if (!(QvGetCPUSupport(QVCPU_SSSE3) & QVCPU_SSSE3)) GTEST_SKIP() << "no SSSE3";
  std::mt19937 rng(8);
  auto pick = [&](INT lo, INT hi) { return (INT)(lo + (long long)(rng() % (uint32_t)(hi - lo + 1))); };
  for (const auto& size : {std::array<LONG, 2>{2, 2}, {7, 5}, {2, 9}, {33, 3}}) {
    Sampling s(QVPIXELTYPE_RGB32, size[0], size[1]);
    const tA_BUFFER_SURFACE& t = s.frame.ab->m_param.textureSurfaces[0];
    for (int i = 0; i < 500; ++i) {
      const INT u = i % 50 ? pick(-3 * T, (size[0] + 3) * T) : 0x7FFFFFFF - pick(0, 20 * T);
      const INT v = pick(-3 * T, (size[1] + 3) * T);
      const INT dudx = i % 50 == 0 ? T : (i % 9 == 0 ? T * pick(-2, 2) : pick(-T, T)),
                dvdx = i % 4 == 0 ? 0 : pick(-T / 2, T / 2);
      BYTE plain[40 * 4], simd[40 * 4];
      ABufferBilinearRun32(t, u, v, dudx, dvdx, 40, plain);
      ABufferBilinearRun32SSSE3(t, u, v, dudx, dvdx, 40, simd);
      ASSERT_EQ(0, std::memcmp(plain, simd, sizeof plain)) << u << ", " << v << " by " << dudx << ", " << dvdx;
    }
  }
}

// Bicubic without a footprint at a texel's centre (16384 k + 8192) takes phase 0:
// the texel itself.
TEST(ABufferSampler, BicubicAtATexelCentre) {
  Sampling s(QVPIXELTYPE_RGB32, 5, 4);
  s.crossing.scaleX = s.crossing.scaleY = 0;
  QvDibInitBiCubicTables();
  EXPECT_EQ(bytes(s.at(ABufferSampleBicubic32, 2 * T + 8192, T + 8192)), s.texel(2, 1));
  EXPECT_EQ(bytes(s.at(ABufferSampleBicubic32, 8192, 3 * T + 8192)), s.texel(0, 3));
  Sampling f(QVPIXELTYPE_RGBAFLOAT, 5, 4, QVPIXELTYPE_RGBAFLOAT);
  f.crossing.scaleX = f.crossing.scaleY = 0;
  const std::array<float, 4> c = floats(f.atF(ABufferSampleBicubic128, 4 * T + 8192, 2 * T + 8192));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(c[k], f.frame.textures[0].getF(4, 2, k));
}

// The box average of a uniform texture is its colour: over more than 255 texels
// (the column weights and the area shifted alike), and with the footprint cut by the
// texture's side (8-bit: over the smaller area; float: over the footprint's own area,
// also below one pixel). The 8-bit rounding term is half a texel's area: a footprint
// cut below half a texel comes out one above, and 255 is limited to a byte.
TEST(ABufferSampler, BoxOverUniformTextures) {
  for (const BYTE level : {77, 255}) {
    const BYTE colour[4] = {level, 150, 200, 255};
    for (LONG size : {40, 6}) {
      Sampling s(QVPIXELTYPE_RGB32, size, size);
      Sampling f(QVPIXELTYPE_RGBAFLOAT, size, size, QVPIXELTYPE_RGBAFLOAT);
      for (LONG y = 0; y < size; ++y)
        for (LONG x = 0; x < size; ++x) {
          std::memcpy(s.frame.textures[0].at(x, y), colour, 4);
          for (int c = 0; c < 4; ++c) f.frame.textures[0].setF(x, y, c, colour[c] / 255.0f);
        }
      const struct {
        INT footprint, u, v;
        int above;  // what the rounding term adds
      } cases[] = {
          {20 * T, 20 * T, 20 * T, 0}, {3 * T, T / 5, 5 * T, 0},   {(INT)(1.3 * T), T / 10, T / 10, 0},
          {(INT)(1.3 * T), 0, 0, 1},   {2 * T, 99 * T, -4 * T, 0},
      };
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (int)level << " size " << size << " footprint " << c.footprint << " at "
                                        << c.u << "," << c.v);
        s.crossing.scaleX = s.crossing.scaleY = f.crossing.scaleX = f.crossing.scaleY = c.footprint;
        std::array<int, 4> want;
        for (int k = 0; k < 4; ++k) want[k] = std::min(255, colour[k] + c.above);
        EXPECT_EQ(bytes(s.at(ABufferSampleBox32, c.u, c.v)), want);
        const std::array<float, 4> got = floats(f.atF(ABufferSampleBox128, c.u, c.v));
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], colour[k] / 255.0f, 1e-5f) << "channel " << k;
        // Box along one axis, bicubic along the other.
        s.crossing.scaleY = f.crossing.scaleY = T / 2;
        QvDibInitBiCubicTables();
        const std::array<int, 4> mixed8 = bytes(s.at(ABufferSampleBoxCubic32, c.u, c.v));
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(mixed8[k], colour[k], 1) << "channel " << k;
        const std::array<float, 4> mixed = floats(f.atF(ABufferSampleBoxCubic128, c.u, c.v));
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(mixed[k], colour[k] / 255.0f, 1e-5f) << "channel " << k;
      }
    }
  }
}

// Textures one texel wide or high are read within their bounds by every sampler; a
// float texture surrounded by NaN shows any read outside it, and the 8-bit texels lie
// in blocks of their own size.
TEST(ABufferSampler, TexturesOneTexelWideOrHigh) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& size : std::vector<std::array<LONG, 2>>{{1, 1}, {1, 3}, {3, 1}}) {
    const LONG w = size[0], h = size[1];
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Sampling f(QVPIXELTYPE_RGBAFLOAT, w, h, QVPIXELTYPE_RGBAFLOAT);
    // The texture's rows inside a block of NaN, one texel of it on every side.
    const LONG stride = (w + 2) * 16;
    std::vector<FLOAT> block((size_t)(w + 2) * (h + 2) * 4, nan);
    BYTE* bits = reinterpret_cast<BYTE*>(block.data()) + stride + 16;
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c)
          reinterpret_cast<FLOAT*>(bits + (h - 1 - y) * stride)[x * 4 + c] = 0.25f * (x + y + 1);
    f.frame.param.textureBits[0] = bits;
    f.frame.param.textureStrides[0] = stride;
    ASSERT_TRUE(f.frame.begin());
    for (INT u : {-T, 0, T / 2, T, 3 * T / 2, 2 * T, 7 * T})
      for (INT v : {-T, 0, T / 2, T, 3 * T / 2, 2 * T, 7 * T})
        for (ABUFFERSAMPLE128PROC s : {ABufferSampleNearest128, ABufferSampleBilinear128, ABufferSampleBox128,
                                       ABufferSampleBicubic128, ABufferSampleBoxCubic128}) {
          f.crossing.scaleX = s == ABufferSampleBicubic128 ? 0 : 2 * T;
          f.crossing.scaleY = s == ABufferSampleBoxCubic128 ? T / 2 : f.crossing.scaleX;
          const std::array<float, 4> got = floats(f.atF(s, u, v));
          for (float g : got) EXPECT_TRUE(std::isfinite(g)) << u << "," << v;
        }
    // Between two texels of the long side, bilinear weighs both.
    const std::array<float, 4> mid = floats(f.atF(ABufferSampleBilinear128, w > 1 ? T / 2 : 0, h > 1 ? T / 2 : 0));
    EXPECT_EQ(mid[0], w * h == 1 ? 0.25f : 0.375f);

    Sampling s(QVPIXELTYPE_RGB32, w, h);
    std::vector<BYTE> own((size_t)w * h * 4);
    for (size_t i = 0; i < own.size(); ++i) own[i] = (BYTE)(40 + 20 * i);
    s.frame.param.textureBits[0] = own.data();
    s.frame.param.textureStrides[0] = w * 4;
    ASSERT_TRUE(s.frame.begin());
    for (INT u : {-T, 0, T / 2, 3 * T / 2, 7 * T})
      for (INT v : {-T, 0, T / 2, 3 * T / 2, 7 * T}) {
        s.at(ABufferSampleBilinear32, u, v);
        s.at(ABufferSampleNearest32, u, v);
      }
    // Beyond the last column and row: the second-to-last texel of a long side, the
    // only one of a side one texel long (rows are stored bottom first).
    const LONG px = w > 1 ? w - 2 : 0, py = h > 1 ? h - 2 : 0;
    const size_t at = ((size_t)(h - 1 - py) * w + px) * 4;
    EXPECT_EQ(bytes(s.at(ABufferSampleBilinear32, 5 * T, 5 * T)),
              (std::array<int, 4>{own[at], own[at + 1], own[at + 2], own[at + 3]}));
  }
}

// Perspective-correct sampling divides by the interpolated 1/w: a row with w from 1
// to 3 samples the texture's middle texel at its own middle. A divisor of 0 (w of 0,
// or 1/w interpolated to 0) gives no number: the position is taken as 0.
TEST(ABufferSampler, Perspective) {
  AbufferFrame f(QVPIXELTYPE_RGB32, 8, 1, QVPIXELTYPE_RGB32, 8, 1);
  for (LONG x = 0; x < 8; ++x) std::memset(f.textures[0].at(x, 0), (int)(30 * x), 4);
  f.param.renderState = QV3DRENDERSTATE_PERSPECTIVE;
  f.param.qualityFlags = 3;
  ASSERT_TRUE(f.begin());
  QV3DPOLY p = polygon({{0, 0, 0, 0}, {8, 0, 1, 0}, {8, 1, 1, 0}, {0, 1, 0, 0}});
  p.vertices[1].w = p.vertices[2].w = 3.0f;
  f.ab->DrawPoly(&p, 1, 1);
  f.ab->EndFrame();
  // At pixel x's left side u = 8 t / (3 - 2 t) texels, t = x / 8.
  const int want[] = {0, 11, 24, 40, 60, 86, 120, 168};
  for (LONG x = 0; x < 8; ++x) EXPECT_NEAR(*f.target.at(x, 0), want[x], 1) << "pixel " << x;

  Sampling s(QVPIXELTYPE_RGB32, 4, 4);
  s.entry.step.w.f = 0.0f;
  s.entry.step.u.f = 2.0f;
  s.entry.step.v.f = 0.0f;
  tQVPIXEL32 out;
  ABufferSamplePerspective32(&s.entry, &out, &s.frame.ab->m_param);
  EXPECT_EQ(bytes(out), s.texel(0, 0));

  // A vertex at w = 0 draws, reading inside the texture.
  AbufferFrame g(QVPIXELTYPE_RGBAFLOAT, 8, 8, QVPIXELTYPE_RGBAFLOAT, 4, 4);
  g.param.renderState = QV3DRENDERSTATE_PERSPECTIVE;
  ASSERT_TRUE(g.begin());
  QV3DPOLY z = polygon({{1, 1, 0, 0}, {7, 1, 1, 0}, {7, 7, 1, 1}, {1, 7, 0, 1}});
  z.vertices[2].w = 0.0f;
  g.ab->DrawPoly(&z, 1, 1);
  g.ab->EndFrame();
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x)
      for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(g.target.getF(x, y, k))) << x << "," << y;
}

// Textures and targets outside the 8-bit and float pairs go through the 16-bit
// working pixel: a float target from 8-bit texels gets each byte over 255 as the
// engine converts it, and other renders state draw the top-left texel.
TEST(ABufferSampler, SixteenBitWorkingPixel) {
  AbufferFrame f(QVPIXELTYPE_RGBAFLOAT, 3, 2, QVPIXELTYPE_RGB32, 3, 2);
  ASSERT_TRUE(f.begin());
  EXPECT_EQ(f.ab->m_param.textureXchg.precision, QVXCHG_PRECISION_16);
  QV3DPOLY p = polygon({{0, 0, 0, 0}, {3, 0, 1, 0}, {3, 2, 1, 1}, {0, 2, 0, 1}});
  f.ab->DrawPoly(&p, 1, 1);
  f.ab->EndFrame();
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x)
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(f.target.getF(x, y, k), (FLOAT)(f.textures[0].at(x, y)[k] * 257) * 1.5259022e-5f) << x << "," << y;

  AbufferFrame g(QVPIXELTYPE_RGB32, 3, 2, QVPIXELTYPE_RGB32, 3, 2);
  g.param.renderState = 0;
  ASSERT_TRUE(g.begin());
  QV3DPOLY q = polygon({{0, 0, 0, 0}, {3, 0, 1, 0}, {3, 2, 1, 1}, {0, 2, 0, 1}});
  g.ab->DrawPoly(&q, 1, 1);
  g.ab->EndFrame();
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x) EXPECT_EQ(0, std::memcmp(g.target.at(x, y), g.textures[0].at(0, 0), 4));
}

// The coverage kernels: the SSSE3 mask and count, and the count without a mask, are
// those of the plain mask for every kind of segment set the walk produces and for
// any segments at all; a frame drawn with the plain kernel forced is the same.
TEST(ABufferSampler, CoverageKernelsAgree) {
  std::mt19937 rng(5);
  auto pick = [&](INT lo, INT hi) { return (INT)(lo + rng() % (uint32_t)(hi - lo + 1)); };
  const bool ssse3 = (QvGetCPUSupport(QVCPU_SSSE3) & QVCPU_SSSE3) != 0;
  for (int i = 0; i < 20000; ++i) {
    SCANLINESTEP s;
    std::memset(&s, 0, sizeof s);
    s.segmentCount = pick(0, 4);
    for (INT k = 0; k < s.segmentCount; ++k) {
      const bool wide = i % 7 == 0;  // also points outside the pixel, cut to it
      s.segStart[k] = {pick(wide ? -4000 : 0, wide ? 20000 : QV_ONE14),
                       pick(wide ? -4000 : 0, wide ? 20000 : QV_ONE14)};
      s.segEnd[k] = {pick(wide ? -4000 : 0, wide ? 20000 : QV_ONE14), pick(wide ? -4000 : 0, wide ? 20000 : QV_ONE14)};
      if (i % 3 == 0) s.segEnd[k].x = s.segStart[k].x;  // vertical
      if (i % 5 == 0) s.segStart[k].x = k % 2 ? QV_ONE14 : 0;
    }
    if (i % 11 == 0) {  // the two sides of a pixel between a partial band's edges
      const INT a = pick(-100, QV_ONE14 + 100), b = pick(-100, QV_ONE14 + 100);
      s.segmentCount = 2;
      s.segStart[0] = {0, a};
      s.segEnd[0] = {0, b};
      s.segStart[1] = {QV_ONE14, a};
      s.segEnd[1] = {QV_ONE14, b};
    }
    SUBPIXELMASK plain, fast;
    const INT n = ABufferCoverageCountPlain(&s, &plain);
    INT bits = 0;
    for (DWORD r : plain.rows) bits += __builtin_popcount(r);
    ASSERT_EQ(n, bits) << i;
    ASSERT_EQ(ABufferCoverageOnlyCount(&s), n) << i;
    if (ssse3) {
      ASSERT_EQ(ABufferCoverageCountSSSE3(&s, &fast), n) << i;
      ASSERT_EQ(0, std::memcmp(&plain, &fast, sizeof plain)) << i;
    }
  }

  // The same scene with every kernel allowed and with the plain one forced.
  auto scene = [](AbufferFrame& f) {
    ASSERT_TRUE(f.begin());
    std::mt19937 r(9);
    for (int k = 0; k < 60; ++k) {
      const float cx = (float)(r() % 64), cy = (float)(r() % 48), sz = 2.0f + (float)(r() % 30);
      QV3DPOLY p =
          polygon({{cx, cy, 0, 0}, {cx + sz * 0.9f, cy + sz * 0.3f, 1, 0}, {cx + sz * 0.2f, cy + sz * 0.8f, 0, 1}});
      f.ab->DrawPoly(&p, 1, 1);
    }
    f.ab->EndFrame();
  };
  AbufferFrame all(QVPIXELTYPE_RGB32, 64, 48, QVPIXELTYPE_RGB32, 1, 1),
      plain(QVPIXELTYPE_RGB32, 64, 48, QVPIXELTYPE_RGB32, 1, 1);
  scene(all);
  QvDisallowCPUSupport(QVCPU_SSSE3);
  scene(plain);
  EXPECT_EQ(plain.ab->m_pfnCoverage, ABufferCoverageCountPlain);
  QvAllowCPUSupport(QVCPU_SSSE3);
  EXPECT_EQ(firstDifference(all.target.pixels(), plain.target.pixels(), 64, 4), "");
}

// The counts taken straight from a crossing's edges, with the plain and the SSSE3
// column sums, are those of the segments that the walk lays out, at every pixel of
// every crossing of frames of triangles and polygons of all sizes and slopes (on and
// off pixel corners, crossing each other and the target's sides); a start or a step
// without the segments followed by laying them out is PreStep or Step, and the whole
// pixels are told without them; the column sums agree on their own.
namespace {

// Two walks in the same state: position, texture values and the pixel's segments.
bool sameWalk(const SCANLINESTEP& a, const SCANLINESTEP& b) {
  bool same = a.currentX == b.currentX && a.nextBoundary == b.nextBoundary && a.leftMin == b.leftMin &&
              a.leftMax == b.leftMax && a.rightMin == b.rightMin && a.rightMax == b.rightMax &&
              a.rowBottom == b.rowBottom && a.segmentCount == b.segmentCount && a.u.i == b.u.i && a.v.i == b.v.i &&
              a.w.i == b.w.i && a.started == b.started && a.dudx.i == b.dudx.i && a.dvdx.i == b.dvdx.i &&
              a.dwdx.i == b.dwdx.i && a.uLeftTop.i == b.uLeftTop.i && a.vLeftTop.i == b.vLeftTop.i &&
              a.wLeftTop.i == b.wLeftTop.i && a.done == b.done;
  for (INT k = 0; same && k < a.segmentCount; ++k)
    same = a.segStart[k].x == b.segStart[k].x && a.segStart[k].y == b.segStart[k].y && a.segEnd[k].x == b.segEnd[k].x &&
           a.segEnd[k].y == b.segEnd[k].y;
  return same;
}

}  // namespace

TEST(ABufferSampler, PixelCountsFollowTheSegments) {
  std::mt19937 rng(21);
  auto pick = [&](INT lo, INT hi) { return (INT)(lo + rng() % (uint32_t)(hi - lo + 1)); };
  const bool ssse3 = (QvGetCPUSupport(QVCPU_SSSE3) & QVCPU_SSSE3) != 0;
  for (int i = 0; i < 20000 && ssse3; ++i) {
    ABUFFERSEGMENTROWS g;
    if (!ABufferPrepareSegment(pick(-100, T + 100), pick(-100, T + 100), pick(-100, T + 100), pick(-100, T + 100), &g))
      continue;
    const INT first = pick(g.r0, g.r1), end = pick(first, g.r1);
    ASSERT_EQ(ABufferColumnSumSSSE3(g, first, end), ABufferColumnSum(g, first, end)) << i;
  }
  // The extremes, over every range of their rows: one sub-row and all 32, the steepest
  // and the flattest steps both ways, x on the pixel's sides.
  const INT extremes[][4] = {{0, 0, T, T},     {T, 0, 0, T},       {0, 0, T, 1024},   {T, 0, 0, 1024},
                             {0, 0, 0, T},     {T, 0, T, T},       {0, 511, T, 512},  {T, 300, 0, T},
                             {5, T, 16000, 0}, {0, 1023, T, 1536}, {T, 1023, 0, 1536}};
  for (int i = 0; i < (int)(sizeof extremes / sizeof extremes[0]) && ssse3; ++i) {
    const INT* e = extremes[i];
    ABUFFERSEGMENTROWS g;
    ASSERT_TRUE(ABufferPrepareSegment(e[0], e[1], e[2], e[3], &g)) << i;
    for (INT first = g.r0; first <= g.r1; ++first)
      for (INT end = first; end <= g.r1; ++end)
        ASSERT_EQ(ABufferColumnSumSSSE3(g, first, end), ABufferColumnSum(g, first, end))
            << i << " rows " << first << " to " << end;
  }

  AbufferFrame f(QVPIXELTYPE_RGB32, 80, 40, QVPIXELTYPE_RGB32, 1, 1);
  long pixels = 0, partial = 0;
  for (int frame = 0; frame < 40; ++frame) {
    ASSERT_TRUE(f.begin());
    for (int k = 0; k < 30; ++k) {
      std::vector<std::array<float, 4>> corners(3 + rng() % 5);
      const float cx = (float)pick(-100, 900) / 10, cy = (float)pick(-100, 500) / 10, size = (float)pick(2, 600) / 10;
      for (auto& p : corners) {
        p = {cx + size * (float)pick(-1000, 1000) / 1000, cy + size * (float)pick(-1000, 1000) / 1000, 0, 0};
        if (k % 4 == 0) p = {std::round(p[0] * 2) / 2, std::round(p[1] * 2) / 2, 0, 0};  // on corners and halves
      }
      QV3DPOLY poly = polygon(corners);
      f.ab->DrawPoly(&poly, 1, 1);
    }
    for (INT y = 0; y < 40; ++y)
      for (CScanlineIntersect* c = f.ab->m_rowLists[y]; c; c = c->pNext) {
        SCANLINESTEP s, started;
        c->PreStep(&s, y, nullptr, QV3DRENDERSTATE_LINEAR);
        ABufferPreStepWalk(c, &started, y, QV3DRENDERSTATE_LINEAR);
        ABufferPixelGeometry(c, &started);
        ASSERT_TRUE(sameWalk(started, s));
        for (;;) {
          ASSERT_EQ(ABufferWholePixel(c, &s), s.segmentCount == -1);
          const INT want = s.segmentCount == -1 ? ABUFFER_FULL_COVERAGE : ABufferCoverageOnlyCount(&s);
          ASSERT_EQ(ABufferPixelCount(c, &s), want) << "row " << y << " x " << s.currentX;
          if (ssse3) {
            ASSERT_EQ(ABufferPixelCountSSSE3(c, &s), want) << "row " << y << " x " << s.currentX;
            if (s.segmentCount != -1) {
              ASSERT_EQ(ABufferCoverageOnlyCountWide(&s), want) << "row " << y << " x " << s.currentX;
            }
          }
          ++pixels;
          partial += s.segmentCount != -1;
          SCANLINESTEP t = s;
          c->Step(&s, QV3DRENDERSTATE_LINEAR, 0);
          ABufferStepWalk(c, &t, QV3DRENDERSTATE_LINEAR);
          ABufferPixelGeometry(c, &t);
          ASSERT_TRUE(sameWalk(t, s));
          if (s.done) break;
        }
      }
    f.ab->EndFrame();
  }
  EXPECT_GT(partial, 20000);
  EXPECT_GT(pixels - partial, 20000);
}

// Pixels that both edges of a crossing cross: the tips of small polygons, slivers that
// cross a pixel from side to side, bow ties whose edges cross inside a pixel. Each
// partial pixel's count, with the plain and the wide column sums and with the heights
// carried from pixel to pixel along the walk, is the count of its segments.
TEST(ABufferSampler, PixelCountsWhereBothEdgesCrossFollowTheSegments) {
  const bool ssse3 = (QvGetCPUSupport(QVCPU_SSSE3) & QVCPU_SSSE3) != 0;
  AbufferFrame f(QVPIXELTYPE_RGB32, 24, 12, QVPIXELTYPE_RGB32, 1, 1);
  long both = 0;
  auto check = [&](const std::vector<std::array<float, 4>>& corners) {
    ASSERT_TRUE(f.begin());
    QV3DPOLY poly = polygon(corners);
    f.ab->DrawPoly(&poly, 1, 1);
    for (INT y = 0; y < 12; ++y)
      for (CScanlineIntersect* c = f.ab->m_rowLists[y]; c; c = c->pNext) {
        SCANLINESTEP s;
        c->PreStep(&s, y, nullptr, QV3DRENDERSTATE_LINEAR);
        abuffer_count::HeightMemo plainMemo, wideMemo;
        for (;;) {
          if (s.segmentCount != -1) {
            const INT want = ABufferCoverageOnlyCount(&s);
            ASSERT_EQ(abuffer_count::pixelCount<ABufferColumnSum>(c, &s, &plainMemo), want)
                << "row " << y << " x " << s.currentX;
            if (ssse3) {
              ASSERT_EQ(abuffer_count::pixelCount<ABufferColumnSumWide>(c, &s, &wideMemo), want)
                  << "row " << y << " x " << s.currentX;
            }
            const ABUFFEREDGEENDS l = ABufferOrderEnds(c->edgeX[0], c->leftTopY, c->edgeX[1], c->leftBottomY);
            const ABUFFEREDGEENDS r = ABufferOrderEnds(c->edgeX[2], c->rightTopY, c->edgeX[3], c->rightBottomY);
            both += l.qx >= s.currentX && l.px < s.nextBoundary && r.qx >= s.currentX && r.px < s.nextBoundary;
          }
          c->Step(&s, QV3DRENDERSTATE_LINEAR, 0);
          if (s.done) break;
        }
      }
    f.ab->EndFrame();
  };
  // Tips inside one pixel, pointing up, down, left and right; a tip on a pixel corner; a
  // triangle inside one pixel; slivers level, slightly falling and rising across
  // several pixels; a sliver through a pixel's left side; bow ties crossing inside a
  // pixel.
  const std::vector<std::vector<std::array<float, 4>>> shapes = {
      {{5.3f, 2.2f, 0, 0}, {9.0f, 6.9f, 0, 0}, {2.1f, 6.4f, 0, 0}},
      {{2.0f, 2.1f, 0, 0}, {9.5f, 2.8f, 0, 0}, {5.6f, 6.7f, 0, 0}},
      {{2.2f, 5.45f, 0, 0}, {9.7f, 2.1f, 0, 0}, {9.1f, 8.8f, 0, 0}},
      {{12.6f, 4.3f, 0, 0}, {3.2f, 2.2f, 0, 0}, {4.0f, 9.0f, 0, 0}},
      {{6.0f, 3.0f, 0, 0}, {10.0f, 7.0f, 0, 0}, {2.0f, 8.0f, 0, 0}},
      {{6.1f, 3.1f, 0, 0}, {6.9f, 3.4f, 0, 0}, {6.3f, 3.9f, 0, 0}},
      {{1.2f, 4.40f, 0, 0}, {20.7f, 4.40f, 0, 0}, {20.7f, 4.47f, 0, 0}, {1.2f, 4.47f, 0, 0}},
      {{1.2f, 4.10f, 0, 0}, {20.7f, 4.90f, 0, 0}, {20.7f, 4.95f, 0, 0}, {1.2f, 4.16f, 0, 0}},
      {{1.2f, 4.90f, 0, 0}, {20.7f, 4.10f, 0, 0}, {20.7f, 4.13f, 0, 0}, {1.2f, 4.97f, 0, 0}},
      {{0.5f, 6.2f, 0, 0}, {3.9f, 6.35f, 0, 0}, {0.5f, 6.5f, 0, 0}},
      {{2.1f, 2.2f, 0, 0}, {8.8f, 2.6f, 0, 0}, {2.1f, 2.9f, 0, 0}, {8.8f, 2.3f, 0, 0}},
      {{3.3f, 1.1f, 0, 0}, {3.7f, 9.6f, 0, 0}, {3.9f, 1.3f, 0, 0}, {3.1f, 9.2f, 0, 0}},
  };
  for (size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    check(shapes[i]);
  }
  // Small random triangles and quadrilaterals, a third of them on the 1/32 grid.
  std::mt19937 rng(16);
  std::uniform_real_distribution<float> at(0.5f, 11.5f), size(0.02f, 1.5f), turn(-1, 1);
  for (int k = 0; k < 3000; ++k) {
    SCOPED_TRACE(k);
    const float cx = at(rng) + 6, cy = at(rng), sz = size(rng);
    std::vector<std::array<float, 4>> corners(3 + k % 2);
    for (auto& p : corners) {
      p = {cx + sz * turn(rng), cy + sz * turn(rng), 0, 0};
      if (k % 3 == 0) p = {std::round(p[0] * 32) / 32, std::round(p[1] * 32) / 32, 0, 0};
    }
    check(corners);
  }
  EXPECT_GT(both, 2000);
}

// The part of an edge that crosses the pixel from side to side, taken from the tables,
// has the rows and the sub-column sum of its segment set up and summed row by row:
// falling and rising, for every number of rows and every position of the upper end in
// its sub-row (every entry of both tables), for heights on, beside and between the
// sub-row boundaries, level, and outside the pixel.
TEST(ABufferSampler, SideToSideSumsAreTheSegmentsSums) {
  auto check = [](INT a, INT b) {
    INT r0, r1;
    const INT sum = ABufferSideToSideSum(a, b, &r0, &r1);
    ABUFFERSEGMENTROWS g;
    if (!ABufferPrepareSegment(0, a, T, b, &g)) {
      EXPECT_LE(r1, r0) << a << " " << b;
      EXPECT_EQ(sum, 0) << a << " " << b;
      return;
    }
    EXPECT_EQ(r0, g.r0) << a << " " << b;
    EXPECT_EQ(r1, g.r1) << a << " " << b;
    EXPECT_EQ(sum, ABufferColumnSum(g, g.r0, g.r1)) << a << " " << b;
  };
  for (INT n = 1; n < 32; ++n)
    for (INT f = 1; f <= 512; ++f) {
      const INT upper = 512 - f, lower = (n + 1) * 512 + f % 512;
      check(upper, lower);
      check(lower, upper);
    }
  std::vector<INT> heights = {-700, -1, T + 1, 20000};
  for (INT r = 0; r <= 32; ++r)
    for (INT d : {-1, 0, 1, 255})
      if (r * 512 + d >= 0 && r * 512 + d <= T) heights.push_back(r * 512 + d);
  std::mt19937 rng(5);
  for (int i = 0; i < 200; ++i) heights.push_back((INT)(rng() % (T + 1)));
  for (INT a : heights)
    for (INT b : heights) check(a, b);
}

// An edge's rise to a pixel side, taken in integers, is the double-precision quotient
// that the segments truncate: at the limits (the widest edge, the tallest band, a
// quotient a hair below a whole number, both signs) and over random edges, wide and
// narrow, at pixel sides anywhere between their ends and right next to them.
TEST(ABufferSampler, EdgeRiseIsTheTruncatedQuotient) {
  const INT lo = std::numeric_limits<INT>::min(), hi = std::numeric_limits<INT>::max();
  struct Case {
    ABUFFEREDGEENDS e;
    INT c;
    long long rise;
  };
  const Case cases[] = {
      {{lo, 0, hi, T}, 0, 8192},
      {{lo, 0, hi, T}, -1, 8191},
      {{lo, 0, hi, T}, hi, T},
      {{lo, 0, hi, T}, lo + 1, 0},
      {{lo, 0, hi, T}, 2147221503, 16382},
      {{lo, T, hi, 0}, 2147221503, -16382},  // 16382.99999999977
      {{5, 100, 6, 100 - T}, 6, -T},
      {{0, 0, T, 1}, T - 1, 0},
      {{0, T, T, 0}, T - 1, 1 - T},
      {{0, 0, 3, T}, 1, 5461},
      {{0, 0, 3, T}, 2, 10922},
      {{0, 7, 3, 7 - T}, 2, -10922},
  };
  auto inDouble = [](const ABUFFEREDGEENDS& e, INT c) {
    return (long long)(((DOUBLE)e.qy - e.py) * ((DOUBLE)c - e.px) / ((DOUBLE)e.qx - e.px));
  };
  for (const Case& k : cases) {
    EXPECT_EQ(abuffer_count::edgeRise(k.e, k.c), k.rise) << k.e.px << " " << k.c;
    EXPECT_EQ(inDouble(k.e, k.c), k.rise) << k.e.px << " " << k.c;
  }
  std::mt19937 rng(16);
  for (int i = 0; i < 300000; ++i) {
    const INT a = (INT)rng(), b = i % 2 ? (INT)rng() : (INT)((uint32_t)a + 1 + rng() % 70000);
    if (a == b) continue;
    const ABUFFEREDGEENDS e{a < b ? a : b, (INT)(rng() % (T + 1)), a < b ? b : a, (INT)(rng() % (T + 1))};
    const uint32_t span = (uint32_t)e.qx - (uint32_t)e.px;
    const uint32_t to = i % 3 == 0 ? 1 + rng() % span : (i % 3 == 1 ? 1 : span);
    const INT c = (INT)((uint32_t)e.px + to);
    ASSERT_EQ(abuffer_count::edgeRise(e, c), inDouble(e, c))
        << e.px << " " << e.py << " " << e.qx << " " << e.qy << " " << c;
  }
}
