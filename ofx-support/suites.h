// The host and its suites, as the layer holds them for the whole process.
//
// The set-host function stores the host; the load action is the only writer of the
// suite pointers (each null until fetched, and null when the host did not offer the
// suite). Every other part of the layer calls the host only through these pointers,
// and only after testing them: an optional suite that is missing is skipped or
// reported as its users say; a mandatory one goes through requireSuite.
#pragma once

#include "ofx-support/api/ofx.h"

namespace OFX {
namespace Private {

extern OfxHost* host;

extern const OfxImageEffectSuiteV1* imageEffectSuite;
extern const OfxPropertySuiteV1* propertySuite;
extern const OfxParameterSuiteV1* parameterSuite;
extern const OfxMemorySuiteV1* memorySuite;
extern const OfxMultiThreadSuiteV1* multiThreadSuite;
extern const OfxMessageSuiteV1* messageSuite;
extern const OfxMessageSuiteV2* messageSuiteV2;
extern const OfxProgressSuiteV1* progressSuite;
extern const OfxZorvaProgressSuiteV2* hostProgressSuite;
extern const OfxTimeLineSuiteV1* timeLineSuite;
extern const OfxZorvaStereoscopicImageEffectSuiteV1* stereoscopicSuite;
extern const OfxZorvaKeyframeSuiteV1* keyframeSuite;
extern const OfxZorvaEffectSuiteV1* hostEffectSuite;
extern const OfxInteractSuiteV1* interactSuite;
extern const OfxHWndInteractSuiteV1* hwndInteractSuite;
extern const OfxHWndOverlayInteractSuiteV1* hwndOverlayInteractSuite;
extern const OfxOpenCLProgramSuiteV1* openCLProgramSuite;

// Loads minus unloads.
extern int loadCount;

// Which suite pointers resetSuites sets to null.
enum class SuiteReset {
  // The twelve that the unload bringing the load count to 0 forgets; the progress, host
  // progress, time-line, keyframe and host-effect suites keep their last values until
  // the next first load fetches them again.
  LastUnload,
  // Every one of them, as a newly loaded module has them.
  All,
};
void resetSuites(SuiteReset which);

// Reports a mandatory suite that the load did not obtain (for instance an action
// sent after a failed load): an error line naming the suite, then
// Exception::HostInadequate with the suite's name, which the main entry answers with
// kOfxStatErrMissingHostFeature.
[[noreturn]] void throwSuiteNotObtained(const char* suiteName);

// The suite itself, or throwSuiteNotObtained when the load did not obtain it.
template <typename Suite>
const Suite& requireSuite(const Suite* suite, const char* suiteName) {
  if (!suite) throwSuiteNotObtained(suiteName);
  return *suite;
}

// The image-effect suite of the load, through requireSuite.
inline const OfxImageEffectSuiteV1& effectSuite() { return requireSuite(imageEffectSuite, kOfxImageEffectSuite); }

}  // namespace Private
}  // namespace OFX
