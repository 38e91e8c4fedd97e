// The effect's OpenCL program text, held packed in the module (a word table and a stream
// of one-byte word indices generated at build time from stereo_adjust.cl) and assembled
// on demand.
#pragma once

#include <cstddef>

// The name of the program's one kernel. It looks generated but is fixed: it is the
// name under which the module has always made its kernel from the program text, so it
// stays as it is.
constexpr char kStereoscopic3DAdjustKernelName[] = "kb65dd6090";

// The length of the assembled text in characters, without the terminating zero.
size_t Stereoscopic3DAdjust_OpenCL_GetSourceLength();

// Writes the text into `buffer` (at least the length + 1 bytes): starting from an empty
// text, each indexed word followed by one blank, then a terminating zero.
void Stereoscopic3DAdjust_OpenCL_GetSource(char* buffer);
