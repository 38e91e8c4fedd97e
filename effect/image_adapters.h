// The two descriptions of an image that the effect hands to its pixel libraries
// without copying a pixel: a DIB header for the DIB engine (which sees the memory as a
// bottom-up DIB, so its rectangles count rows from the top of the picture), and an
// OpenCV IplImage header whose rows are the memory rows in memory order.
#pragma once

#include <opencv2/core/types_c.h>

#include "effect/eye_image.h"
#include "platform/windows.h"

namespace OFX {
class Image;
}

// The renderers' view of an image the host handed out: its region of definition, its
// depth and row bytes, and the address of the region's first pixel (x1, y1). The
// data pointer addresses the image's bounds; a region that the bounds do not hold,
// rows too short to reach from the bounds' left edge to the region's right edge, a
// null data pointer or components other than RGBA give a null address, which
// checkEyeImage refuses.
EyeImage eyeImageOf(const OFX::Image& image);

// Bits per pixel of a depth: 32 for Byte and ByteBGR, 128 for Float and FloatBGR.
// Any other depth throws std::runtime_error("Unsupported bit depth!").
int QvOfxBitDepthToBitCount(OFX::BitDepthEnum depth);

// A 40-byte header of the image's region of definition (one plane, BI_RGB at 32 bits,
// the engine's float RGBA compression QVDB at 128 bits, biSizeImage |row bytes| x
// height), with the image's data pointer and row bytes beside it. Throws as
// QvOfxBitDepthToBitCount does for a depth outside the four.
void QvOfxImageToBitmapInfoHeader(BITMAPINFOHEADER& header, void*& bits, LONG& rowBytes, const EyeImage& image);
void QvOfxImageToBitmapInfoHeader(BITMAPINFOHEADER& header, void*& bits, LONG& rowBytes, const OFX::Image& image);

// An IplImage header over the same pixels: four channels of 8-bit or 32-bit float
// (no channels and depth 0 for any other depth), width and height of the region of
// definition, widthStep the signed row bytes. Returns &header.
IplImage* QvOfxImageToIplImage(IplImage& header, const EyeImage& image);
IplImage* QvOfxImageToIplImage(IplImage& header, const OFX::Image& image);
