/*
 * Copies an image's properties into members at construction and computes pixel addresses from them
 * without asking the host again. Only the OpenCL object is fetched on demand. The destructor gives
 * the property set back to the host, so pixel pointers must not be used after the Image is gone.
 */
#include "ofx-support/image.h"

#include <cstdint>
#include <stdexcept>

#include "ofx-support/api/ofx.h"
#include "ofx-support/log.h"
#include "ofx-support/property_checks.h"
#include "ofx-support/property_values.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace {
int componentCount(PixelComponentEnum components) {
  switch (components) {
    case ePixelComponentRGBA:
      return 4;
    case ePixelComponentAlpha:
      return 1;
    default:
      // A count of 0 makes pixelBytes_ 0, which getPixelAddress answers with null.
      return 0;
  }
}

int channelBytes(BitDepthEnum depth) {
  switch (depth) {
    case eBitDepthByte:
    // The BGR forms differ from the plain ones in channel order only, so they share their sizes.
    case eBitDepthByteBGR:
      return 1;
    case eBitDepthShort:
    case eBitDepthShortBGR:
      return 2;
    case eBitDepthFloat:
    case eBitDepthFloatBGR:
      return 4;
    default:
      return 1;
  }
}
}  // namespace

Image::Image(OfxPropertySetHandle imageProps)
    : imageProps_(imageProps),
      pixelData_(nullptr),
      pixelComponents_(ePixelComponentNone),
      rowBytes_(0),
      pixelBytes_(0),
      pixelDepth_(eBitDepthNone),
      preMultiplication_(eImageOpaque),
      regionOfDefinition_{0, 0, 0, 0},
      bounds_{0, 0, 0, 0},
      pixelAspectRatio_(0.0),
      field_(eFieldNone),
      uniqueID_(),
      renderScale_{0.0, 0.0} {
  Private::checkImageProperties(imageProps_);

  pixelData_ = imageProps_.propGetPointer(kOfxImagePropData, 0, true);
  rowBytes_ = imageProps_.propGetInt(kOfxImagePropRowBytes, 0, true);
  pixelAspectRatio_ = imageProps_.propGetDouble(kOfxImagePropPixelAspectRatio, 0, true);
  pixelComponents_ = mapStringToPixelComponent(imageProps_.propGetString(kOfxImageEffectPropComponents, true));
  pixelDepth_ = mapStringToBitDepth(imageProps_.propGetString(kOfxImageEffectPropPixelDepth, true));
  // Needs both values read just above: RGBA with float channels gives 4 * 4 = 16, alpha with short
  // channels 1 * 2 = 2.
  pixelBytes_ = componentCount(pixelComponents_) * channelBytes(pixelDepth_);
  preMultiplication_ =
      mapStringToPreMultiplication(imageProps_.propGetString(kOfxImageEffectPropPreMultiplication, true));
  regionOfDefinition_ = Private::readRectI(imageProps_, kOfxImagePropRegionOfDefinition);
  bounds_ = Private::readRectI(imageProps_, kOfxImagePropBounds);

  std::string field = imageProps_.propGetString(kOfxImagePropField, true);
  // An unknown field text is tolerated and becomes eFieldNone, whereas an unknown
  // premultiplication text above ends the construction with an exception.
  try {
    field_ = mapStringToField(field);
  } catch (const std::invalid_argument&) {
    Log::error(true, "Unknown field state '%s' reported on an image", field.c_str());
    field_ = eFieldNone;
  }

  uniqueID_ = imageProps_.propGetString(kOfxImagePropUniqueIdentifier, true);
  renderScale_ = Private::readPointD(imageProps_, kOfxImageEffectPropRenderScale);
}

Image::~Image() {
  const OfxImageEffectSuiteV1* suite = Private::imageEffectSuite;
  if (suite && suite->clipReleaseImage) suite->clipReleaseImage(imageProps_.propGetHandle());
}

void* Image::getPixelAddress(int x, int y) const {
  // The upper bounds are exclusive: with x1 = 0 and x2 = 1920, x may run from 0 to 1919.
  if (x < bounds_.x1 || x >= bounds_.x2 || y < bounds_.y1 || y >= bounds_.y2 || pixelBytes_ == 0) return nullptr;
  // Row and column offsets in 64 bits: an image of more than 2 GiB has rows whose
  // offset does not fit in an int.
  std::ptrdiff_t offset = std::ptrdiff_t(std::int64_t(y) - bounds_.y1) * rowBytes_ +
                          std::ptrdiff_t(std::int64_t(x) - bounds_.x1) * pixelBytes_;
  // pixelData_ is the address of pixel (x1, y1), not of (0, 0). With bounds starting at (10, 20),
  // 400 row bytes and 4 pixel bytes, pixel (12, 21) lies at 400 + 8 = 408. Negative row bytes step
  // backwards from the same origin.
  return static_cast<char*>(pixelData_) + offset;
}

void* Image::getOpenCLImage() const { return imageProps_.propGetPointer(kOfxImageEffectPropOpenCLImage, 0, true); }

}  // namespace OFX
