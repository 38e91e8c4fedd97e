// The flat colours of an A-buffer frame: one sample for each texture and sampler pair
// whose every sample is the same colour.
#include <cstdint>

#include "dib/abuffer_internal.h"

namespace {

// The bytes from lo to hi (exclusive) and those of the target's rows overlap.
bool inTarget(const tA_BUFFER_SURFACE& target, uintptr_t lo, uintptr_t hi) {
  if (!target.bits || target.height < 1) return false;
  const uintptr_t bottom = reinterpret_cast<uintptr_t>(target.bits);
  const uintptr_t top = reinterpret_cast<uintptr_t>(target.bits + (ptrdiff_t)(target.height - 1) * target.stride);
  const long long rowBytes = ((long long)target.width * target.bitsPerPixel + 7) / 8;
  const long long step = target.stride < 0 ? -(long long)target.stride : target.stride;
  const uintptr_t first = bottom < top ? bottom : top;
  const uintptr_t end = (bottom < top ? top : bottom) + (uintptr_t)(rowBytes > step ? rowBytes : step);
  return lo < end && first < hi;
}

}  // namespace

ABufferFlatColours::ABufferFlatColours(const tA_BUFFER_PARAM& frame) : floatTarget(frame.floatTarget != 0) {
  const INT count = frame.textureCount < QV3D_MAX_TEXTURES ? frame.textureCount : QV3D_MAX_TEXTURES;
  for (INT i = 0; i < QV3D_MAX_TEXTURES; ++i) {
    pairs[i].sample32 = nullptr;
    pairs[i].sample128 = nullptr;
    pairs[i].flat = pairs[i].held = false;
    keep[i] = false;
    if (i >= count || frame.blendMode == ABUFFER_BLEND_CUSTOM) continue;
    // The texel and the bytes a reader may take past it.
    const uintptr_t texel = reinterpret_cast<uintptr_t>(frame.textureSurfaces[i].bits);
    keep[i] = texel && !inTarget(frame.targetSurface, texel, texel + 16);
  }
}

void ABufferFlatColours::sample(tACTIVEREGIONLIST* e, Pair* p, tA_BUFFER_PARAM* frame) {
  const CScanlineIntersect* c = e->pIntersect;
  if (floatTarget)
    c->pfnSample128(e, &e->flat128, frame);
  else
    c->pfnSample32(e, &e->flat32, frame);
  if (!p || !keep[c->textureIndex]) return;
  if (floatTarget)
    p->colour128 = e->flat128;
  else
    p->colour32 = e->flat32;
  p->held = true;
}
