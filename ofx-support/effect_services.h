// Services of the layer that belong to no effect instance: what the host is, and
// OpenCL program building by the host.
#pragma once

#include "ofx-support/host_description.h"

struct _cl_program;

namespace OFX {

// The host description once the first load has made it, otherwise null.
const ImageEffectHostDescription* getHostDescription();

// Whether the load obtained the host's OpenCL program suite.
bool isOpenCLProgramSuiteAvailable();

// Has the host build `source` for its OpenCL context: true exactly when the host
// answers kOfxStatOK, having written the program through `program`. Without the
// host's suite nothing is called and the answer is false.
bool buildOpenCLProgram(const char* source, int flag, struct _cl_program** program);

}  // namespace OFX
