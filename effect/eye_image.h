// What the effect's renderers need to know of one image the host handed out: where its
// pixels are, how far apart its rows lie, their depth, and the picture rectangle they
// cover. Rows are stored bottom row first: memory row r, at data + r * rowBytes, holds
// picture row rod.y1 + r. Negative row bytes walk the rows downward through memory.
#pragma once

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/enums.h"

struct EyeImage {
  void* data = nullptr;
  int rowBytes = 0;
  OFX::BitDepthEnum depth = OFX::eBitDepthNone;
  OfxRectI rod = {0, 0, 0, 0};

  int width() const { return rod.x2 - rod.x1; }
  int height() const { return rod.y2 - rod.y1; }
};

// The largest width or height the renderers take: the picture's edges must stay
// addressable in the DIB engine's 2.14 fixed point.
constexpr int kEyeImageMaxSide = 131071;

// What a renderer can do with an image.
enum class EyeImageState {
  Empty,     // no pixels: the region of definition has no columns or no rows
  Usable,    // Byte, ByteBGR, Float or FloatBGR pixels over rows of at least a row's bytes
  Unusable,  // pixels the renderers cannot reach: a null data pointer, rows shorter than
             // a row of pixels, another depth, or a side beyond kEyeImageMaxSide
};
EyeImageState checkEyeImage(const EyeImage& image);
