// The repacking functions over every small image size, each buffer exactly as large as
// its layout says: no read or write outside the source and the destination.
#include <gtest/gtest.h>

#include <vector>

#include "dib/yuv_layout.h"
#include "tests/video/yuv_header.h"
#include "video/yuv_repack.h"

TEST(YuvRepackSweep, PlanarToYV12AndUYVYAtEverySmallSize) {
  const DWORD from[] = {MAKEFOURCC('I', '4', '2', '0'), MAKEFOURCC('I', 'Y', 'U', 'V')};
  const DWORD to[] = {MAKEFOURCC('Y', 'V', '1', '2'), MAKEFOURCC('U', 'Y', 'V', 'Y')};
  for (DWORD f : from)
    for (DWORD t : to)
      for (LONG w = 1; w <= 9; ++w)
        for (LONG h = 1; h <= 7; ++h) {
          SCOPED_TRACE(::testing::Message() << w << "x" << h << " to " << std::hex << t);
          BITMAPINFOHEADER sh = yuvHeader(f, w, h), dh = yuvHeader(t, w, h);
          QVYUVPLANES sp, dp;
          std::vector<BYTE> src(QvYUVImageBytesAndOffsets(&sh, &sp)), dst(QvYUVImageBytesAndOffsets(&dh, &dp));
          for (size_t i = 0; i < src.size(); ++i) src[i] = (BYTE)(i * 11 + 3);
          if (src.empty() || dst.empty()) continue;
          ASSERT_EQ(S_OK, QvYUV_YUVToYUV(&dh, dst.data(), &dp, &sh, src.data(), &sp));
        }
}

// An odd number of rows: the last row takes the chroma of the last whole chroma row,
// as the row above it does.
TEST(YuvRepackSweep, OddHeightReusesTheLastChromaRow) {
  BITMAPINFOHEADER sh = yuvHeader(MAKEFOURCC('I', '4', '2', '0'), 4, 3),
                   dh = yuvHeader(MAKEFOURCC('U', 'Y', 'V', 'Y'), 4, 3);
  QVYUVPLANES sp, dp;
  std::vector<BYTE> src(QvYUVImageBytesAndOffsets(&sh, &sp)), dst(QvYUVImageBytesAndOffsets(&dh, &dp));
  ASSERT_EQ(18u, src.size());  // luma 12, chroma planes of 3 bytes: one whole row of 2
  for (size_t i = 0; i < src.size(); ++i) src[i] = (BYTE)(i + 1);
  ASSERT_EQ(S_OK, QvYUV_YUVToYUV(&dh, dst.data(), &dp, &sh, src.data(), &sp));
  // Rows 0 and 1 take chroma row 0 (U 13 14, V 16 17); row 2 the same.
  const BYTE want[] = {13, 1, 16, 2, 14, 3, 17, 4, 13, 5, 16, 6, 14, 7, 17, 8, 13, 9, 16, 10, 14, 11, 17, 12};
  ASSERT_EQ(sizeof want, dst.size());
  for (size_t i = 0; i < dst.size(); ++i) EXPECT_EQ(want[i], dst[i]) << i;
}
