// Crossings of the A-buffer: filling one from a pair of edges over a band, cutting
// it to the target's width, and walking it pixel by pixel across its row with its
// texture values.
#include <cmath>

#include "dib/abuffer_internal.h"

namespace {

// An edge's x at height h: ((slope / 16384) x (h - a.y) + a.x) x 16384, in doubles,
// before it is cut to a LONG.
DOUBLE edgeXAt(const tSCANEDGE* e, FLOAT h) {
  return ((DOUBLE)e->slope / QV_ONE14 * ((DOUBLE)h - (DOUBLE)e->a.y) + (DOUBLE)e->a.x) * QV_ONE14;
}

// Whether v lies where QvClampToLong is the plain truncation (false for a NaN).
inline bool truncatesToLong(DOUBLE v) { return std::fabs(v) < 2147483647.0; }

// trunc(slope x (h - a.y)) + start for a 2.14 texture value along an edge, the
// product in single precision.
INT edgeValueAt(INT slope, INT start, FLOAT h, FLOAT ay) {
  return ABufferAdd(QvClampToLong((FLOAT)slope * (h - ay)), start);
}

// The segments of the walk's current pixel: the whole pixel when it lies between the
// two edges of a band that is the whole row, two vertical sides when it lies between
// them in a partial band, else the edges cut to the pixel.
void pixelGeometry(CScanlineIntersect* c, SCANLINESTEP* s) {
  if (s->currentX > s->leftMax && s->nextBoundary < s->rightMin) {
    const INT rowTop = s->rowBottom - QV_ONE14;
    if ((c->leftTopY & QV_FRACTION14) == 0 && c->leftBottomY - c->leftTopY == QV_ONE14) {
      s->segmentCount = -1;
      return;
    }
    const INT top = c->leftTopY - rowTop, bottom = c->leftBottomY - rowTop;
    s->segStart[0] = {0, top};
    s->segEnd[0] = {0, bottom};
    s->segStart[1] = {QV_ONE14, top};
    s->segEnd[1] = {QV_ONE14, bottom};
    s->segmentCount = 2;
    return;
  }
  c->ClipToPixelBoundries(s);
}

inline INT minOf(INT a, INT b) { return a < b ? a : b; }
inline INT maxOf(INT a, INT b) { return a > b ? a : b; }

}  // namespace

void CScanlineIntersect::SetCurVal(const tSCANEDGE* left, const tSCANEDGE* right, INT renderState, FLOAT top,
                                   FLOAT bottom) {
  const DOUBLE lt = edgeXAt(left, top), rt = edgeXAt(right, top), lb = edgeXAt(left, bottom),
               rb = edgeXAt(right, bottom);
  // The four ends are almost always inside the range: one test for all of them.
  if (truncatesToLong(lt) & truncatesToLong(rt) & truncatesToLong(lb) & truncatesToLong(rb)) {
    leftTopX = (INT)lt;
    rightTopX = (INT)rt;
    leftBottomX = (INT)lb;
    rightBottomX = (INT)rb;
  } else {
    leftTopX = QvClampToLong(lt);
    rightTopX = QvClampToLong(rt);
    leftBottomX = QvClampToLong(lb);
    rightBottomX = QvClampToLong(rb);
  }
  const FLOAT ty = top * QV_ONE14, by = bottom * QV_ONE14;
  if (truncatesToLong(ty) & truncatesToLong(by)) {
    leftTopY = rightTopY = (INT)ty;
    leftBottomY = rightBottomY = (INT)by;
  } else {
    leftTopY = rightTopY = QvClampToLong(ty);
    leftBottomY = rightBottomY = QvClampToLong(by);
  }
  startX = minOf(leftTopX, leftBottomX);
  edgeX[0] = leftTopX;
  edgeX[1] = leftBottomX;
  edgeX[2] = rightTopX;
  edgeX[3] = rightBottomX;

  ABUFFERTEXVALUE zero;
  zero.i = 0;
  uLeftTop = uRightTop = vLeftTop = vRightTop = wLeftTop = dwdx = uLeftBottom = vLeftBottom = wLeftBottom = zero;
  if (renderState == QV3DRENDERSTATE_LINEAR) {
    uLeftTop.i = edgeValueAt(left->tex[0].i, left->tex[1].i, top, left->a.y);
    uRightTop.i = edgeValueAt(right->tex[0].i, right->tex[1].i, top, right->a.y);
    vLeftTop.i = edgeValueAt(left->tex[2].i, left->tex[3].i, top, left->a.y);
    vRightTop.i = edgeValueAt(right->tex[2].i, right->tex[3].i, top, right->a.y);
    uLeftBottom.i = edgeValueAt(left->tex[0].i, left->tex[1].i, bottom, left->a.y);
    vLeftBottom.i = edgeValueAt(left->tex[2].i, left->tex[3].i, bottom, left->a.y);
  } else if (renderState == QV3DRENDERSTATE_PERSPECTIVE) {
    const FLOAT ht = top - left->a.y, hb = bottom - left->a.y;
    wLeftTop.f = left->tex[5].f * ht + left->tex[4].f;
    uLeftTop.f = left->tex[0].f * ht + left->tex[1].f;
    vLeftTop.f = left->tex[2].f * ht + left->tex[3].f;
    wLeftBottom.f = left->tex[5].f * hb + left->tex[4].f;
    uLeftBottom.f = left->tex[0].f * hb + left->tex[1].f;
    vLeftBottom.f = left->tex[2].f * hb + left->tex[3].f;
    // The band's width at its top, in pixels, from the sort's x of both edges.
    const FLOAT hr = top - right->a.y;
    const long long span = (long long)QvClampToLong((FLOAT)right->slope * hr) + right->xAtA -
                           QvClampToLong((FLOAT)left->slope * ht) - left->xAtA;
    const FLOAT width = (FLOAT)span / QV_ONE14;
    if (width < 1e-5f && width > -1e-5f) {
      dwdx.f = uRightTop.f = vRightTop.f = 0.0f;
    } else {
      const FLOAT wr = right->tex[5].f * hr + right->tex[4].f;
      const FLOAT ur = right->tex[0].f * hr + right->tex[1].f;
      const FLOAT vr = right->tex[2].f * hr + right->tex[3].f;
      dwdx.f = (wr - wLeftTop.f) / width;
      uRightTop.f = (ur - uLeftTop.f) / width;
      vRightTop.f = (vr - vLeftTop.f) / width;
    }
  }
}

