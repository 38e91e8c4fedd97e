// The plain, SSE2 and AVX2 members of the 4:2:0 converter table give the same bytes, and
// the table takes the plain ones when SSE2 is disallowed before its first use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kernel/cpu.h"
#include "tests/video/yuv_planes.h"
#include "video/yuv420_converters.h"
#include "video/yuv420_to_rgba.h"

namespace {

struct Members {
  const char* name;
  QvYUV420ConvProc plain, sse2;
  INT div_w, div_h;
  QvYUV420ConvProc avx2;  // where the slot has an AVX2 form
};
const Members kMembers[] = {
    {"Full", QvYUV420Conv_Full_Plain, QvYUV420Conv_Full_SSE2, 1, 1, QvYUV420Conv_Full_AVX2},
    {"HalfHorz", QvYUV420Conv_HalfHorz_Plain, QvYUV420Conv_HalfHorz_SSE2, 2, 1, nullptr},
    {"HalfBlend", QvYUV420Conv_HalfBlend_Plain, QvYUV420Conv_HalfBlend_SSE2, 2, 2, nullptr},
    {"QuarterHorzHalfVertBlend", QvYUV420Conv_QuarterHorzHalfVertBlend_Plain,
     QvYUV420Conv_QuarterHorzHalfVertBlend_SSE2, 4, 2, nullptr},
    {"QuarterBlend", QvYUV420Conv_QuarterBlend_Plain, QvYUV420Conv_QuarterBlend_SSE2, 4, 4, nullptr},
};

// The AVX2 members run only where the processor has AVX2.
bool hasAvx2() { return (QvGetCPUKernelSupport(QVCPU_KERNEL_AVX2) & QVCPU_KERNEL_AVX2) != 0; }

HRESULT run(QvYUV420ConvProc fn, PlanarPicture& p, BgraRows& out, INT field, const QVYUVCOEFFS* c) {
  return fn(p.width, p.height, out.row(0), out.stride, p.y.data(), p.lumaStride, p.cb.data(), p.chromaStride,
            p.cr.data(), p.chromaStride, field, c);
}

}  // namespace

// Every width from 2 to 72 (the vectors' ends at every offset), a few heights, both
// field modes and both matrices, on pictures with detail and with saturated colours.
// The AVX2 members (32 columns a step, the rest through SSE2) are held to the plain
// ones on the same pictures.
TEST(Yuv420Forms, PlainAndSse2MembersGiveTheSameBytes) {
  for (const Members& m : kMembers)
    for (INT w = 2; w <= 72; w += 2)
      for (INT h : {2, 4, 6, 8, 12}) {
        if (m.div_w == 4 && m.div_h == 2 && (w & 3)) continue;  // refused by both forms
        for (INT field : {0, 1})
          for (const QVYUVCOEFFS* c : {&g_qvYUVCoeffsBT601, &g_qvYUVCoeffsBT709}) {
            SCOPED_TRACE(::testing::Message() << m.name << " " << w << "x" << h << " field " << field);
            PlanarPicture p(w, h);
            p.noise((uint32_t)(w * 131 + h * 7 + field));
            // Extreme chroma in the first rows drives the limits on both sides.
            for (INT x = 0; x < w / 2; ++x) {
              p.u(x, 0) = (BYTE)(x & 1 ? 255 : 0);
              p.v(x, 0) = (BYTE)(x & 2 ? 0 : 255);
            }
            BgraRows a(w / m.div_w, h / m.div_h), b(w / m.div_w, h / m.div_h);
            ASSERT_EQ(run(m.plain, p, a, field, c), S_OK);
            ASSERT_EQ(run(m.sse2, p, b, field, c), S_OK);
            ASSERT_EQ(a.bytes, b.bytes);
            ASSERT_TRUE(a.guardsIntact());
            if (m.avx2 && hasAvx2()) {
              BgraRows x(w / m.div_w, h / m.div_h);
              ASSERT_EQ(run(m.avx2, p, x, field, c), S_OK);
              ASSERT_EQ(a.bytes, x.bytes) << "AVX2";
            }
          }
      }
}

