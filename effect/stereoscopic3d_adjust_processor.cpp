// The CPU processors: each band of the render window through renderEyeBand.
#include "effect/stereoscopic3d_adjust_processor.h"

#include "effect/band_thread_share.h"
#include "effect/image_adapters.h"
#include "ofx-support/image.h"

// Carries one render's inputs in the base class and turns each band of the render window into one
// renderEyeBand call. A worker thread enters through multiThreadFunction, which sets its thread
// share and passes on to the base version; the band then arrives in multiThreadProcessImages. All
// bands read the same images, values and window, so the setters must be done before process()
// starts. Until then the source is null and the adjustments are zero.
Stereoscopic3DAdjustBase::Stereoscopic3DAdjustBase(OFX::ImageEffect& effect)
    : OFX::ImageProcessor(effect), srcImg_(nullptr), values_(), time_(0.0) {}

Stereoscopic3DAdjustBase::~Stereoscopic3DAdjustBase() {}

template <class PIX, int NCOMPONENTS, int MAXVALUE, int isBGRA>
void Stereoscopic3DAdjust<PIX, NCOMPONENTS, MAXVALUE, isBGRA>::multiThreadFunction(unsigned int threadIndex,
                                                                                   unsigned int threadMax) {
  // A named object, so the share stays in force until the base call below has returned.
  BandThreadShare share(threadMax);
  Stereoscopic3DAdjustBase::multiThreadFunction(threadIndex, threadMax);
}

template <class PIX, int NCOMPONENTS, int MAXVALUE, int isBGRA>
void Stereoscopic3DAdjust<PIX, NCOMPONENTS, MAXVALUE, isBGRA>::multiThreadProcessImages(OfxRectI procWindow) {
  const EyeImage dst = eyeImageOf(*dstImg_);
  // Stays default-built when there is no source image; the test of srcImg_ below keeps it from
  // being checked.
  EyeImage src;
  if (srcImg_) src = eyeImageOf(*srcImg_);
  // The set-up has checked both: a source without pixels renders as no source.
  const bool withSource = srcImg_ && checkEyeImage(src) == EyeImageState::Usable;
  // With a window from y 0 to 1080, a band from 0 to 270 gives true, and a single band from 0 to
  // 1080 gives false.
  const bool besideOthers = procWindow.y1 != renderWindow_.y1 || procWindow.y2 != renderWindow_.y2;
  renderEyeBand(dst, withSource ? &src : nullptr, values_, renderView_, procWindow.y1, procWindow.y2, besideOthers);
}

// These match the header's extern template lines, which stop other sources from making the code
// themselves. A type used by render but absent here would not link.
template class Stereoscopic3DAdjust<unsigned char, 4, 255, 1>;
template class Stereoscopic3DAdjust<unsigned char, 4, 255, 0>;
template class Stereoscopic3DAdjust<float, 4, 1, 1>;
template class Stereoscopic3DAdjust<float, 4, 1, 0>;
