#include "ofx-support/suites.h"

#include "ofx-support/exceptions.h"
#include "ofx-support/log.h"

namespace OFX {
namespace Private {

OfxHost* host = nullptr;

const OfxImageEffectSuiteV1* imageEffectSuite = nullptr;
const OfxPropertySuiteV1* propertySuite = nullptr;
const OfxParameterSuiteV1* parameterSuite = nullptr;
const OfxMemorySuiteV1* memorySuite = nullptr;
const OfxMultiThreadSuiteV1* multiThreadSuite = nullptr;
const OfxMessageSuiteV1* messageSuite = nullptr;
const OfxMessageSuiteV2* messageSuiteV2 = nullptr;
const OfxProgressSuiteV1* progressSuite = nullptr;
const OfxZorvaProgressSuiteV2* hostProgressSuite = nullptr;
const OfxTimeLineSuiteV1* timeLineSuite = nullptr;
const OfxZorvaStereoscopicImageEffectSuiteV1* stereoscopicSuite = nullptr;
const OfxZorvaKeyframeSuiteV1* keyframeSuite = nullptr;
const OfxZorvaEffectSuiteV1* hostEffectSuite = nullptr;
const OfxInteractSuiteV1* interactSuite = nullptr;
const OfxHWndInteractSuiteV1* hwndInteractSuite = nullptr;
const OfxHWndOverlayInteractSuiteV1* hwndOverlayInteractSuite = nullptr;
const OfxOpenCLProgramSuiteV1* openCLProgramSuite = nullptr;

int loadCount = 0;

void throwSuiteNotObtained(const char* suiteName) {
  Log::error(true, "The host's '%s' suite was not obtained by a successful load.", suiteName);
  throw Exception::HostInadequate(suiteName);
}

}  // namespace Private
}  // namespace OFX
