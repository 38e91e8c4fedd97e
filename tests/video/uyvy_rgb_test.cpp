// Packed 4:2:2 UYVY to and from 8-bit BGRA and BGR: the 4.12 coefficients, known
// colours both ways, the matrix choice, the refusals and the two row kernels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/cpu.h"
#include "video/rgba_to_yuyv.h"
#include "video/uyvy_rgb.h"
#include "video/uyvy_rows.h"
#include "video/yuv_matrix.h"

namespace {

// Takes SSE2 out of the features the converters see while it lives.
class WithoutSSE2 {
 public:
  WithoutSSE2() { QvDisallowCPUSupport(QVCPU_SSE2); }
  ~WithoutSSE2() { QvAllowCPUSupport(QVCPU_SSE2); }
};

std::vector<BYTE> noise(size_t n, uint32_t seed) {
  std::vector<BYTE> v(n);
  for (BYTE& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = (BYTE)(seed >> 24);
  }
  return v;
}

// One macro-pixel from two equal BGRA pixels, and the first pixel back.
std::vector<BYTE> encode(const BYTE bgr[3], INT matrix, INT w = 2, INT h = 1) {
  std::vector<BYTE> in((size_t)w * h * 4), out((size_t)w * h * 2);
  for (size_t i = 0; i < in.size(); i += 4) std::memcpy(&in[i], bgr, 3);
  EXPECT_EQ(QvRGBA2UYVY(out.data(), in.data(), 4 * w, 2 * w, w, h, matrix), S_OK);
  return {out.begin(), out.begin() + 4};
}

}  // namespace

// The 4.12 integers of both matrices, as the studio doubles round to them.
TEST(UyvyRgb, FixedPointCoefficients) {
  const QvQ12 a = QvQ12Of(g_qvYUVStudioCoeffsBT601), b = QvQ12Of(g_qvYUVStudioCoeffsBT709);
  const INT want601[] = {1225, 2404, 467, -353, -694, 1047, 1047, -877, -170, 5614, -2860, -1378, 7096};
  const INT want709[] = {871, 2929, 296, -240, -807, 1047, 1047, -951, -96, 6306, -1875, -750, 7431};
  static_assert(sizeof(QvQ12) == sizeof want601, "thirteen integers");
  EXPECT_EQ(0, std::memcmp(&a, want601, sizeof want601));
  EXPECT_EQ(0, std::memcmp(&b, want709, sizeof want709));
}

// Known colours to UYVY and back, on the plain and the SSE2 kernels (a width of 16
// reaches the vector loops of both directions).
TEST(UyvyRgb, KnownColoursBothWays) {
  struct Case {
    INT matrix;
    BYTE bgr[3];
    BYTE uyvy[4];
    BYTE back[3];
  } cases[] = {
      {1, {16, 16, 235}, {90, 81, 240, 81}, {15, 16, 235}},
      {1, {16, 235, 16}, {54, 145, 34, 145}, {17, 236, 16}},
      {1, {235, 16, 16}, {240, 41, 110, 41}, {235, 16, 16}},
      {1, {0, 0, 255}, {84, 76, 254, 76}, {0, 3, 249}},
      {2, {16, 16, 235}, {102, 63, 240, 63}, {16, 16, 235}},
      {2, {16, 235, 16}, {42, 173, 26, 173}, {17, 235, 16}},
      {2, {235, 16, 16}, {240, 32, 118, 32}, {235, 16, 17}},
      {1, {0, 0, 0}, {128, 1, 128, 1}, {1, 1, 1}},
      {2, {255, 255, 255}, {128, 254, 128, 254}, {254, 254, 254}},
  };
  for (bool sse2 : {true, false}) {
    WithoutSSE2* off = sse2 ? nullptr : new WithoutSSE2;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (sse2 ? "SSE2 " : "plain ") << (int)c.bgr[0] << " " << (int)c.bgr[1] << " "
                                        << (int)c.bgr[2]);
      EXPECT_EQ(encode(c.bgr, c.matrix, 16, 2), std::vector<BYTE>(c.uyvy, c.uyvy + 4));
      std::vector<BYTE> uyvy(16 * 2 * 2), bgra(16 * 2 * 4), bgr(16 * 2 * 3), rgb24(16 * 3);
      for (size_t i = 0; i < uyvy.size(); i += 4) std::memcpy(&uyvy[i], c.uyvy, 4);
      for (size_t i = 0; i < rgb24.size(); i += 3) std::memcpy(&rgb24[i], c.bgr, 3);
      ASSERT_EQ(QvUYVY2RGBA(bgra.data(), uyvy.data(), 64, 16, 2, c.matrix), S_OK);
      ASSERT_EQ(QvUYVY2RGB(bgr.data(), uyvy.data(), 48, 16, 2, c.matrix), S_OK);
      for (INT i = 0; i < 32; ++i) {
        EXPECT_EQ(0, std::memcmp(&bgra[4 * i], c.back, 3)) << i;
        EXPECT_EQ(bgra[4 * i + 3], 255);
        EXPECT_EQ(0, std::memcmp(&bgr[3 * i], c.back, 3)) << i;
      }
      std::vector<BYTE> fromRgb(32);
      ASSERT_EQ(QvRGB2UYVY(fromRgb.data(), rgb24.data(), 48, 32, 16, 1, c.matrix), S_OK);
      for (INT i = 0; i < 8; ++i) EXPECT_EQ(0, std::memcmp(&fromRgb[4 * i], c.uyvy, 4)) << i;
    }
    delete off;
  }
}

