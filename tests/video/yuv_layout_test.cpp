#include <gtest/gtest.h>

#include <cstring>

#include "dib/yuv_layout.h"
#include "tests/video/yuv_header.h"

TEST(YuvLayout, SizesAndPlanes) {
  const struct {
    DWORD fourcc;
    LONG w, h;
    DWORD bytes;
    QVYUVPLANES planes;
  } cases[] = {
      {MAKEFOURCC('I', '4', '2', '0'), 720, 480, 518400, {720, 345600, 360, 432000, 360}},
      {MAKEFOURCC('I', 'Y', 'U', 'V'), 720, 480, 518400, {720, 345600, 360, 432000, 360}},
      {MAKEFOURCC('Y', 'V', '1', '2'), 720, 480, 518400, {720, 432000, 360, 345600, 360}},
      {MAKEFOURCC('Y', '4', '1', 'B'), 720, 480, 518400, {720, 345600, 180, 432000, 180}},
      {MAKEFOURCC('v', '2', '1', '0'), 1920, 1080, 5529600, {5120, 0, 0, 0, 0}},
      {MAKEFOURCC('v', '2', '1', '0'), 1, 1, 128, {128, 0, 0, 0, 0}},
      {MAKEFOURCC('v', '2', '1', '0'), 48, 2, 256, {128, 0, 0, 0, 0}},
      {MAKEFOURCC('v', '2', '1', '0'), 49, 2, 512, {256, 0, 0, 0, 0}},
      {MAKEFOURCC('U', 'Y', 'V', 'Y'), 720, 486, 699840, {1440, 0, 0, 0, 0}},
      {MAKEFOURCC('Y', 'U', 'Y', 'V'), 3, 5, 30, {6, 0, 0, 0, 0}},
      {MAKEFOURCC('I', '4', '2', '0'), 5, 3, 15 + 2 * 3, {5, 15, 2, 18, 2}},  // divisions toward zero
      {MAKEFOURCC('N', 'V', '1', '2'), 720, 480, 0, {0, 0, 0, 0, 0}},
      {0, 720, 480, 0, {0, 0, 0, 0, 0}},
      {MAKEFOURCC('I', '4', '2', '0'), 720, 0, 0, {0, 0, 0, 0, 0}},  // no rows: no fault
      {MAKEFOURCC('U', 'Y', 'V', 'Y'), 0, 0, 0, {0, 0, 0, 0, 0}},
      // The widest v210 rows: the started groups are counted in 32-bit arithmetic, which
      // wraps as the products do.
      {MAKEFOURCC('v', '2', '1', '0'), 2147483600, 1, 1431655680u, {1431655680, 0, 0, 0, 0}},
      {MAKEFOURCC('v', '2', '1', '0'), 2147483647, 1, 2863311744u, {-1431655552, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const BITMAPINFOHEADER h = yuvHeader(c.fourcc, c.w, c.h);
    QVYUVPLANES p;
    std::memset(&p, 0x5A, sizeof p);
    EXPECT_EQ(QvYUVImageBytesAndOffsets(&h, &p), c.bytes) << std::hex << c.fourcc << std::dec << " " << c.w;
    EXPECT_EQ(0, std::memcmp(&p, &c.planes, sizeof p))
        << p.lumaRowBytes << " " << p.uOffset << " " << p.uRowBytes << " " << p.vOffset << " " << p.vRowBytes;
    EXPECT_EQ(QvYUVImageBytesAndOffsets(&h, nullptr), c.bytes);
  }
  EXPECT_EQ(QvYUVImageBytesAndOffsets(nullptr, nullptr), 0u);
}
