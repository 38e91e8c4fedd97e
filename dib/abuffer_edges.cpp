// Polygon edges of the A-buffer: their set-up, the order of the active edges of a
// row or band, and the band limits (events) inside a row.
#include <algorithm>

#include "dib/abuffer_internal.h"
#include "dib/dib_math.h"

void ABufferPerspectiveSetup(const QV3DPOLY* poly, INT count, FLOAT* invW, FLOAT* uOverW, FLOAT* vOverW) {
  for (INT i = 0; i < count; ++i) {
    const QV3DVERTEX& v = poly->vertices[i];
    invW[i] = 1.0f / v.w;
    uOverW[i] = v.u * invW[i];
    vOverW[i] = v.v * invW[i];
  }
}

void ABufferSetupEdge(tSCANEDGE* edge, const QV3DVERTEX* a, const QV3DVERTEX* b, INT ia, INT ib, const FLOAT* invW,
                      const FLOAT* uOverW, const FLOAT* vOverW, INT renderState) {
  const DOUBLE dy = (DOUBLE)(b->y - a->y);
  // 0.499999985 rather than 0.5: a vertex within about 1.5e-8 below an integer counts
  // as on it; a vertex on a row boundary starts the edge in the row below it and ends
  // it in the row above.
  edge->firstRow = QvFloorToInt((DOUBLE)a->y);
  edge->endRow = QvCeilToInt((DOUBLE)b->y);
  edge->a = *a;
  edge->b = *b;
  edge->slope = QvClampToLong((DOUBLE)(b->x - a->x) * QV_ONE14 / dy);
  if (renderState == QV3DRENDERSTATE_LINEAR) {
    edge->tex[0].i = QvClampToLong((DOUBLE)(b->u - a->u) * QV_ONE14 / dy);
    edge->tex[2].i = QvClampToLong((DOUBLE)(b->v - a->v) * QV_ONE14 / dy);
  } else if (renderState == QV3DRENDERSTATE_PERSPECTIVE) {
    edge->tex[4].f = invW[ia];
    edge->tex[1].f = uOverW[ia];
    edge->tex[3].f = vOverW[ia];
    edge->tex[0].f = (FLOAT)((DOUBLE)(uOverW[ib] - uOverW[ia]) / dy);
    edge->tex[2].f = (FLOAT)((DOUBLE)(vOverW[ib] - vOverW[ia]) / dy);
    edge->tex[5].f = (FLOAT)((DOUBLE)(invW[ib] - invW[ia]) / dy);
  }
}

long long ABufferEdgeXAt(const tSCANEDGE* edge, FLOAT h) {
  const FLOAT product = (h - edge->a.y) * (FLOAT)edge->slope;
  return (long long)QvClampToLong(product) + edge->xAtA;
}

namespace {

// Selection sort by x at h: the smallest x first, then the smallest of the rest;
// between equal x the smaller slope comes first.
void sortByXAt(tACTIVEEDGE* edges, INT count, FLOAT h) {
  if (count == 2) {
    // Most rows of a polygon have two edges: one comparison.
    const long long x0 = ABufferEdgeXAt(edges[0].edge, h), x1 = ABufferEdgeXAt(edges[1].edge, h);
    if (x1 < x0 || (x1 == x0 && edges[1].edge->slope < edges[0].edge->slope)) {
      const tACTIVEEDGE e = edges[0];
      edges[0] = edges[1];
      edges[1] = e;
    }
    return;
  }
  long long x[QV3D_MAX_VERTICES];
  for (INT i = 0; i < count; ++i) x[i] = ABufferEdgeXAt(edges[i].edge, h);
  for (INT i = 0; i < count; ++i) {
    INT m = i;
    for (INT j = i + 1; j < count; ++j)
      if (x[j] < x[m] || (x[j] == x[m] && edges[j].edge->slope < edges[m].edge->slope)) m = j;
    if (m != i) {
      const tACTIVEEDGE e = edges[i];
      edges[i] = edges[m];
      edges[m] = e;
      const long long t = x[i];
      x[i] = x[m];
      x[m] = t;
    }
  }
}

}  // namespace

void ABufferSortEdgesAt(tACTIVEEDGE* edges, INT count, FLOAT h) { sortByXAt(edges, count, h); }

namespace {

// An edge's x at height h on the line through its two vertices.
DOUBLE lineXAt(const tSCANEDGE* e, DOUBLE h) {
  return (DOUBLE)e->a.x + (h - e->a.y) * ((DOUBLE)e->b.x - e->a.x) / ((DOUBLE)e->b.y - e->a.y);
}

}  // namespace

INT ABufferEdgeCrossings(const tACTIVEEDGE* edges, INT count, INT y, FLOAT* out) {
  INT n = 0;
  for (INT i = 0; i < count; ++i)
    for (INT j = i + 1; j < count; ++j) {
      const tSCANEDGE* p = edges[i].edge;
      const tSCANEDGE* q = edges[j].edge;
      const DOUBLE lo = std::max({(DOUBLE)y, (DOUBLE)p->a.y, (DOUBLE)q->a.y});
      const DOUBLE hi = std::min({(DOUBLE)y + 1, (DOUBLE)p->b.y, (DOUBLE)q->b.y});
      if (!(hi > lo)) continue;
      const DOUBLE d0 = lineXAt(p, lo) - lineXAt(q, lo), d1 = lineXAt(p, hi) - lineXAt(q, hi);
      if (!((d0 > 0 && d1 < 0) || (d0 < 0 && d1 > 0))) continue;
      const FLOAT h = (FLOAT)(lo + (hi - lo) * d0 / (d0 - d1));
      if (h > (FLOAT)y && h < (FLOAT)(y + 1)) out[n++] = h;
    }
  return n;
}

INT ABufferSortActiveEdges(tACTIVEEDGE* edges, INT count, INT y) {
  sortByXAt(edges, count, (FLOAT)y);
  const FLOAT top = (FLOAT)y, bottom = (FLOAT)(y + 1);
  INT inside = 0;
  for (INT i = 0; i < count; ++i) {
    const tSCANEDGE* e = edges[i].edge;
    // Both ends of a short edge can lie inside the row: each then limits a band, so
    // that no band carries the edge past its end.
    INT f = 0;
    if (top < e->a.y && e->a.y < bottom) f |= ABUFFER_EDGE_UPPER_INSIDE;
    if (top < e->b.y && e->b.y < bottom) f |= ABUFFER_EDGE_LOWER_INSIDE;
    edges[i].flags = f;
    if (f) inside = 1;
  }
  return inside;
}

INT ABufferSortEvents(FLOAT* values, INT count) {
  if (count < 2) return 1;
  for (INT i = 0; i < count; ++i) {
    INT m = i;
    for (INT j = i + 1; j < count; ++j)
      if (values[j] < values[m]) m = j;
    const FLOAT t = values[i];
    values[i] = values[m];
    values[m] = t;
  }
  INT n = 1;
  for (INT i = 1; i < count; ++i)
    if (values[i] != values[n - 1]) values[n++] = values[i];
  return n;
}

INT ABufferEdgesAtBand(tACTIVEEDGE* out, tACTIVEEDGE* edges, INT count, FLOAT e) {
  sortByXAt(edges, count, e);
  INT n = 0;
  for (INT i = 0; i < count; ++i) {
    const tSCANEDGE* edge = edges[i].edge;
    if (edge->a.y <= e && e < edge->b.y) out[n++] = edges[i];
  }
  return n;
}
