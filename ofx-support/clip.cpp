/*
 * Turns the properties the host keeps for a clip into typed values, and the host's image and
 * region calls into C++ results. The property getters read the host's property set anew on each
 * call and keep no copy, so two calls can differ if the host changes it in between. Unexpected
 * texts are logged with the clip's name and mostly replaced by a neutral value, while a required
 * property that cannot be read throws. The image fetches differ only in the suite function and
 * arguments they use; one shared helper then turns status and handle into an Image or null.
 */
#include "ofx-support/clip.h"

#include <new>
#include <stdexcept>

#include "ofx-support/api/ofx.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image.h"
#include "ofx-support/log.h"
#include "ofx-support/property_checks.h"
#include "ofx-support/property_values.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace {
// The host's answer to an image fetch made into an Image, or null when the host has
// no image. An image the layer cannot describe (its construction threw, or memory
// ran out) goes back to the host at once, so that it is not held forever.
Image* wrapFetchedImage(OfxStatus status, OfxPropertySetHandle imageHandle) {
  // Must come before the general status check: here this status means "no image", an ordinary
  // answer, and there is no handle to release.
  if (status == kOfxStatFailed) return nullptr;
  // Throws before an Image exists, so the handle is wrapped only after a successful fetch.
  throwSuiteStatusException(status);
  Image* image = nullptr;
  try {
    image = new Image(imageHandle);
  } catch (...) {
    // No Image took over the handle, so nothing else would release it. The exception then goes on
    // to the caller unchanged.
    Private::effectSuite().clipReleaseImage(imageHandle);
    throw;
  }
  if (!image) Private::effectSuite().clipReleaseImage(imageHandle);
  return image;
}
}  // namespace

// The effect pointer is only stored, and the clip does not delete it. The check in the body needs
// clipProps_, which is already built by then.
Clip::Clip(ImageEffect* effect, const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props)
    : clipName_(name), clipProps_(props), clipHandle_(handle), effect_(effect) {
  Private::checkClipInstanceProperties(clipProps_);
}

// The required label is read first, so if that read throws, all three output strings keep their
// old contents.
void Clip::getLabels(std::string& label, std::string& shortLabel, std::string& longLabel) const {
  label = clipProps_.propGetString(kOfxPropLabel, true);
  shortLabel = clipProps_.propGetString(kOfxPropShortLabel, false);
  longLabel = clipProps_.propGetString(kOfxPropLongLabel, false);
}

BitDepthEnum Clip::getPixelDepth() const {
  BitDepthEnum depth = mapStringToBitDepth(clipProps_.propGetString(kOfxImageEffectPropPixelDepth, true));
  // None is normal for an unconnected clip, so the connection decides whether the line is written.
  // It is read only in this branch, which spares a second host call when the depth is known.
  if (depth == eBitDepthNone)
    Log::error(isConnected(), "Clip %s is connected and has no pixel depth.", clipName_.c_str());
  return depth;
}

BitDepthEnum Clip::getUnmappedPixelDepth() const {
  BitDepthEnum depth = mapStringToBitDepth(clipProps_.propGetString(kOfxImageClipPropUnmappedPixelDepth, true));
  if (depth == eBitDepthNone)
    Log::error(isConnected(), "Clip %s is connected and has no unmapped pixel depth.", clipName_.c_str());
  return depth;
}

PixelComponentEnum Clip::getPixelComponents() const {
  PixelComponentEnum components =
      mapStringToPixelComponent(clipProps_.propGetString(kOfxImageEffectPropComponents, true));
  if (components == ePixelComponentNone)
    Log::error(isConnected(), "Clip %s is connected and has no pixel component type!", clipName_.c_str());
  return components;
}

PixelComponentEnum Clip::getUnmappedPixelComponents() const {
  PixelComponentEnum components =
      mapStringToPixelComponent(clipProps_.propGetString(kOfxImageClipPropUnmappedComponents, true));
  if (components == ePixelComponentNone)
    Log::error(isConnected(), "Clip %s is connected and has no unmapped pixel component type!", clipName_.c_str());
  return components;
}