// Every gray keeps U and V at 128 (each chroma row sums to 0) and its luma; studio
// black comes back as itself.
TEST(UyvyRgb, GraysKeepNeutralChroma) {
  for (INT g = 0; g < 256; ++g) {
    const BYTE bgr[3] = {(BYTE)g, (BYTE)g, (BYTE)g};
    const std::vector<BYTE> m = encode(bgr, 1);
    EXPECT_EQ(m[0], 128);
    EXPECT_EQ(m[2], 128);
    EXPECT_EQ(m[1], g < 1 ? 1 : g > 254 ? 254 : g);
  }
  const BYTE black[4] = {128, 16, 128, 16};
  BYTE out[8];
  ASSERT_EQ(QvUYVY2RGBA(out, black, 8, 2, 1, 0), S_OK);
  const BYTE want[8] = {16, 16, 16, 255, 16, 16, 16, 255};
  EXPECT_EQ(0, std::memcmp(out, want, 8));
}

// Code 0 chooses by the image size (BT.601 only for standard definition); 1 and 2
// override it. Pure red's U tells the two apart (84 and 98).
TEST(UyvyRgb, MatrixChoice) {
  struct Case {
    INT matrix, w, h;
    BYTE u;
  } cases[] = {{0, 720, 486, 84}, {0, 1920, 1080, 98}, {0, 720, 720, 98}, {1, 1920, 1080, 84}, {2, 720, 486, 98}};
  const BYTE red[3] = {0, 0, 255};
  for (const Case& c : cases) EXPECT_EQ(encode(red, c.matrix, c.w, c.h)[0], c.u) << c.w << "x" << c.h;
}

