// Texture samplers of the A-buffer that weigh many texels: bicubic (four by four
// taps of the cubic-convolution tables), the area average over the pixel's footprint
// (box), and box along one axis with bicubic along the other.
//
// The 8-bit forms keep positions, phases and weights in 2.14 integers; the box
// weights are shifted so that at most 255 weighted texels are summed at full
// precision.
#include "dib/abuffer_texel.h"
#include "dib/bicubic_weights.h"

namespace {

// The four taps of one cubic axis: sample centre c = position + footprint / 2 + 8192,
// texel p = floor(c / 16384), phase c - p x 16384; taps p - 2 to p + 1 kept inside
// the texture.
struct CubicAxis {
  INT index[4];
  INT phase;
};

CubicAxis cubicAxis(INT position, INT footprint, INT size) {
  const long long c = (long long)position + footprint / 2 + QV_HALF14;
  const long long p = c >> 14;
  CubicAxis a;
  a.phase = (INT)(c - p * QV_ONE14);
  for (int k = 0; k < 4; ++k) a.index[k] = ABufferClampIndex(p - 2 + k, size);
  return a;
}

// The texels one box axis covers and their 2.14 weights (the parts of each texel
// inside the footprint).
struct BoxAxis {
  INT first, count;  // texels first to first + count - 1
  long long lo, hi;  // the footprint, cut to the texture
  INT weight(INT k) const {
    const long long start = (long long)(first + k) * QV_ONE14;
    if (count == 1) return (INT)(hi - lo);
    if (k == 0) return (INT)(start + QV_ONE14 - lo);
    if (k == count - 1 && (hi & QV_FRACTION14)) return (INT)(hi - start);
    return QV_ONE14;
  }
};

BoxAxis boxAxis(INT position, INT footprint, INT size) {
  const long long limit = (long long)size * QV_ONE14;
  auto cut = [&](long long v) { return v < 0 ? 0 : (v > limit ? limit : v); };
  const long long u = cut(position);
  BoxAxis a;
  a.lo = cut(u - footprint / 2);
  a.hi = cut(u + footprint / 2);
  a.first = (INT)(a.lo >> 14);
  const INT end = (INT)((a.hi + QV_FRACTION14) >> 14);
  a.count = end > a.first ? end - a.first : 0;
  return a;
}

// The precision shift of n weighted texels: halve n until it is at most 255.
INT precisionShift(long long n) {
  INT s = 0;
  while (n > 255 && s < 14) {
    n >>= 1;
    ++s;
  }
  return s;
}

inline INT byteLimit(long long v) { return v < 0 ? 0 : (v > 255 ? 255 : (INT)v); }
inline FLOAT unitLimit(FLOAT v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// A float footprint's divisor: its size in pixels, or 1 for an empty one.
inline FLOAT floatDivisor(FLOAT size) { return size > 0.0f ? size : 1.0f; }

}  // namespace

namespace {

// The four by four taps of a crossing's bicubic sample and their 2.14 weights.
struct CubicTaps {
  CubicAxis x, y;
  const INT* wx;
  const INT* wy;
  CubicTaps(const tACTIVEREGIONLIST* e, const tA_BUFFER_SURFACE& t)
      : x(cubicAxis(e->step.u.i, e->pIntersect->scaleX, t.width)),
        y(cubicAxis(e->step.v.i, e->pIntersect->scaleY, t.height)),
        wx(QvBiCubicWeights14(x.phase)),
        wy(QvBiCubicWeights14(y.phase)) {}
};

}  // namespace

void ABufferSampleBicubic32(tACTIVEREGIONLIST* e, tQVPIXEL32* out, tA_BUFFER_PARAM* frame) {
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  QVXCHG* x = &frame->textureXchg;
  const CubicTaps taps(e, t);
  const CubicAxis &ax = taps.x, &ay = taps.y;
  const INT *wx = taps.wx, *wy = taps.wy;
  long long total[4] = {0, 0, 0, 0};
  for (int j = 0; j < 4; ++j) {
    INT row[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      BYTE texel[4];
      ABufferReadTexelBytes(x, t, ax.index[i], ay.index[j], texel);
      for (int k = 0; k < 4; ++k) row[k] += texel[k] * wx[i];
    }
    for (int k = 0; k < 4; ++k) total[k] += (long long)((DOUBLE)row[k] * wy[j] / QV_ONE14);
  }
  BYTE* o = reinterpret_cast<BYTE*>(out);
  for (int k = 0; k < 4; ++k) o[k] = (BYTE)byteLimit((total[k] + QV_HALF14) / QV_ONE14);
}

void ABufferSampleBicubic128(tACTIVEREGIONLIST* e, tQVPIXEL128* out, tA_BUFFER_PARAM* frame) {
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  QVXCHG* x = &frame->textureXchg;
  // The 2.14 weights as floats; the two factors of 1/16384 bring the sums back to
  // texel scale.
  const CubicTaps taps(e, t);
  const CubicAxis &ax = taps.x, &ay = taps.y;
  const INT *wx = taps.wx, *wy = taps.wy;
  FLOAT total[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int j = 0; j < 4; ++j) {
    FLOAT row[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
      FLOAT texel[4];
      ABufferReadTexelFloats(x, t, ax.index[i], ay.index[j], texel);
      for (int k = 0; k < 4; ++k) row[k] += (FLOAT)wx[i] * texel[k];
    }
    for (int k = 0; k < 4; ++k) total[k] += (FLOAT)wy[j] * (1.0f / QV_ONE14) * (1.0f / QV_ONE14) * row[k];
  }
  out->blue = total[0];
  out->green = total[1];
  out->red = total[2];
  out->alpha = unitLimit(total[3]);
}

void ABufferSampleBox32(tACTIVEREGIONLIST* e, tQVPIXEL32* out, tA_BUFFER_PARAM* frame) {
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  QVXCHG* x = &frame->textureXchg;
  const CScanlineIntersect* c = e->pIntersect;
  const BoxAxis bx = boxAxis(e->step.u.i, c->scaleX, t.width), by = boxAxis(e->step.v.i, c->scaleY, t.height);
  const long long area = (long long)((DOUBLE)(bx.hi - bx.lo) * (DOUBLE)(by.hi - by.lo) / QV_ONE14);
  const INT s = precisionShift((long long)bx.count * by.count);
  long long total[4] = {0, 0, 0, 0};
  for (INT j = 0; j < by.count; ++j) {
    const INT rw = by.weight(j);
    for (INT i = 0; i < bx.count; ++i) {
      BYTE texel[4];
      ABufferReadTexelBytes(x, t, bx.first + i, by.first + j, texel);
      const long long w = (long long)((DOUBLE)(bx.weight(i) >> s) * rw / QV_ONE14);
      for (int k = 0; k < 4; ++k) total[k] += texel[k] * w;
    }
  }
  // Limited to a byte: the rounding term can carry a footprint cut small by the
  // texture's side past 255.
  const long long divisor = (area >> s) > 1 ? (area >> s) : 1;
  BYTE* o = reinterpret_cast<BYTE*>(out);
  for (int k = 0; k < 4; ++k) o[k] = (BYTE)byteLimit((total[k] + QV_HALF14) / divisor);
}

void ABufferSampleBox128(tACTIVEREGIONLIST* e, tQVPIXEL128* out, tA_BUFFER_PARAM* frame) {
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  QVXCHG* x = &frame->textureXchg;
  const CScanlineIntersect* c = e->pIntersect;
  const BoxAxis bx = boxAxis(e->step.u.i, c->scaleX, t.width), by = boxAxis(e->step.v.i, c->scaleY, t.height);
  FLOAT sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (INT j = 0; j < by.count; ++j) {
    const FLOAT rw = (FLOAT)by.weight(j) * (1.0f / QV_ONE14);
    for (INT i = 0; i < bx.count; ++i) {
      FLOAT texel[4];
      ABufferReadTexelFloats(x, t, bx.first + i, by.first + j, texel);
      const FLOAT w = (FLOAT)bx.weight(i) * (1.0f / QV_ONE14) * rw;
      for (int k = 0; k < 4; ++k) sum[k] += w * texel[k];
    }
  }
  // The footprint's own area, also where the texture's side cuts it below a pixel.
  const FLOAT area = (FLOAT)(bx.hi - bx.lo) * (1.0f / QV_ONE14) * ((FLOAT)(by.hi - by.lo) * (1.0f / QV_ONE14));
  const FLOAT d = floatDivisor(area);
  out->blue = sum[0] / d;
  out->green = sum[1] / d;
  out->red = sum[2] / d;
  out->alpha = sum[3] / d;
}

namespace {

// Box along the axis whose footprint is above one texel, bicubic along the other.
struct MixedAxes {
  bool boxAlongX;
  BoxAxis box;
  CubicAxis cubic;
};

MixedAxes mixedAxes(const tACTIVEREGIONLIST* e, const tA_BUFFER_SURFACE& t) {
  const CScanlineIntersect* c = e->pIntersect;
  MixedAxes m;
  m.boxAlongX = c->scaleX > QV_ONE14;
  if (m.boxAlongX) {
    m.box = boxAxis(e->step.u.i, c->scaleX, t.width);
    m.cubic = cubicAxis(e->step.v.i, c->scaleY, t.height);
  } else {
    m.box = boxAxis(e->step.v.i, c->scaleY, t.height);
    m.cubic = cubicAxis(e->step.u.i, c->scaleX, t.width);
  }
  return m;
}

}  // namespace

void ABufferSampleBoxCubic32(tACTIVEREGIONLIST* e, tQVPIXEL32* out, tA_BUFFER_PARAM* frame) {
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  QVXCHG* x = &frame->textureXchg;
  const MixedAxes m = mixedAxes(e, t);
  const INT* wc = QvBiCubicWeights14(m.cubic.phase);
  const INT s = precisionShift((long long)m.box.count * 4);
  long long total[4] = {0, 0, 0, 0}, weights = 0;
  for (INT j = 0; j < m.box.count; ++j) {
    const INT bw = m.box.weight(j) >> s;
    INT taps[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      BYTE texel[4];
      const INT b = m.box.first + j, k = m.cubic.index[i];
      ABufferReadTexelBytes(x, t, m.boxAlongX ? b : k, m.boxAlongX ? k : b, texel);
      for (int ch = 0; ch < 4; ++ch) taps[ch] += texel[ch] * wc[i];
    }
    for (int ch = 0; ch < 4; ++ch) total[ch] += (long long)((DOUBLE)taps[ch] * bw / QV_ONE14);
    weights += bw;
  }
  const long long divisor = weights > 1 ? weights : 1;
  BYTE* o = reinterpret_cast<BYTE*>(out);
  for (int ch = 0; ch < 4; ++ch) o[ch] = (BYTE)byteLimit((total[ch] + QV_HALF14) / divisor);
}

void ABufferSampleBoxCubic128(tACTIVEREGIONLIST* e, tQVPIXEL128* out, tA_BUFFER_PARAM* frame) {
  const tA_BUFFER_SURFACE& t = ABufferTextureOf(e, frame);
  QVXCHG* x = &frame->textureXchg;
  const MixedAxes m = mixedAxes(e, t);
  const FLOAT* wc = QvBiCubicWeightsFloat(m.cubic.phase);
  FLOAT total[4] = {0.0f, 0.0f, 0.0f, 0.0f}, weights = 0.0f;
  for (INT j = 0; j < m.box.count; ++j) {
    const FLOAT bw = (FLOAT)m.box.weight(j) * (1.0f / QV_ONE14);
    FLOAT taps[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
      FLOAT texel[4];
      const INT b = m.box.first + j, k = m.cubic.index[i];
      ABufferReadTexelFloats(x, t, m.boxAlongX ? b : k, m.boxAlongX ? k : b, texel);
      for (int ch = 0; ch < 4; ++ch) taps[ch] += wc[i] * texel[ch];
    }
    for (int ch = 0; ch < 4; ++ch) total[ch] += bw * taps[ch];
    weights += bw;
  }
  // The sum of the box weights, also where the texture's side cuts it below a pixel.
  const FLOAT d = floatDivisor(weights);
  out->blue = total[0] / d;
  out->green = total[1] / d;
  out->red = total[2] / d;
  out->alpha = unitLimit(total[3] / d);
}
