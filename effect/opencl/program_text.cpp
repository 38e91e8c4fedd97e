/*
 * Unpacks the kernel text from generated tables into a buffer the caller has first sized as the
 * length plus one.
 */
#include "effect/opencl/program_text.h"

#include "dib/opencl_program.h"

namespace {
#include "effect/opencl/stereo_adjust.cl.inc"

const QvOCLPackedText kText = {kWords, kWordIndices, sizeof kWordIndices, kTextLength};
}  // namespace

size_t Stereoscopic3DAdjust_OpenCL_GetSourceLength() { return kTextLength; }

void Stereoscopic3DAdjust_OpenCL_GetSource(char* buffer) { QvOCLAssembleText(kText, buffer); }