INT A_Buffer::ClipIntersect(CScanlineIntersect* c) {
  const INT W = m_param.targetSurface.width * QV_ONE14;
  if ((c->leftTopX > W && c->leftBottomX > W) || (c->rightTopX < 0 && c->rightBottomX < 0)) return 0;
  if (c->leftTopX >= 0 && c->leftBottomX >= 0 && c->rightTopX <= W && c->rightBottomX <= W) return 1;

  const INT leftMin = minOf(c->leftTopX, c->leftBottomX), rightMax = maxOf(c->rightTopX, c->rightBottomX);
  const INT leftCut = leftMin >= 0 ? 0 : (leftMin == (INT)0x80000000u ? 2147483647 : -leftMin);
  const INT rightCut = rightMax > W ? rightMax - W : 0;
  c->leftTopX = maxOf(c->leftTopX, 0);
  c->leftBottomX = maxOf(c->leftBottomX, 0);
  c->rightTopX = minOf(c->rightTopX, W);
  c->rightBottomX = minOf(c->rightBottomX, W);

  const INT renderState = m_param.renderState;
  if (renderState == QV3DRENDERSTATE_PERSPECTIVE && leftCut) {
    const FLOAT px = (FLOAT)leftCut / QV_ONE14;
    c->wLeftTop.f += px * c->dwdx.f;
    c->uLeftTop.f += px * c->uRightTop.f;
    c->vLeftTop.f += px * c->vRightTop.f;
  } else if (renderState == QV3DRENDERSTATE_LINEAR) {
    // The gradient of the span before the cut, so that the values at the new ends are
    // those the whole span has there.
    const DOUBLE span = (DOUBLE)rightMax - (DOUBLE)leftMin;
    const INT dudx = span > 0 ? QvClampToLong(((DOUBLE)c->uRightTop.i - c->uLeftTop.i) * QV_ONE14 / span) : 0;
    const INT dvdx = span > 0 ? QvClampToLong(((DOUBLE)c->vRightTop.i - c->vLeftTop.i) * QV_ONE14 / span) : 0;
    if (leftCut) {
      c->uLeftTop.i = ABufferAdd(c->uLeftTop.i, QvClampToLong((DOUBLE)dudx * leftCut / QV_ONE14));
      c->vLeftTop.i = ABufferAdd(c->vLeftTop.i, QvClampToLong((DOUBLE)dvdx * leftCut / QV_ONE14));
    }
    if (rightCut) {
      c->uRightTop.i = ABufferAdd(c->uRightTop.i, -QvClampToLong((DOUBLE)dudx * rightCut / QV_ONE14));
      c->vRightTop.i = ABufferAdd(c->vRightTop.i, -QvClampToLong((DOUBLE)dvdx * rightCut / QV_ONE14));
    }
  }
  c->startX = minOf(c->leftTopX, c->leftBottomX);
  return 1;
}