// The quarter blend: each output pixel i covers luma columns 4i to 4i + 3 whichever
// form computes it, so a 10 x 10 picture converts like its top-left 8 x 8. Of a 9 x 10
// picture the SSE2 form refuses the odd width and the plain form converts 2 x 2.
TEST(Yuv420Forms, QuarterBlendOfSizesThatAreNotMultiplesOfFour) {
  PlanarPicture p(10, 10), crop(8, 8);
  p.noise(21);
  for (INT r = 0; r < 8; ++r)
    for (INT x = 0; x < 8; ++x) crop.luma(x, r) = p.luma(x, r);
  for (INT r = 0; r < 4; ++r)
    for (INT x = 0; x < 4; ++x) {
      crop.u(x, r) = p.u(x, r);
      crop.v(x, r) = p.v(x, r);
    }
  BgraRows want(2, 2);
  ASSERT_EQ(run(QvYUV420Conv_QuarterBlend_Plain, crop, want, 0, &g_qvYUVCoeffsBT601), S_OK);
  for (QvYUV420ConvProc fn : {QvYUV420Conv_QuarterBlend_Plain, QvYUV420Conv_QuarterBlend_SSE2}) {
    BgraRows out(2, 2);
    ASSERT_EQ(run(fn, p, out, 1, &g_qvYUVCoeffsBT601), S_OK);
    EXPECT_EQ(out.bytes, want.bytes);
  }
  PlanarPicture odd(9, 10);
  odd.y = p.y;  // the same samples, one column narrower
  odd.lumaStride = p.lumaStride;
  odd.cb = p.cb;
  odd.cr = p.cr;
  odd.chromaStride = p.chromaStride;
  BgraRows vec(2, 2), plain(2, 2);
  EXPECT_EQ(run(QvYUV420Conv_QuarterBlend_SSE2, odd, vec, 0, &g_qvYUVCoeffsBT601), E_INVALIDARG);
  EXPECT_TRUE(vec.untouched());
  ASSERT_EQ(run(QvYUV420Conv_QuarterBlend_Plain, odd, plain, 0, &g_qvYUVCoeffsBT601), S_OK);
  EXPECT_EQ(plain.bytes, want.bytes);
}

namespace {

// 9 x 10 through the exported quarter blend: S_OK from the plain member, E_INVALIDARG
// from the SSE2 one, so the answer shows which member the table holds.
HRESULT quarterBlendOfNineColumns() {
  PlanarPicture p(9, 10);
  BgraRows out(2, 2);
  return QvYUV420ToRGBA_Quarter_BlendFields(9, 10, out.row(0), out.stride, p.y.data(), p.lumaStride, p.cb.data(),
                                            p.chromaStride, p.cr.data(), p.chromaStride, 0, 515);
}

}  // namespace

// The table is filled once per process, so each choice is observed in a fresh process.
// With SSE2 disallowed first, the plain members serve, also once the CPU class (never 0
// after QvSetCPUClassBySupport) is part of every feature answer: the choice tests the
// SSE2 bit, not a non-zero answer.
TEST(Yuv420FormsDeathTest, TheTableTakesThePlainMembersWithoutSse2) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        QvDisallowCPUSupport(QVCPU_SSE2);
        QvSetCPUClassBySupport();
        const bool classShows = QvGetCPUSupport(QVCPU_SSE2) != 0;
        std::exit(classShows && quarterBlendOfNineColumns() == S_OK ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT({ std::exit(quarterBlendOfNineColumns() == E_INVALIDARG ? 0 : 1); }, ::testing::ExitedWithCode(0), "");
}

// The full-size slot holds the AVX2 member on a processor with AVX2, and the SSE2 one
// when AVX is disallowed before the table's first use (each in a fresh process).
TEST(Yuv420FormsDeathTest, TheFullSizeSlotTakesTheAvx2MemberWhileAvxIsAllowed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const QvYUV420ConvProc want = hasAvx2() ? QvYUV420Conv_Full_AVX2 : QvYUV420Conv_Full_SSE2;
        std::exit(QvYUV420_Converter(QVYUV420_FULL) == want ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        QvDisallowCPUSupport(QVCPU_AVX);
        std::exit(QvYUV420_Converter(QVYUV420_FULL) == QvYUV420Conv_Full_SSE2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
