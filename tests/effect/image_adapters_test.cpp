// The two image descriptions: the DIB header with its bits and row bytes, and the
// OpenCV header, for every depth the render takes and for one it refuses.
#include <gtest/gtest.h>

#include <opencv2/core/core_c.h>
#include <opencv2/core.hpp>

#include <stdexcept>
#include <string>

#include "dib/pixel_types.h"
#include "effect/image_adapters.h"

namespace {

// Checks the two functions that describe an EyeImage: one fills a DIB header, a bits pointer and a
// row byte count, the other an IplImage. imageOf makes their input from a depth, signed row bytes
// and a data pointer, over a fixed 20 x 10 rectangle. Its corner is away from 0, so a width taken
// as the right edge alone would show as 17 instead of 17 - (-3) = 20. The tests walk tables of
// depths and compare the header fields. A depth the render does not take throws on the DIB path,
// but on the OpenCV path it still gives a header, with 0 channels and depth 0.
EyeImage imageOf(OFX::BitDepthEnum depth, int rowBytes, void* data) {
  EyeImage image;
  image.data = data;
  image.rowBytes = rowBytes;
  image.depth = depth;
  image.rod = {-3, 5, 17, 15};  // 20 x 10, not starting at 0
  return image;
}

}  // namespace

TEST(ImageAdapters, BitCounts) {
  EXPECT_EQ(QvOfxBitDepthToBitCount(OFX::eBitDepthByte), 32);
  EXPECT_EQ(QvOfxBitDepthToBitCount(OFX::eBitDepthByteBGR), 32);
  EXPECT_EQ(QvOfxBitDepthToBitCount(OFX::eBitDepthFloat), 128);
  EXPECT_EQ(QvOfxBitDepthToBitCount(OFX::eBitDepthFloatBGR), 128);
  for (OFX::BitDepthEnum depth :
       {OFX::eBitDepthNone, OFX::eBitDepthShort, OFX::eBitDepthShortBGR, OFX::eBitDepthCustom}) {
    try {
      QvOfxBitDepthToBitCount(depth);
      // Reached only when the call returns; the failure is recorded and the loop goes on to the
      // next depth.
      ADD_FAILURE() << "depth " << depth << " accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Unsupported bit depth!");
    }
  }
}

TEST(ImageAdapters, DibHeader) {
  char pixels[16];
  struct Row {
    OFX::BitDepthEnum depth;
    int rowBytes;
    WORD bitCount;
    DWORD compression;
    QVPIXELTYPE type;
  } rows[] = {
      {OFX::eBitDepthByte, 84, 32, BI_RGB, QVPIXELTYPE_RGB32},
      {OFX::eBitDepthByteBGR, -80, 32, BI_RGB, QVPIXELTYPE_RGB32},
      {OFX::eBitDepthFloat, 320, 128, BI_QVDB, QVPIXELTYPE_RGBAFLOAT},
      {OFX::eBitDepthFloatBGR, -336, 128, BI_QVDB, QVPIXELTYPE_RGBAFLOAT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.depth);
    BITMAPINFOHEADER h;
    // Junk in every byte makes the checks for 0 below prove that the function wrote those fields.
    std::memset(&h, 0x77, sizeof h);
    void* bits = nullptr;
    LONG rowBytes = 0;
    QvOfxImageToBitmapInfoHeader(h, bits, rowBytes, imageOf(row.depth, row.rowBytes, pixels));
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 20);
    EXPECT_EQ(h.biHeight, 10);  // positive: bottom-up rows
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, row.bitCount);
    EXPECT_EQ(h.biCompression, row.compression);
    // The size takes the magnitude of the row bytes: -80 gives 80 x 10 = 800, while the returned
    // rowBytes keeps its sign.
    EXPECT_EQ(h.biSizeImage, (DWORD)std::abs(row.rowBytes) * 10);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biClrImportant, 0u);
    EXPECT_EQ(bits, pixels);
    EXPECT_EQ(rowBytes, row.rowBytes);
    EXPECT_EQ(QvGetPixelType(&h), row.type);
  }
  BITMAPINFOHEADER h;
  void* bits;
  LONG rowBytes;
  EXPECT_THROW(QvOfxImageToBitmapInfoHeader(h, bits, rowBytes, imageOf(OFX::eBitDepthShort, 160, pixels)),
               std::runtime_error);
}

TEST(ImageAdapters, OpenCVHeaderSharesThePixels) {
  // Sized for the widest stride in the table, 336 bytes, over 10 rows.
  std::vector<unsigned char> pixels(336 * 10);
  struct Row {
    OFX::BitDepthEnum depth;
    int rowBytes;
    int channels, iplDepth, matType;
  } rows[] = {
      {OFX::eBitDepthByte, 84, 4, IPL_DEPTH_8U, CV_8UC4},
      {OFX::eBitDepthByteBGR, 80, 4, IPL_DEPTH_8U, CV_8UC4},
      {OFX::eBitDepthFloat, 320, 4, IPL_DEPTH_32F, CV_32FC4},
      {OFX::eBitDepthFloatBGR, 336, 4, IPL_DEPTH_32F, CV_32FC4},
      {OFX::eBitDepthShort, 160, 0, 0, -1},
      {OFX::eBitDepthNone, 160, 0, 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.depth);
    IplImage ipl;
    std::memset(&ipl, 0x55, sizeof ipl);
    EXPECT_EQ(QvOfxImageToIplImage(ipl, imageOf(row.depth, row.rowBytes, pixels.data())), &ipl);
    // The size of IplImage with 8-byte pointers.
    EXPECT_EQ(ipl.nSize, 144);
    EXPECT_EQ(ipl.ID, 0);
    EXPECT_EQ(ipl.nChannels, row.channels);
    EXPECT_EQ(ipl.depth, row.iplDepth);
    EXPECT_EQ(ipl.dataOrder, 0);
    EXPECT_EQ(ipl.origin, 0);
    EXPECT_EQ(ipl.width, 20);
    EXPECT_EQ(ipl.height, 10);
    EXPECT_EQ(ipl.roi, nullptr);
    EXPECT_EQ(ipl.maskROI, nullptr);
    EXPECT_EQ(ipl.imageSize, row.rowBytes * 10);
    EXPECT_EQ(ipl.imageData, (char*)pixels.data());
    EXPECT_EQ(ipl.imageDataOrigin, (char*)pixels.data());
    EXPECT_EQ(ipl.widthStep, row.rowBytes);
    // Zero channels make no matrix type, so the refused depths end here, after their header
    // checks.
    if (row.matType < 0) continue;
    const cv::Mat m = cv::cvarrToMat(&ipl, false);
    EXPECT_EQ(m.type(), row.matType);
    EXPECT_EQ(m.rows, 10);
    EXPECT_EQ(m.cols, 20);
    // The step keeps the padding: 84 bytes for a row of 20 x 4 = 80.
    EXPECT_EQ(m.step[0], (size_t)row.rowBytes);
    EXPECT_EQ(m.data, pixels.data());  // no copy
  }
  // Rows stored top first keep their signed row bytes in the header.
  IplImage ipl;
  // The data pointer is the last row in memory, at 84 x 9 = 756, from which a step of -84 walks
  // back to the start.
  QvOfxImageToIplImage(ipl, imageOf(OFX::eBitDepthByte, -84, pixels.data() + 84 * 9));
  EXPECT_EQ(ipl.widthStep, -84);
  EXPECT_EQ(ipl.imageSize, 840);
}
