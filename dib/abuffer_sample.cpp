// Texture samplers of the A-buffer that read one texel or one 2 x 2 block: nearest
// texel, bilinear, and perspective-correct bilinear.
#include <cmath>

#include "dib/abuffer_texel.h"
#include "dib/exchange_internal.h"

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

// The bilinear sample at (u, v) of a texture of the 32-bit types at 8-bit precision,
// at least 2 x 2 texels, read straight from its rows: what the engine's reader
// QvXCHGReadBilinear32 gives for the block readBilinear places it on.
inline void bilinear32At(const tA_BUFFER_SURFACE& s, INT u, INT v, BYTE* out) {
  INT px, py, fx, fy;
  bilinearAxis(u, s.width, &px, &fx);
  bilinearAxis(v, s.height, &py, &fy);
  const BYTE* a = s.bits + (ptrdiff_t)(s.height - 1 - py) * s.stride + (ptrdiff_t)px * 4;
  const BYTE* c = a - s.stride;
  const QvXCHGWeights w = QvXCHGBilinearWeights(fx, fy);
  for (int k = 0; k < 4; ++k)
    out[k] = (BYTE)((w.w00 * a[k] + w.w10 * a[4 + k] + w.w01 * c[k] + w.w11 * c[4 + k]) >> 14);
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
    bilinear32At(t, e->step.u.i, e->step.v.i, reinterpret_cast<BYTE*>(out));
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

void ABufferSampleRun32(tACTIVEREGIONLIST* e, BYTE* out, INT count, tA_BUFFER_PARAM* frame, INT renderState) {
  SCANLINESTEP& s = e->step;
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  if (e->pIntersect->pfnSample32 == ABufferSampleBilinear32 && renderState == QV3DRENDERSTATE_LINEAR &&
      readsBilinear32(&frame->textureXchg, t)) {
    INT u = s.u.i, v = s.v.i;
    for (INT i = 0; i < count; ++i, out += 4) {
      bilinear32At(t, u, v, out);
      u = ABufferAdd(u, s.dudx.i);
      v = ABufferAdd(v, s.dvdx.i);
    }
    s.u.i = u;
    s.v.i = v;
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
