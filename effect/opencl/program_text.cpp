#include "effect/opencl/program_text.h"

#include <cstring>

namespace {
#include "effect/opencl/stereo_adjust.cl.inc"
}  // namespace

size_t Stereoscopic3DAdjust_OpenCL_GetSourceLength() { return kTextLength; }

void Stereoscopic3DAdjust_OpenCL_GetSource(char* buffer) {
  char* end = buffer;
  *end = '\0';
  for (unsigned char index : kWordIndices) {
    const char* word = kWords[index - 1];
    size_t length = std::strlen(word);
    std::memcpy(end, word, length);
    end += length;
    *end++ = ' ';
  }
  *end = '\0';
}
