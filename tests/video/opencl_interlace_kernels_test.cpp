// The DIB engine's OpenCL interlace kernels on the real runtime (PoCL), held to the CPU
// forms: the interlaced copy by rows to QvDibCopyInterlace, by columns to the same
// copy of the picture turned a quarter turn, the field copy to QvDibMergeFields; the
// resampled frame and the copy of a field into a picture of its own to the rule they
// are defined by. Pictures of even and odd heights and widths; 8-bit results equal
// (the resampled frame's within 1), float results within 1e-6.
#include <gtest/gtest.h>

#include <cmath>

#include "dib/opencl_interlace_program.h"
#include "tests/dib/opencl_device.h"
#include "video/field_merge.h"
#include "video/interlace_copy.h"

namespace {

using namespace ocltest;

const cl_image_format kBgra8 = {CL_BGRA, CL_UNORM_INT8}, kFloat = {CL_RGBA, CL_FLOAT};

cl_image_format formatOf(TestDib& d) { return d.header()->biBitCount == 128 ? kFloat : kBgra8; }
bool isFloat(TestDib& d) { return d.header()->biBitCount == 128; }

// Equal, floats within 1e-6 and bytes within `bytes`.
void expectEqual(TestDib& a, TestDib& b, int bytes = 0) {
  int failures = 0;
  for (LONG y = 0; y < a.height && failures < 5; ++y)
    for (LONG x = 0; x < a.width && failures < 5; ++x)
      for (int k = 0; k < 4; ++k) {
        const double u = isFloat(a) ? a.getF(x, y, k) : a.at(x, y)[k], v = isFloat(b) ? b.getF(x, y, k) : b.at(x, y)[k];
        if (!(std::fabs(u - v) <= (isFloat(a) ? 1e-6 : bytes))) {
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << u << " against " << v;
          ++failures;
        }
      }
}

// Pixel (x, y) of `from` (top-down places) into pixel (tx, ty) of `to`.
void copyPixel(TestDib& to, LONG tx, LONG ty, TestDib& from, LONG x, LONG y) {
  std::memcpy(to.at(tx, ty), from.at(x, y), to.header()->biBitCount / 8);
}

class InterlaceKernels : public ProgramSuite<QVOCLINTERLACE_KERNELS, &g_qvOCLInterlaceProgram,
                                             DibInterlace_OpenCL_Initialize, DibInterlace_OpenCL_Shutdown> {
 protected:
  // Runs `call` (destination image, source image) over src into a picture that starts
  // as `start`, and answers what the destination holds.
  template <class Call>
  TestDib run(TestDib& src, TestDib start, Call call) {
    MemoryObjects m(d());
    cl_mem s = m.keep(imageOf(d(), src, formatOf(src))), out = m.keep(imageOf(d(), start, formatOf(start)));
    EXPECT_EQ(call(out, s), S_OK);
    readImage(d(), out, start);
    return start;
  }
};

struct Size {
  QVPIXELTYPE type;
  LONG w, h;
};
const Size kSizes[] = {{QVPIXELTYPE_RGB32, 37, 24},
                       {QVPIXELTYPE_RGB32, 20, 17},
                       {QVPIXELTYPE_RGBAFLOAT, 19, 13},
                       {QVPIXELTYPE_RGB32, 5, 1}};

TEST_F(InterlaceKernels, RowsEqualTheInterlacedCopy) {
  for (const Size& s : kSizes)
    for (INT field : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h << " field " << field);
      TestDib src(s.type, s.w, s.h), cpu(s.type, s.w, s.h);
      src.paint(5);
      cpu.paint(6);
      TestDib start = cpu;
      ASSERT_EQ(QvDibCopyInterlace(cpu.header(), cpu.bits, nullptr, cpu.stride, src.header(), src.bits, nullptr,
                                   src.stride, field, 0),
                S_OK);
      TestDib gpu = run(src, start, [&](cl_mem out, cl_mem in) {
        return QvDibCopyInterlaceOCL(d().queue(), src.header(), out, 0, in, field);
      });
      expectEqual(gpu, cpu);
    }
}

TEST_F(InterlaceKernels, ColumnsEqualTheInterlacedCopyOfTheTurnedPicture) {
  for (const Size& s : kSizes)
    for (INT field : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h << " field " << field);
      TestDib src(s.type, s.w, s.h);
      src.paint(8);
      // The picture whose quarter turn clockwise src is: its line l is src's column
      // w - 1 - l.
      TestDib upright(s.type, s.h, s.w), copied(s.type, s.h, s.w);
      for (LONG l = 0; l < s.w; ++l)
        for (LONG i = 0; i < s.h; ++i) copyPixel(upright, i, l, src, s.w - 1 - l, i);
      ASSERT_EQ(QvDibCopyInterlace(copied.header(), copied.bits, nullptr, copied.stride, upright.header(), upright.bits,
                                   nullptr, upright.stride, field, 0),
                S_OK);
      TestDib cpu(s.type, s.w, s.h);
      for (LONG l = 0; l < s.w; ++l)
        for (LONG i = 0; i < s.h; ++i) copyPixel(cpu, s.w - 1 - l, i, copied, i, l);
      TestDib start(s.type, s.w, s.h);
      start.paint(9);
      TestDib gpu = run(src, start, [&](cl_mem out, cl_mem in) {
        return QvDibCopyInterlaceVerticalOCL(d().queue(), src.header(), out, 0, in, field);
      });
      expectEqual(gpu, cpu);
    }
}

