#include "ofx-support/image_processor.h"

#include <algorithm>
#include <cstdint>

namespace OFX {

ImageProcessor::ImageProcessor(ImageEffect& effect)
    : MultiThread::Processor(),
      effect_(effect),
      dstImg_(nullptr),
      renderWindow_{0, 0, 0, 0},
      viewsToRender_(0),
      renderView_(0) {}

ImageProcessor::~ImageProcessor() {}

void ImageProcessor::multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) {
  if (threadMax == 0) return;
  // In 64 bits: (i + 1) * h must not wrap for tall windows split many ways, and an
  // inverted window has no rows rather than a huge unsigned height.
  std::int64_t y1 = renderWindow_.y1;
  std::uint64_t h = renderWindow_.y2 > renderWindow_.y1 ? std::uint64_t(std::int64_t(renderWindow_.y2) - y1) : 0;
  std::uint64_t i = threadIndex, n = threadMax;
  OfxRectI band = renderWindow_;
  band.y1 = int(y1 + std::int64_t(std::min((i * h) / n, h)));
  band.y2 = int(y1 + std::int64_t(std::min(((i + 1) * h) / n, h)));
  multiThreadProcessImages(band);
}

void ImageProcessor::process() {
  if (!dstImg_) return;
  if (renderWindow_.x2 <= renderWindow_.x1 || renderWindow_.y2 <= renderWindow_.y1) return;
  preProcess();
  multiThread(0);
  postProcess();
}

}  // namespace OFX
