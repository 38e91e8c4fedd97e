// The host's time line, when it offers one.
#include "ofx-support/api/ofx.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/suites.h"

namespace OFX {

double ImageEffect::timeLineGetTime() {
  const OfxTimeLineSuiteV1* suite = Private::timeLineSuite;
  double time = 0.0;
  // The tests run left to right, so the call is made only when suite and function exist. On
  // failure the literal 0 is returned, not whatever the host may have left in time.
  if (!suite || !suite->getTime || suite->getTime(effectHandle_, &time) != kOfxStatOK) return 0.0;
  return time;
}

void ImageEffect::timeLineGotoTime(double t) {
  const OfxTimeLineSuiteV1* suite = Private::timeLineSuite;
  if (suite && suite->gotoTime) suite->gotoTime(effectHandle_, t);
}

void ImageEffect::timeLineGetBounds(double& t1, double& t2) {
  const OfxTimeLineSuiteV1* suite = Private::timeLineSuite;
  // Both outputs are set before the call because its status is not checked; the caller never sees
  // uninitialised bounds.
  t1 = 0.0;
  t2 = 0.0;
  if (suite && suite->getTimeBounds) suite->getTimeBounds(effectHandle_, &t1, &t2);
}

}  // namespace OFX
