// A clip of an effect instance: its properties, and the images the host hands out
// for it per time (and, with the host's stereoscopic suite, per eye view). The effect
// instance makes one per name on the first fetch and owns it.
#pragma once

#include <string>

#include "ofx-support/api/ofx_image_effect.h"
#include "ofx-support/enums.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ImageEffect;
class Image;

class Clip {
 public:
  Clip(ImageEffect* effect, const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props);
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  const std::string& name() const { return clipName_; }
  const PropertySet& getPropertySet() const { return clipProps_; }
  OfxImageClipHandle getHandle() const { return clipHandle_; }
  ImageEffect* getEffect() const { return effect_; }

  // The label throws when the host lacks it; the short and long labels are empty then.
  void getLabels(std::string& label, std::string& shortLabel, std::string& longLabel) const;

  // Depth and components, mapped and unmapped. A None result on a connected clip
  // writes an error line naming the clip.
  BitDepthEnum getPixelDepth() const;
  BitDepthEnum getUnmappedPixelDepth() const;
  PixelComponentEnum getPixelComponents() const;
  PixelComponentEnum getUnmappedPixelComponents() const;

  // An unknown text writes an error line and gives Opaque.
  PreMultiplicationEnum getPreMultiplication() const;
  // None, Lower or Upper; Both is reported as invalid and returned, an unknown text
  // is reported and gives None.
  FieldEnum getFieldOrder() const;
  // The host's channel order; never throws, and anything but BGRA is RGBA.
  PixelOrderEnum getPixelOrder() const;
  bool isConnected() const;
  bool hasContinuousSamples() const;
  OfxRangeD getFrameRange() const;
  OfxRangeD getUnmappedFrameRange() const;
  // The host's region of definition at that time; 0, 0, 0, 0 when the host has none.
  OfxRectD getRegionOfDefinition(double t) const;

  // A new image that the caller deletes to release it, or null when the host has no
  // image (kOfxStatFailed); other host failures throw.
  Image* fetchImage(double t) const;
  Image* fetchImage(double t, const OfxRectD& region) const;
  // One eye view (0 left, 1 right) through the host's stereoscopic suite; null
  // without that suite.
  Image* fetchStereoscopicImage(double t, int view) const;

 private:
  std::string clipName_;
  PropertySet clipProps_;
  OfxImageClipHandle clipHandle_;
  ImageEffect* effect_;
};

}  // namespace OFX
