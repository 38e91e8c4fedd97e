// Texture samplers of the A-buffer that read one texel or one 2 x 2 block: nearest
// texel, bilinear, and perspective-correct bilinear.
#include <cmath>

#include "dib/abuffer_texel.h"

namespace {

// One axis of a bilinear sample: the first of the two texels and the 2.14 weight of
// the second. Before the first texel the edge texel repeats; from the last texel on
// the position moves back to the second-to-last texel with no fraction, so the last
// two are read and the second-to-last one is the sample. An axis one texel long has
// no second texel.
void bilinearAxis(INT u, INT size, INT* p, INT* f) {
  if (size < 2) {
    *p = 0;
    *f = 0;
    return;
  }
  if ((u >> 14) >= size - 1) u = (size - 2) * QV_ONE14;
  if (u < 0) u = 0;
  *p = u >> 14;
  *f = u & QV_FRACTION14;
}

// The texel at 2.14 position (u, v) interpolated from its 2 x 2 block into slot 0 of
// the texture record. A texture one texel wide or high is read within its bounds:
// by the vertical reader, or with the row read twice.
void readBilinear(QVXCHG* x, const tA_BUFFER_SURFACE& s, INT u, INT v) {
  INT px, py, fx, fy;
  bilinearAxis(u, s.width, &px, &fx);
  bilinearAxis(v, s.height, &py, &fy);
  ABufferTexelCursor(x, s, px, py);
  x->fracX = fx;
  x->fracY = fy;
  x->srcPitch = s.height >= 2 ? -s.stride : 0;
  if (s.width >= 2)
    x->pfnReadBilinear(x);
  else if (s.height >= 2)
    x->pfnReadLinear(x);
  else
    x->pfnRead(x);
}

// The perspective-correct position: (u/w) x w and (v/w) x w with w = 1 / (1/w),
// rounded half to even in 2.14. A position that is not a number (a w of 0) is 0.
INT perspectivePosition(FLOAT valueOverW, FLOAT w) {
  const DOUBLE p = (DOUBLE)valueOverW * (DOUBLE)w * QV_ONE14;
  if (!std::isfinite(p)) return 0;
  return QvRoundHalfEvenToInt(p);
}

void readPerspective(tACTIVEREGIONLIST* e, tA_BUFFER_PARAM* frame) {
  const SCANLINESTEP& s = e->step;
  const FLOAT w = 1.0f / s.w.f;
  readBilinear(&frame->textureXchg, ABufferTextureOf(e, frame), perspectivePosition(s.u.f, w),
               perspectivePosition(s.v.f, w));
}

void readNearest(tACTIVEREGIONLIST* e, tA_BUFFER_PARAM* frame) {
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  QVXCHG* x = &frame->textureXchg;
  ABufferTexelCursor(x, t, ABufferClampIndex(e->step.u.i >> 14, t.width),
                     ABufferClampIndex(e->step.v.i >> 14, t.height));
  x->pfnRead(x);
}

}  // namespace

void ABufferSampleNearest32(tACTIVEREGIONLIST* e, tQVPIXEL32* out, tA_BUFFER_PARAM* frame) {
  readNearest(e, frame);
  ABufferSlotToBytes(&frame->textureXchg, reinterpret_cast<BYTE*>(out));
}

void ABufferSampleNearest128(tACTIVEREGIONLIST* e, tQVPIXEL128* out, tA_BUFFER_PARAM* frame) {
  readNearest(e, frame);
  ABufferSlotToFloats(&frame->textureXchg, reinterpret_cast<FLOAT*>(out));
}

void ABufferSampleBilinear32(tACTIVEREGIONLIST* e, tQVPIXEL32* out, tA_BUFFER_PARAM* frame) {
  readBilinear(&frame->textureXchg, ABufferTextureOf(e, frame), e->step.u.i, e->step.v.i);
  ABufferSlotToBytes(&frame->textureXchg, reinterpret_cast<BYTE*>(out));
}

void ABufferSampleBilinear128(tACTIVEREGIONLIST* e, tQVPIXEL128* out, tA_BUFFER_PARAM* frame) {
  readBilinear(&frame->textureXchg, ABufferTextureOf(e, frame), e->step.u.i, e->step.v.i);
  ABufferSlotToFloats(&frame->textureXchg, reinterpret_cast<FLOAT*>(out));
}

void ABufferSamplePerspective32(tACTIVEREGIONLIST* e, tQVPIXEL32* out, tA_BUFFER_PARAM* frame) {
  readPerspective(e, frame);
  ABufferSlotToBytes(&frame->textureXchg, reinterpret_cast<BYTE*>(out));
}

void ABufferSamplePerspective128(tACTIVEREGIONLIST* e, tQVPIXEL128* out, tA_BUFFER_PARAM* frame) {
  readPerspective(e, frame);
  ABufferSlotToFloats(&frame->textureXchg, reinterpret_cast<FLOAT*>(out));
}

bool ABufferSamplerReadsOneTexel(ABUFFERSAMPLE32PROC sampler) {
  return sampler == ABufferSampleNearest32 || sampler == ABufferSampleBilinear32 ||
         sampler == ABufferSamplePerspective32;
}
