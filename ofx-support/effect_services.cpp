/*
 * Thin forwarding layer over the pointers held in Private, so every answer depends on what the
 * load has put there.
 */
#include "ofx-support/effect_services.h"

#include "ofx-support/api/ofx.h"
#include "ofx-support/suites.h"

namespace OFX {

const ImageEffectHostDescription* getHostDescription() { return Private::hostDescription; }

bool isOpenCLProgramSuiteAvailable() { return Private::openCLProgramSuite != nullptr; }

bool buildOpenCLProgram(const char* source, int flag, struct _cl_program** program) {
  const OfxOpenCLProgramSuiteV1* suite = Private::openCLProgramSuite;
  // A suite can be present with this entry empty, so both are tested.
  if (!suite || !suite->buildProgram) return false;
  return suite->buildProgram(source, flag, program) == kOfxStatOK;
}

}  // namespace OFX
