#include <gtest/gtest.h>

#include <vector>

#include "tests/video/yuv_header.h"
#include "video/yuv_repack.h"

namespace {

const DWORD kI420 = MAKEFOURCC('I', '4', '2', '0'), kYV12 = MAKEFOURCC('Y', 'V', '1', '2'),
            kUYVY = MAKEFOURCC('U', 'Y', 'V', 'Y');

// A 4 x 4 I420 image: luma 0..15, U plane 100..103, V plane 200..203.
struct I420 {
  BITMAPINFOHEADER h = yuvHeader(kI420, 4, 4);
  QVYUVPLANES p;
  std::vector<BYTE> bytes;
  I420() {
    bytes.resize(QvYUVImageBytesAndOffsets(&h, &p));
    for (int i = 0; i < 16; ++i) bytes[i] = (BYTE)i;
    for (int i = 0; i < 4; ++i) {
      bytes[16 + i] = (BYTE)(100 + i);
      bytes[20 + i] = (BYTE)(200 + i);
    }
  }
};

DWORD v210Word(int a, int b, int c) { return (DWORD)a | ((DWORD)b << 10) | ((DWORD)c << 20); }

}  // namespace

TEST(YuvRepack, I420ToYV12SwapsTheChromaPlanes) {
  I420 src;
  BITMAPINFOHEADER dh = yuvHeader(kYV12, 4, 4);
  QVYUVPLANES dp;
  std::vector<BYTE> dst(QvYUVImageBytesAndOffsets(&dh, &dp), 0xEE);
  ASSERT_EQ(dst.size(), 24u);
  EXPECT_EQ(QvYUV_YUVToYUV(&dh, dst.data(), &dp, &src.h, src.bytes.data(), &src.p), S_OK);
  const std::vector<BYTE> expect = {0,  1,  2,  3,  4,   5,   6,   7,   8,   9,   10,  11,
                                    12, 13, 14, 15, 200, 201, 202, 203, 100, 101, 102, 103};
  EXPECT_EQ(dst, expect);
}

TEST(YuvRepack, I420ToUYVY) {
  I420 src;
  BITMAPINFOHEADER dh = yuvHeader(kUYVY, 4, 4);
  QVYUVPLANES dp;
  std::vector<BYTE> dst(QvYUVImageBytesAndOffsets(&dh, &dp), 0xEE);
  EXPECT_EQ(QvYUV_YUVToYUV(&dh, dst.data(), &dp, &src.h, src.bytes.data(), &src.p), S_OK);
  // Rows 0 and 1 share chroma row 0 (U 100 101, V 200 201), rows 2 and 3 row 1.
  const std::vector<BYTE> expect = {
      100, 0, 200, 1, 101, 2,  201, 3,  100, 4,  200, 5,  101, 6,  201, 7,
      102, 8, 202, 9, 103, 10, 203, 11, 102, 12, 202, 13, 103, 14, 203, 15,
  };
  EXPECT_EQ(dst, expect);
}

TEST(YuvRepack, OtherPairsAndNullArguments) {
  I420 src;
  BITMAPINFOHEADER yv12 = yuvHeader(kYV12, 4, 4), i420 = src.h;
  QVYUVPLANES p;
  QvYUVImageBytesAndOffsets(&yv12, &p);
  std::vector<BYTE> dst(24, 0xEE);
  // A pair of layouts without a converter is refused as the library refuses any layout
  // it cannot convert, and nothing is written.
  EXPECT_EQ(QvYUV_YUVToYUV(&i420, dst.data(), &src.p, &yv12, src.bytes.data(), &p), E_FAIL);  // YV12 to I420
  BITMAPINFOHEADER uyvy = yuvHeader(kUYVY, 4, 4);
  EXPECT_EQ(QvYUV_YUVToYUV(&i420, dst.data(), &src.p, &uyvy, src.bytes.data(), &p), E_FAIL);        // UYVY to I420
  EXPECT_EQ(QvYUV_YUVToYUV(&src.h, dst.data(), &src.p, &src.h, src.bytes.data(), &src.p), E_FAIL);  // I420 to I420
  EXPECT_EQ(dst, std::vector<BYTE>(24, 0xEE));
  EXPECT_EQ(QvYUV_YUVToYUV(nullptr, dst.data(), &p, &src.h, src.bytes.data(), &src.p), E_POINTER);
  EXPECT_EQ(QvYUV_YUVToYUV(&yv12, nullptr, &p, &src.h, src.bytes.data(), &src.p), E_POINTER);
  EXPECT_EQ(QvYUV_YUVToYUV(&yv12, dst.data(), nullptr, &src.h, src.bytes.data(), &src.p), E_POINTER);
  EXPECT_EQ(QvYUV_YUVToYUV(&yv12, dst.data(), &p, nullptr, src.bytes.data(), &src.p), E_POINTER);
  EXPECT_EQ(QvYUV_YUVToYUV(&yv12, dst.data(), &p, &src.h, nullptr, &src.p), E_POINTER);
  EXPECT_EQ(QvYUV_YUVToYUV(&yv12, dst.data(), &p, &src.h, src.bytes.data(), nullptr), E_POINTER);
  EXPECT_EQ(dst, std::vector<BYTE>(24, 0xEE));
}

