/*
 * Defines the process-wide host pointer, the suite pointers and the load count, all starting
 * empty, together with two operations: clearing suite pointers and reporting one that is missing.
 * Clearing walks a single list that pairs each pointer with a keep flag, so both kinds of reset
 * work from the same list. The host pointer and the load count are not in that list and pass
 * through a reset unchanged.
 */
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

namespace {
// Every suite pointer of the layer, once, with whether the last unload keeps it.
template <typename Visit>
void forEachSuite(Visit visit) {
  // The flag true means that SuiteReset::LastUnload leaves the pointer alone. A suite variable
  // without a line here would survive both kinds of reset.
  visit(imageEffectSuite, false);
  visit(propertySuite, false);
  visit(parameterSuite, false);
  visit(memorySuite, false);
  visit(multiThreadSuite, false);
  visit(messageSuite, false);
  visit(messageSuiteV2, false);
  visit(progressSuite, true);
  visit(hostProgressSuite, true);
  visit(timeLineSuite, true);
  visit(stereoscopicSuite, false);
  visit(keyframeSuite, true);
  visit(hostEffectSuite, true);
  visit(interactSuite, false);
  visit(hwndInteractSuite, false);
  visit(hwndOverlayInteractSuite, false);
  visit(openCLProgramSuite, false);
}
}  // namespace

void resetSuites(SuiteReset which) {
  forEachSuite([which](auto& suite, bool keptByLastUnload) {
    // The pointer comes by reference, so the assignment clears the namespace variable itself. With
    // LastUnload, messageSuite (false) becomes null while progressSuite (true) keeps its value.
    if (which == SuiteReset::All || !keptByLastUnload) suite = nullptr;
  });
}

void throwSuiteNotObtained(const char* suiteName) {
  Log::error(true, "The host's '%s' suite was not obtained by a successful load.", suiteName);
  throw Exception::HostInadequate(suiteName);
}

}  // namespace Private
}  // namespace OFX
