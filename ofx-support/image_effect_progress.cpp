// Progress reports to the host, through its private progress suite when it offers
// one, else through the standard one; either may be missing.
#include "ofx-support/api/ofx.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/suites.h"

namespace OFX {

// The choice of suite depends on the function pointer as well as the suite, so a private suite
// without a start function falls through to the standard one.
void ImageEffect::progressStart(const std::string& messageId, const std::string& label, bool flag) {
  const OfxZorvaProgressSuiteV2* hostSuite = Private::hostProgressSuite;
  const OfxProgressSuiteV1* suite = Private::progressSuite;
  if (hostSuite && hostSuite->progressStart) {
    // A private start that fails is not retried on the standard suite; the flag just becomes
    // false, which silences later updates and the end call.
    progressStartSuccess_ =
        hostSuite->progressStart(effectHandle_, label.c_str(), messageId.c_str(), flag ? 1 : 0) == kOfxStatOK;
  } else if (suite && suite->progressStart) {
    progressStartSuccess_ = suite->progressStart(effectHandle_, label.c_str()) == kOfxStatOK;
  }
}

void ImageEffect::progressStart(const std::string& label) {
  const OfxProgressSuiteV1* suite = Private::progressSuite;
  if (suite && suite->progressStart)
    progressStartSuccess_ = suite->progressStart(effectHandle_, label.c_str()) == kOfxStatOK;
}

bool ImageEffect::progressUpdate(double t) {
  // Without a successful start the host is not called, and true tells the effect to carry on
  // working.
  if (!progressStartSuccess_) return true;
  const OfxZorvaProgressSuiteV2* hostSuite = Private::hostProgressSuite;
  const OfxProgressSuiteV1* suite = Private::progressSuite;
  // This value stands when neither suite has an update function, so the result is true.
  OfxStatus status = kOfxStatOK;
  if (hostSuite && hostSuite->progressUpdate)
    status = hostSuite->progressUpdate(effectHandle_, t);
  else if (suite && suite->progressUpdate)
    status = suite->progressUpdate(effectHandle_, t);
  // Other failure codes also give true: a host that fails to draw its progress bar does not cancel
  // the render.
  return status != kOfxStatReplyNo;
}

void ImageEffect::progressEnd() {
  // An end is sent only after a start that succeeded, so the host gets no unmatched end from a
  // failed start.
  if (!progressStartSuccess_) return;
  const OfxZorvaProgressSuiteV2* hostSuite = Private::hostProgressSuite;
  const OfxProgressSuiteV1* suite = Private::progressSuite;
  if (hostSuite && hostSuite->progressEnd)
    hostSuite->progressEnd(effectHandle_);
  else if (suite && suite->progressEnd)
    suite->progressEnd(effectHandle_);
}

}  // namespace OFX