// Refusals in their order, with nothing written: a null pointer first (even with a
// width of 0), then sizes, then strides.
TEST(UyvyRgb, RefusalsWriteNothing) {
  std::vector<BYTE> src(4 * 722 * 2, 7), dst(4 * 722 * 2, 0xEE);
  const std::vector<BYTE> before = dst;
  BYTE *d = dst.data(), *s = src.data();
  struct Case {
    const char* what;
    HRESULT got, want;
  } cases[] = {
      {"null source, width 0", QvUYVY2RGBA(d, nullptr, 0, 0, 1, 0), E_POINTER},
      {"null destination", QvRGBA2UYVY(nullptr, s, 8, 4, 2, 1, 0), E_POINTER},
      {"width 0", QvUYVY2RGBA(d, s, 8, 0, 1, 0), E_INVALIDARG},
      {"negative height", QvUYVY2RGB(d, s, 6, 2, -1, 0), E_INVALIDARG},
      {"width 721", QvRGB2UYVY(d, s, 3 * 721, 2 * 722, 721, 1, 0), E_INVALIDARG},
      {"RGBA destination stride", QvUYVY2RGBA(d, s, 4 * 8 - 1, 8, 2, 0), E_INVALIDARG},
      {"RGB destination stride", QvUYVY2RGB(d, s, -(3 * 8 - 1), 8, 2, 0), E_INVALIDARG},
      {"RGBA source stride", QvRGBA2UYVY(d, s, 4 * 8 - 1, 16, 8, 2, 0), E_INVALIDARG},
      {"UYVY destination stride", QvRGB2UYVY(d, s, 24, 15, 8, 2, 0), E_INVALIDARG},
      {"UYVY source stride", QvUYVYToRGBAStrided(d, s, 32, 15, 8, 2, 0), E_INVALIDARG},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(dst, before);
}

// A negative destination stride from the last row in memory fills a bottom-up image:
// the first UYVY row lands last. A strided source skips each row's padding.
TEST(UyvyRgb, NegativeStridesAndPaddedSourceRows) {
  const INT w = 22, h = 3;
  const std::vector<BYTE> uyvy = noise(2 * w * h, 5);
  std::vector<BYTE> down(4 * w * h), up(4 * w * h), padded(3 * w * h, 0), strided(4 * w * h);
  ASSERT_EQ(QvUYVY2RGBA(down.data(), uyvy.data(), 4 * w, w, h, 1), S_OK);
  ASSERT_EQ(QvUYVY2RGBA(up.data() + 4 * w * (h - 1), uyvy.data(), -4 * w, w, h, 1), S_OK);
  for (INT r = 0; r < h; ++r) {
    EXPECT_EQ(0, std::memcmp(&down[4 * w * r], &up[4 * w * (h - 1 - r)], 4 * w)) << r;
    std::memcpy(&padded[3 * w * r], &uyvy[2 * w * r], 2 * w);
  }
  ASSERT_EQ(QvUYVYToRGBAStrided(strided.data(), padded.data(), 4 * w, 3 * w, w, h, 1), S_OK);
  EXPECT_EQ(strided, down);
}

// The SSE2 and plain kernels give the same bytes in all four directions, at every
// width up to 70 (the vectors' ends at every offset).
TEST(UyvyRgb, Sse2AndPlainKernelsAgree) {
  for (INT w = 2; w <= 70; w += 2)
    for (INT matrix : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << "width " << w << " matrix " << matrix);
      const INT h = 3;
      const std::vector<BYTE> uyvy = noise(2 * w * h, w), bgra = noise(4 * w * h, w + 1), bgr = noise(3 * w * h, w + 2);
      std::vector<BYTE> outs[2][4];
      for (int form = 0; form < 2; ++form) {
        WithoutSSE2* off = form ? new WithoutSSE2 : nullptr;
        std::vector<BYTE>* o = outs[form];
        o[0].assign(4 * w * h, 0);
        o[1].assign(3 * w * h, 0);
        o[2].assign(2 * w * h, 0);
        o[3].assign(2 * w * h, 0);
        ASSERT_EQ(QvUYVY2RGBA(o[0].data(), uyvy.data(), 4 * w, w, h, matrix), S_OK);
        ASSERT_EQ(QvUYVY2RGB(o[1].data(), uyvy.data(), 3 * w, w, h, matrix), S_OK);
        ASSERT_EQ(QvRGBA2UYVY(o[2].data(), bgra.data(), 4 * w, 2 * w, w, h, matrix), S_OK);
        ASSERT_EQ(QvRGB2UYVY(o[3].data(), bgr.data(), 3 * w, 2 * w, w, h, matrix), S_OK);
        delete off;
      }
      for (int k = 0; k < 4; ++k) EXPECT_EQ(outs[0][k], outs[1][k]) << "direction " << k;
    }
}