void CScanlineIntersect::PreStep(SCANLINESTEP* s, INT y, void*, INT renderState) {
  ABufferPreStepWalk(this, s, y, renderState);
  pixelGeometry(this, s);
}

void ABufferStepTexture(const CScanlineIntersect* c, SCANLINESTEP* s, INT renderState) {
  const bool reachedTop = c->leftTopX < s->nextBoundary;
  if (renderState == QV3DRENDERSTATE_LINEAR) {
    if (reachedTop && !s->started) {
      // From the left edge's top end on, the values run along the band's top.
      s->u = s->uLeftTop;
      s->v = s->vLeftTop;
      const DOUBLE run = c->rightTopX - c->leftTopX > 1 ? (DOUBLE)c->rightTopX - c->leftTopX : 1.0;
      s->dudx.i = QvClampToLong(((DOUBLE)c->uRightTop.i - c->uLeftTop.i) * QV_ONE14 / run);
      s->dvdx.i = QvClampToLong(((DOUBLE)c->vRightTop.i - c->vLeftTop.i) * QV_ONE14 / run);
      s->started = 1;
    }
    if (reachedTop && c->leftTopX >= s->currentX) {
      const DOUBLE part = (DOUBLE)s->nextBoundary - c->leftTopX;
      s->u.i = ABufferAdd(s->u.i, QvClampToLong(s->dudx.i * part / QV_ONE14));
      s->v.i = ABufferAdd(s->v.i, QvClampToLong(s->dvdx.i * part / QV_ONE14));
    } else {
      s->u.i = ABufferAdd(s->u.i, s->dudx.i);
      s->v.i = ABufferAdd(s->v.i, s->dvdx.i);
    }
  } else if (renderState == QV3DRENDERSTATE_PERSPECTIVE) {
    if (reachedTop && !s->started) {
      s->u = s->uLeftTop;
      s->v = s->vLeftTop;
      s->w = s->wLeftTop;
      s->started = 1;
    }
    if (reachedTop && c->leftTopX >= s->currentX) {
      const FLOAT part = (FLOAT)((DOUBLE)s->nextBoundary - c->leftTopX) / QV_ONE14;
      s->u.f += part * s->dudx.f;
      s->v.f += part * s->dvdx.f;
      s->w.f += part * s->dwdx.f;
    } else {
      s->u.f += s->dudx.f;
      s->v.f += s->dvdx.f;
      s->w.f += s->dwdx.f;
    }
  }
}

INT CScanlineIntersect::Step(SCANLINESTEP* s, INT renderState, INT) {
  if (s->done) return 0;
  ABufferStepWalk(this, s, renderState);
  pixelGeometry(this, s);
  return 1;
}

void ABufferPixelGeometry(CScanlineIntersect* c, SCANLINESTEP* s) { pixelGeometry(c, s); }

void ABufferStepRun(const CScanlineIntersect* c, SCANLINESTEP* s, INT renderState, INT count, bool textureToo) {
  if (count <= 0 || s->done) return;
  // Whole pixels lie past the left edge, so each step adds the gradients once.
  if (!textureToo) {
  } else if (renderState == QV3DRENDERSTATE_LINEAR) {
    s->u.i = (INT)((uint32_t)s->u.i + (uint32_t)s->dudx.i * (uint32_t)count);
    s->v.i = (INT)((uint32_t)s->v.i + (uint32_t)s->dvdx.i * (uint32_t)count);
  } else if (renderState == QV3DRENDERSTATE_PERSPECTIVE) {
    for (INT i = 0; i < count; ++i) {
      s->u.f += s->dudx.f;
      s->v.f += s->dvdx.f;
      s->w.f += s->dwdx.f;
    }
  }
  s->currentX = ABufferAdd(s->nextBoundary, (count - 1) * QV_ONE14);
  s->nextBoundary = ABufferAdd(s->currentX, QV_ONE14);
  if (s->currentX >= s->rightMax) s->done = 1;
}