TEST_F(InterlaceKernels, TheFieldCopyEqualsTheFieldMerge) {
  for (const Size& s : kSizes)
    for (INT field : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h << " field " << field);
      TestDib src(s.type, s.w, s.h), cpu(s.type, s.w, s.h);
      src.paint(12);
      cpu.paint(13);
      TestDib start = cpu;
      ASSERT_EQ(QvDibMergeFields(cpu.header(), cpu.bits, cpu.stride, src.header(), src.bits, src.stride, field), S_OK);
      // Lines 2 j + (1 - field) of the frame from the same lines of the source; an odd
      // height's field 1 has a line more than the grid's height / 2 rows.
      TestDib gpu = run(src, start, [&](cl_mem out, cl_mem in) {
        return QvDibCopyInterlaceCopyFieldOCL(d().queue(), src.header(), out, 2, 1 - field, 0, in, 2, 1 - field);
      });
      expectEqual(gpu, cpu);
    }
}

TEST_F(InterlaceKernels, TheFieldOfAFrameIntoAPictureOfItsOwn) {
  for (INT field : {0, 1}) {
    SCOPED_TRACE(field);
    const LONG w = 23, h = 11;
    const LONG lines = field ? (h + 1) / 2 : h / 2;  // field 1 holds lines 0, 2, ..., 10
    TestDib frame(QVPIXELTYPE_RGB32, w, h), expected(QVPIXELTYPE_RGB32, w, lines), start(QVPIXELTYPE_RGB32, w, lines);
    frame.paint(21);
    start.paint(22);
    for (LONG j = 0; j < lines; ++j)
      for (LONG x = 0; x < w; ++x) copyPixel(expected, x, j, frame, x, 2 * j + 1 - field);
    TestDib gpu = run(frame, start, [&](cl_mem out, cl_mem in) {
      return QvDibCopyInterlaceCopyFieldOCL(d().queue(), expected.header(), out, 1, 0, 0, in, 2, 1 - field);
    });
    expectEqual(gpu, expected);
  }
}

TEST_F(InterlaceKernels, TheResampledFrameBlendsOneFieldsLines) {
  for (const Size& s : kSizes)
    for (BOOL field : {FALSE, TRUE}) {
      SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h << " field " << field);
      const FLOAT weight = 0.25f;
      TestDib src(s.type, s.w, s.h), expected(s.type, s.w, s.h);
      src.paint(31);
      // Field set: the odd lines become (1 - w) x the line above + w x the line below;
      // field clear: the even lines up to line h - 2, w x above + (1 - w) x below. A
      // line past the picture's edge takes the other one.
      for (LONG l = 0; l < s.h; ++l)
        for (LONG x = 0; x < s.w; ++x) {
          copyPixel(expected, x, l, src, x, l);
          const bool made = field ? (l & 1) == 1 : (l & 1) == 0 && l <= s.h - 2;
          if (!made) continue;
          LONG above = l - 1, below = l + 1;
          if (above < 0) above = below;
          if (below > s.h - 1) below = above;
          above = std::min(std::max<LONG>(above, 0), s.h - 1);
          below = std::min(std::max<LONG>(below, 0), s.h - 1);
          const FLOAT wa = field ? 1.0f - weight : weight, wb = field ? weight : 1.0f - weight;
          for (int k = 0; k < 4; ++k) {
            if (isFloat(src)) {
              expected.setF(x, l, k, src.getF(x, above, k) * wa + src.getF(x, below, k) * wb);
            } else {
              const float v = src.at(x, above)[k] / 255.0f * wa + src.at(x, below)[k] / 255.0f * wb;
              expected.at(x, l)[k] = (BYTE)std::lrint(v * 255.0f);
            }
          }
        }
      TestDib start(s.type, s.w, s.h);
      start.paint(32);
      TestDib gpu = run(src, start, [&](cl_mem out, cl_mem in) {
        return QvDibResampledInterlacedFrameOCL(d().queue(), src.header(), out, 0, in, field, weight);
      });
      // Blends of 8-bit values by quarters land on halves, which the float rounding of
      // either side may send the other way.
      expectEqual(gpu, expected, 1);
    }
}

}  // namespace
