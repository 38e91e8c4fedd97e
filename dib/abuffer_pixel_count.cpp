// The coverage counts of a walk's current pixel straight from the crossing's edges
// (abuffer_pixel_count.h), with the plain and the wide column sums.
#include "dib/abuffer_pixel_count.h"

INT ABufferPixelCount(CScanlineIntersect* c, const SCANLINESTEP* s) {
  return abuffer_count::pixelCount<ABufferColumnSum>(c, s);
}

INT ABufferPixelCountSSSE3(CScanlineIntersect* c, const SCANLINESTEP* s) {
  return abuffer_count::pixelCount<ABufferColumnSumWide>(c, s);
}
