// The checks every image passes before the renderers touch its memory.
#include "effect/eye_image.h"

#include <cstdlib>

EyeImageState checkEyeImage(const EyeImage& image) {
  if (image.rod.x2 <= image.rod.x1 || image.rod.y2 <= image.rod.y1) return EyeImageState::Empty;
  // Sides in 64 bits: a region from one end of the 32-bit range to the other is far
  // beyond the limit, not a negative width.
  const long long width = (long long)image.rod.x2 - image.rod.x1;
  const long long height = (long long)image.rod.y2 - image.rod.y1;
  if (width > kEyeImageMaxSide || height > kEyeImageMaxSide) return EyeImageState::Unusable;
  long long pixelBytes = 0;
  switch (image.depth) {
    case OFX::eBitDepthByte:
    case OFX::eBitDepthByteBGR:
      pixelBytes = 4;
      break;
    case OFX::eBitDepthFloat:
    case OFX::eBitDepthFloatBGR:
      pixelBytes = 16;
      break;
    default:
      return EyeImageState::Unusable;
  }
  if (!image.data) return EyeImageState::Unusable;
  if (std::llabs((long long)image.rowBytes) < width * pixelBytes) return EyeImageState::Unusable;
  return EyeImageState::Usable;
}
