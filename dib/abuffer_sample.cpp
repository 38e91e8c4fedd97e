// Texture samplers of the A-buffer that read one texel or one 2 x 2 block: nearest
// texel, bilinear, and perspective-correct bilinear.
#include <cmath>

#include "dib/abuffer_texel.h"

namespace {

// The texel at 2.14 position (u, v) interpolated from its 2 x 2 block into slot 0 of
// the texture record. A texture one texel wide or high is read within its bounds:
// by the vertical reader, or with the row read twice.
void readBilinear(QVXCHG* x, const tA_BUFFER_SURFACE& s, INT u, INT v) {
  INT px, py, fx, fy;
  ABufferBilinearAxis(u, s.width, &px, &fx);
  ABufferBilinearAxis(v, s.height, &py, &fy);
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

// True where bilinear32At serves the frame's texture.
inline bool readsBilinear32(const QVXCHG* x, const tA_BUFFER_SURFACE& s) {
  return x->pfnReadBilinear == QvXCHGReadBilinear32 && s.width >= 2 && s.height >= 2;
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
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  if (readsBilinear32(&frame->textureXchg, t)) {
    ABufferBilinear32At(t, e->step.u.i, e->step.v.i, reinterpret_cast<BYTE*>(out));
    return;
  }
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

void ABufferBilinearRun32(const tA_BUFFER_SURFACE& t, INT u, INT v, INT dudx, INT dvdx, INT count, BYTE* out) {
  for (INT i = 0; i < count; ++i, out += 4) {
    ABufferBilinear32At(t, u, v, out);
    u = ABufferAdd(u, dudx);
    v = ABufferAdd(v, dvdx);
  }
}

const tA_BUFFER_SURFACE* ABufferBilinearRunTexture(const tACTIVEREGIONLIST* e, const tA_BUFFER_PARAM* frame) {
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  return e->pIntersect->pfnSample32 == ABufferSampleBilinear32 && readsBilinear32(&frame->textureXchg, t) ? &t
                                                                                                          : nullptr;
}

void ABufferSampleRun32(tACTIVEREGIONLIST* e, BYTE* out, INT count, tA_BUFFER_PARAM* frame, INT renderState,
                        ABUFFERBILINEARRUNPROC bilinearRun) {
  SCANLINESTEP& s = e->step;
  const tA_BUFFER_SURFACE* t = renderState == QV3DRENDERSTATE_LINEAR ? ABufferBilinearRunTexture(e, frame) : nullptr;
  if (t) {
    bilinearRun(*t, s.u.i, s.v.i, s.dudx.i, s.dvdx.i, count, out);
    s.u.i = (INT)((uint32_t)s.u.i + (uint32_t)s.dudx.i * (uint32_t)count);
    s.v.i = (INT)((uint32_t)s.v.i + (uint32_t)s.dvdx.i * (uint32_t)count);
    return;
  }
  for (INT i = 0; i < count; ++i, out += 4) {
    tQVPIXEL32 px;
    e->pIntersect->pfnSample32(e, &px, frame);
    std::memcpy(out, &px, 4);
    ABufferStepWholePixel(&s, renderState);
  }
}

bool ABufferSamplerReadsOneTexel(ABUFFERSAMPLE32PROC sampler) {
  return sampler == ABufferSampleNearest32 || sampler == ABufferSampleBilinear32 ||
         sampler == ABufferSamplePerspective32;
}