// A destination smaller than the source: the source's rows would run past the
// destination's buffer. The call is refused and the buffer (with a guard behind it)
// stays as it was; a destination at least as large is filled.
TEST(YuvRepack, ADestinationSmallerThanTheSourceIsRefused) {
  const BITMAPINFOHEADER src = yuvHeader(kI420, 64, 1024);
  QVYUVPLANES sp;
  std::vector<BYTE> in(QvYUVImageBytesAndOffsets(&src, &sp), 0x55);
  struct Case {
    DWORD to;
    LONG w, h;
    HRESULT want;
  } cases[] = {{kUYVY, 64, 64, E_INVALIDARG},   {kYV12, 64, 64, E_INVALIDARG},   {kUYVY, 32, 1024, E_INVALIDARG},
               {kYV12, 32, 1024, E_INVALIDARG}, {kYV12, 64, 1023, E_INVALIDARG}, {kUYVY, 64, 1024, S_OK},
               {kYV12, 64, 1024, S_OK},         {kUYVY, 64, 1100, S_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.to << std::dec << " " << c.w << "x" << c.h);
    const BITMAPINFOHEADER dh = yuvHeader(c.to, c.w, c.h);
    QVYUVPLANES dp;
    const size_t size = QvYUVImageBytesAndOffsets(&dh, &dp);
    std::vector<BYTE> out(size + 64, 0xEE);
    ASSERT_EQ(QvYUV_YUVToYUV(&dh, out.data(), &dp, &src, in.data(), &sp), c.want);
    for (size_t i = c.want == S_OK ? size : 0; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
  }
}

TEST(YuvRepack, V210ToUYVY) {
  // Width 8: one group of six pixels and one remaining pair, two rows.
  const int width = 8;
  const INT64 srcStride = 128, dstStride = 20;
  std::vector<DWORD> src(2 * srcStride / 4, 0);
  for (int row = 0; row < 2; ++row) {
    DWORD* w = &src[row * srcStride / 4];
    const int o = 4 * row;
    // Samples Cb0 Y0 Cr0 | Y1 Cb1 Y2 | Cr1 Y3 Cb2 | Y4 Cr2 Y5 | Cb3 Y6 Cr3 | Y7
    w[0] = v210Word(4 * (10 + o), 4 * 20 + 3, 4 * 30);
    w[1] = v210Word(4 * 21, 4 * 11, 4 * 22);
    w[2] = v210Word(4 * 31, 4 * 23, 4 * 12);
    w[3] = v210Word(4 * 24, 4 * 32, 4 * 25 + 1);
    w[4] = v210Word(4 * 13, 4 * 26, 4 * 33);
    w[5] = v210Word(4 * 27, 0x3FF, 0x3FF);
  }
  std::vector<BYTE> dst(2 * dstStride, 0xEE);
  EXPECT_EQ(QvYUV_v210_TO_UYVY(dst.data(), reinterpret_cast<BYTE*>(src.data()), dstStride, srcStride, width, 2), S_OK);
  for (int row = 0; row < 2; ++row) {
    const BYTE* out = &dst[row * dstStride];
    const std::vector<BYTE> expect = {(BYTE)(10 + 4 * row), 20, 30, 21, 11, 22, 31, 23, 12, 24, 32, 25, 13, 26, 33, 27};
    EXPECT_EQ(std::vector<BYTE>(out, out + 16), expect) << row;
    EXPECT_EQ(out[16], 0xEE);  // nothing past the row's 2 x width bytes
  }

  // A word of three 512s gives 128, 128, 128.
  DWORD mid[4] = {0x20080200u, 0x20080200u, 0, 0};
  BYTE four[4];
  EXPECT_EQ(QvYUV_v210_TO_UYVY(four, reinterpret_cast<BYTE*>(mid), 4, 16, 2, 1), S_OK);
  EXPECT_EQ(four[0], 128);
  EXPECT_EQ(four[1], 128);
  EXPECT_EQ(four[2], 128);
  EXPECT_EQ(four[3], 128);
}

TEST(YuvRepack, V210Refusals) {
  std::vector<BYTE> src(256, 0), dst(256, 0xEE);
  const struct {
    INT64 dstStride, srcStride;
    UINT64 width, height;
  } bad[] = {
      {16, 16, 7, 1},  // odd width
      {16, 16, 0, 1},  {16, 16, 6, 0},  {0, 16, 6, 1},  {16, 0, 6, 1},
      {-16, 16, 6, 1}, {16, -16, 6, 1}, {11, 16, 6, 1},  // the destination row needs 12 bytes
      {12, 12, 6, 1},                                    // (8 x 6) / 6 = 8 bytes would pass, but a group of six is 16
      {16, 11, 8, 1},                                    // six pixels and a pair read 24 bytes
  };
  for (const auto& b : bad)
    EXPECT_EQ(QvYUV_v210_TO_UYVY(dst.data(), src.data(), b.dstStride, b.srcStride, b.width, b.height), E_INVALIDARG)
        << b.dstStride << " " << b.srcStride << " " << b.width << " " << b.height;
  EXPECT_EQ(dst, std::vector<BYTE>(256, 0xEE));
  EXPECT_EQ(QvYUV_v210_TO_UYVY(nullptr, src.data(), 16, 16, 6, 1), E_POINTER);
  EXPECT_EQ(QvYUV_v210_TO_UYVY(dst.data(), nullptr, 16, 16, 6, 1), E_POINTER);
  EXPECT_EQ(QvYUV_v210_TO_UYVY(dst.data(), src.data(), 12, 16, 6, 1), S_OK);  // exactly enough
}
