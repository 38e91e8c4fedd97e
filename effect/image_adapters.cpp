// Image descriptions for the DIB engine and for OpenCV.
#include "effect/image_adapters.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "dib/pixel_types.h"
#include "ofx-support/image.h"

namespace {

// Byte and ByteBGR are treated alike here, as are the two float depths, so neither description
// records the channel order; code that needs it must look at the image's depth.
bool isByteDepth(OFX::BitDepthEnum depth) { return depth == OFX::eBitDepthByte || depth == OFX::eBitDepthByteBGR; }
bool isFloatDepth(OFX::BitDepthEnum depth) { return depth == OFX::eBitDepthFloat || depth == OFX::eBitDepthFloatBGR; }

// |row bytes| x height, cut to 32 bits as the header's fields are.
DWORD imageBytes(const EyeImage& image) {
  // Widening to 64 bits comes before the absolute value, so the most negative row bytes cannot
  // overflow: rows of -7680 bytes x 1080 give 8294400.
  return (DWORD)((unsigned long long)std::llabs((long long)image.rowBytes) * (unsigned long long)image.height());
}

}  // namespace

int QvOfxBitDepthToBitCount(OFX::BitDepthEnum depth) {
  if (isByteDepth(depth)) return 32;
  if (isFloatDepth(depth)) return 128;
  throw std::runtime_error("Unsupported bit depth!");
}

void QvOfxImageToBitmapInfoHeader(BITMAPINFOHEADER& header, void*& bits, LONG& rowBytes, const EyeImage& image) {
  // Asked first because it can throw: the caller's header, address and row bytes are then still
  // untouched.
  const int bitCount = QvOfxBitDepthToBitCount(image.depth);
  std::memset(&header, 0, sizeof header);
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = image.width();
  header.biHeight = image.height();
  header.biPlanes = 1;
  header.biBitCount = (WORD)bitCount;
  header.biCompression = bitCount == 32 ? BI_RGB : BI_QVDB;
  header.biSizeImage = imageBytes(image);
  bits = image.data;
  rowBytes = image.rowBytes;
}

IplImage* QvOfxImageToIplImage(IplImage& header, const EyeImage& image) {
  std::memset(&header, 0, sizeof header);
  header.nSize = sizeof(IplImage);  // 144 bytes
  header.nChannels = isByteDepth(image.depth) || isFloatDepth(image.depth) ? 4 : 0;
  header.depth = isByteDepth(image.depth) ? IPL_DEPTH_8U : isFloatDepth(image.depth) ? IPL_DEPTH_32F : 0;
  header.width = image.width();
  header.height = image.height();
  header.imageSize = (int)imageBytes(image);
  header.imageData = static_cast<char*>(image.data);
  // The pixels are borrowed, and cvReleaseImage would free this address, so the header must not be
  // passed to it.
  header.imageDataOrigin = static_cast<char*>(image.data);
  header.widthStep = image.rowBytes;
  return &header;
}

EyeImage eyeImageOf(const OFX::Image& image) {
  EyeImage e;
  e.rowBytes = image.getRowBytes();
  e.depth = image.getPixelDepth();
  e.rod = image.getRegionOfDefinition();
  const OfxRectI& b = image.getBounds();
  const bool held = e.rod.x1 >= b.x1 && e.rod.y1 >= b.y1 && e.rod.x2 <= b.x2 && e.rod.y2 <= b.y2;
  // A row is counted from the bounds' left edge: the region's pixels must end within
  // it, or the last row's far pixels would lie past the image's memory.
  const long long pixelBytes = isByteDepth(e.depth) ? 4 : isFloatDepth(e.depth) ? 16 : 0;
  // With bounds from -10 and a region ending at 1920, byte pixels need 1930 x 4 = 7720 bytes: rows
  // of -7720 pass, 7680 fail. An unsupported depth needs 0 bytes here, so this test does not
  // reject it.
  const bool inRow = std::llabs((long long)e.rowBytes) >= ((long long)e.rod.x2 - b.x1) * pixelBytes;
  if (held && inRow && image.getPixelData() && image.getPixelComponents() == OFX::ePixelComponentRGBA)
    e.data = image.getPixelAddress(e.rod.x1, e.rod.y1);
  return e;
}

void QvOfxImageToBitmapInfoHeader(BITMAPINFOHEADER& header, void*& bits, LONG& rowBytes, const OFX::Image& image) {
  // The temporary view may end with this call, since the outputs hold copied values and the pixel
  // address, not a pointer into the view.
  QvOfxImageToBitmapInfoHeader(header, bits, rowBytes, eyeImageOf(image));
}

IplImage* QvOfxImageToIplImage(IplImage& header, const OFX::Image& image) {
  return QvOfxImageToIplImage(header, eyeImageOf(image));
}