// The SSSE3, SSE2 and plain kernels from UYVY (forced by the allow mask) give the same
// bytes for every pair of chroma codes, each macro-pixel with lumas of its own, on both
// matrices; a width of 8k + 6 leaves a plain end to each row. With AVX allowed as well,
// into BGRA the AVX2 kernel runs on a processor with AVX2 (16 macro-pixels a step, the
// end through SSSE3), held to the same bytes.
TEST(UyvyRgb, Ssse3Sse2AndPlainKernelsAgreeOnEveryChromaPair) {
  const INT w = 2 * 256 + 6, h = 256;
  std::vector<BYTE> uyvy(2 * w * h);
  for (INT r = 0; r < h; ++r)
    for (INT k = 0; k < w / 2; ++k) {
      BYTE* m = &uyvy[2 * w * r + 4 * k];
      m[0] = (BYTE)k, m[2] = (BYTE)r, m[1] = (BYTE)(7 * k + 3 * r), m[3] = (BYTE)(255 - 5 * k - r);
    }
  for (INT matrix : {1, 2}) {
    std::vector<BYTE> outs[4][2];
    const DWORD forms[4] = {QVCPU_SSE2 | QVCPU_SSSE3, QVCPU_SSE2, 0, QVCPU_SSE2 | QVCPU_SSSE3 | QVCPU_AVX};
    for (int f = 0; f < 4; ++f) {
      QvDisallowCPUSupport(QVCPU_SSE2 | QVCPU_SSSE3 | QVCPU_AVX);
      QvAllowCPUSupport(forms[f]);
      outs[f][0].assign(4 * w * h, 0);
      outs[f][1].assign(3 * w * h, 0);
      const HRESULT a = QvUYVY2RGBA(outs[f][0].data(), uyvy.data(), 4 * w, w, h, matrix);
      const HRESULT b = QvUYVY2RGB(outs[f][1].data(), uyvy.data(), 3 * w, w, h, matrix);
      QvAllowCPUSupport(QVCPU_SSE2 | QVCPU_SSSE3 | QVCPU_AVX);
      ASSERT_EQ(a, S_OK);
      ASSERT_EQ(b, S_OK);
    }
    for (int k = 0; k < 2; ++k) {
      EXPECT_TRUE(outs[0][k] == outs[2][k]) << "SSSE3, matrix " << matrix << " direction " << k;
      EXPECT_TRUE(outs[1][k] == outs[2][k]) << "SSE2, matrix " << matrix << " direction " << k;
      EXPECT_TRUE(outs[3][k] == outs[2][k]) << "AVX2, matrix " << matrix << " direction " << k;
    }
  }
}

// The internal YUYV converters in double precision, each code rounded to nearest
// within 0..255; the BT.709 entry has weights of its own (0.2125, 0.7154, 0.0721).
TEST(UyvyRgb, InternalYuyvConverters) {
  const BYTE pairs[][8] = {{0, 0, 255, 0, 0, 0, 255, 0},
                           {255, 0, 0, 0, 0, 255, 0, 0},
                           {10, 200, 30, 9, 250, 5, 128, 9},
                           {255, 255, 255, 0, 255, 255, 255, 0}};
  const BYTE want601[][4] = {{76, 83, 76, 255}, {29, 151, 150, 61}, {128, 147, 70, 113}, {255, 128, 255, 128}};
  const BYTE want709[][4] = {{54, 99, 54, 255}, {18, 143, 182, 64}, {150, 144, 49, 115}, {255, 128, 255, 128}};
  // Two rows, the source stride skipping a padding pixel; the destination is packed.
  BYTE src[2][12] = {};
  for (int i = 0; i < 4; ++i) {
    std::memcpy(src[0], pairs[i], 8);
    std::memcpy(src[1], pairs[(i + 1) & 3], 8);
    BYTE out[8];
    QvRGBA2YUYV_BT601(out, 2, 2, src[0], 12);
    EXPECT_EQ(0, std::memcmp(out, want601[i], 4)) << i;
    EXPECT_EQ(0, std::memcmp(out + 4, want601[(i + 1) & 3], 4)) << i;
    QvRGBA2YUYV_BT709(out, 2, 2, src[0], 12);
    EXPECT_EQ(0, std::memcmp(out, want709[i], 4)) << i;
  }
  BYTE untouched[4] = {1, 2, 3, 4};
  QvRGBA2YUYV_BT601(untouched, 2, 0, src[0], 12);
  EXPECT_EQ(untouched[0], 1);
}