PreMultiplicationEnum Clip::getPreMultiplication() const {
  // Read outside the try block, so a missing property still throws; only a text that the mapping
  // rejects falls back to Opaque.
  std::string text = clipProps_.propGetString(kOfxImageEffectPropPreMultiplication, true);
  try {
    return mapStringToPreMultiplication(text);
  } catch (const std::invalid_argument&) {
    Log::error(true, "Unknown premultiplication type '%s' reported on clip %s!", text.c_str(), clipName_.c_str());
    return eImageOpaque;
  }
}

FieldEnum Clip::getFieldOrder() const {
  std::string text = clipProps_.propGetString(kOfxImageClipPropFieldOrder, true);
  FieldEnum order;
  try {
    order = mapStringToField(text);
  } catch (const std::invalid_argument&) {
    Log::error(true, "Unknown field order '%s' reported on a clip %s.", text.c_str(), clipName_.c_str());
    return eFieldNone;
  }
  // Catches a text that maps to a known field but is not valid as an order: Both passes the
  // mapping above, is logged here and is still returned.
  Log::error(order != eFieldNone && order != eFieldLower && order != eFieldUpper,
             "Field order '%s' reported on a clip %s is invalid, it must be none, lower or upper.", text.c_str(),
             clipName_.c_str());
  return order;
}

PixelOrderEnum Clip::getPixelOrder() const {
  // An optional read, since a host may lack this property; whatever text comes back that is not
  // BGRA ends as RGBA.
  std::string text = clipProps_.propGetString(kOfxImageEffectPropPixelOrder, false);
  return text == kOfxImagePixelOrderBGRA ? ePixelOrderBGRA : ePixelOrderRGBA;
}

bool Clip::isConnected() const { return clipProps_.propGetInt(kOfxImageClipPropConnected, 0, true) != 0; }

bool Clip::hasContinuousSamples() const {
  return clipProps_.propGetInt(kOfxImageClipPropContinuousSamples, 0, true) != 0;
}

OfxRangeD Clip::getFrameRange() const { return Private::readRangeD(clipProps_, kOfxImageEffectPropFrameRange); }

OfxRangeD Clip::getUnmappedFrameRange() const {
  return Private::readRangeD(clipProps_, kOfxImageEffectPropUnmappedFrameRange);
}

OfxRectD Clip::getRegionOfDefinition(double t) const {
  OfxRectD bounds = {0.0, 0.0, 0.0, 0.0};
  OfxStatus status = Private::effectSuite().clipGetRegionOfDefinition(clipHandle_, t, &bounds);
  // Returns a fresh zero rectangle instead of bounds, which the host may have partly written
  // before it failed.
  if (status == kOfxStatFailed) return OfxRectD{0.0, 0.0, 0.0, 0.0};
  throwSuiteStatusException(status);
  return bounds;
}

Image* Clip::fetchImage(double t) const {
  OfxPropertySetHandle imageHandle = nullptr;
  // The null region leaves the choice of the area to the host.
  OfxStatus status = Private::effectSuite().clipGetImage(clipHandle_, t, nullptr, &imageHandle);
  return wrapFetchedImage(status, imageHandle);
}

Image* Clip::fetchImage(double t, const OfxRectD& region) const {
  OfxPropertySetHandle imageHandle = nullptr;
  // The region limits the fetch to an area in canonical coordinates, not pixels.
  OfxStatus status = Private::effectSuite().clipGetImage(clipHandle_, t, &region, &imageHandle);
  return wrapFetchedImage(status, imageHandle);
}

Image* Clip::fetchStereoscopicImage(double t, int view) const {
  const OfxZorvaStereoscopicImageEffectSuiteV1* stereo = Private::stereoscopicSuite;
  // The suite is optional, and so is its function. The null returned here looks the same to the
  // caller as a view without an image.
  if (!stereo || !stereo->clipGetStereoscopicImage) return nullptr;
  OfxPropertySetHandle imageHandle = nullptr;
  OfxStatus status = stereo->clipGetStereoscopicImage(clipHandle_, t, view, nullptr, &imageHandle);
  return wrapFetchedImage(status, imageHandle);
}

}  // namespace OFX
