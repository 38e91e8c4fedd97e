// One image that the host handed out for a clip: a read-only description of its
// pixels, read once when it is made. Deleting it releases it to the host.
#pragma once

#include <cstddef>
#include <string>

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/enums.h"
#include "ofx-support/property_set.h"

namespace OFX {

class Image {
 public:
  // Reads every field from the image's property set; a refused read leaves with the
  // property failure rule's exception.
  explicit Image(OfxPropertySetHandle imageProps);
  // Releases the image to the host (its answer is not checked).
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  const PropertySet& getPropertySet() const { return imageProps_; }
  void* getPixelData() const { return pixelData_; }
  PixelComponentEnum getPixelComponents() const { return pixelComponents_; }
  // Negative when the rows run from the top down in memory.
  int getRowBytes() const { return rowBytes_; }
  // Component count times channel bytes; 0 for no or custom components.
  int getPixelBytes() const { return pixelBytes_; }
  BitDepthEnum getPixelDepth() const { return pixelDepth_; }
  PreMultiplicationEnum getPreMultiplication() const { return preMultiplication_; }
  const OfxRectI& getRegionOfDefinition() const { return regionOfDefinition_; }
  const OfxRectI& getBounds() const { return bounds_; }
  double getPixelAspectRatio() const { return pixelAspectRatio_; }
  FieldEnum getField() const { return field_; }
  const std::string& getUniqueIdentifier() const { return uniqueID_; }
  const OfxPointD& getRenderScale() const { return renderScale_; }

  // The address of pixel (x, y), or null outside the bounds or for pixels of 0
  // bytes. The offset is formed in 64 bits, so images above 2 GiB address right.
  void* getPixelAddress(int x, int y) const;

  // The host's OpenCL memory object of this image ("OfxImageEffectPropOpenCLImage");
  // a host without it throws as a refused property read does.
  void* getOpenCLImage() const;

 private:
  PropertySet imageProps_;
  void* pixelData_;
  PixelComponentEnum pixelComponents_;
  int rowBytes_;
  int pixelBytes_;
  BitDepthEnum pixelDepth_;
  PreMultiplicationEnum preMultiplication_;
  OfxRectI regionOfDefinition_;
  OfxRectI bounds_;
  double pixelAspectRatio_;
  FieldEnum field_;
  std::string uniqueID_;
  OfxPointD renderScale_;
};

}  // namespace OFX
