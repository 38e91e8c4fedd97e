// Drawing into the A-buffer: a polygon becomes crossings, one per target row band
// and pair of edges, each inserted into its row's list by its left end.
#include <cmath>
#include <cstring>
#include <utility>

#include "dib/abuffer_internal.h"
#include "dib/bicubic_weights.h"

namespace {

struct SamplerPair {
  ABUFFERSAMPLE32PROC s32;
  ABUFFERSAMPLE128PROC s128;
  bool bilinear;  // the pair whose texture coordinates scale by width - 1 and height - 1
};

// The first rule that applies wins.
SamplerPair chooseSamplers(INT renderState, DWORD flags, INT fx, INT fy) {
  if (renderState == QV3DRENDERSTATE_PERSPECTIVE)
    return {ABufferSamplePerspective32, ABufferSamplePerspective128, false};
  if ((flags & QVDIB_QUALITYMASK) < QVDIB_QUALITY_INTERPOLATE)
    return {ABufferSampleNearest32, ABufferSampleNearest128, false};
  const bool minify = (flags & QVDIB_MINIFY) != 0, bicubic = (flags & QVDIB_BICUBIC) != 0;
  if (minify && fx >= QV_ONE14 && fy >= QV_ONE14 && (fx > 20480 || fy > 20480))  // 20480: 1.25 texels
    return {ABufferSampleBox32, ABufferSampleBox128, false};
  if (bicubic && fx < QV_ONE14 - 1 && fy < QV_ONE14 - 1) {  // 16383, not 16384
    QvDibInitBiCubicTables();
    return {ABufferSampleBicubic32, ABufferSampleBicubic128, false};
  }
  if (minify && bicubic && ((fx > QV_ONE14) != (fy > QV_ONE14))) {
    QvDibInitBiCubicTables();
    return {ABufferSampleBoxCubic32, ABufferSampleBoxCubic128, false};
  }
  return {ABufferSampleBilinear32, ABufferSampleBilinear128, true};
}

// Vertices the fixed-point arithmetic can place: numbers within the 2.14 range.
bool verticesFit(const QV3DPOLY* poly, INT count) {
  for (INT i = 0; i < count; ++i) {
    const QV3DVERTEX& v = poly->vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    if (std::fabs(v.x) > ABUFFER_MAX_EXTENT || std::fabs(v.y) > ABUFFER_MAX_EXTENT) return false;
  }
  return true;
}

}  // namespace

void A_Buffer::DrawPoly(QV3DPOLY* poly, DOUBLE scaleX, DOUBLE scaleY) { DrawComplexPoly(poly, scaleX, scaleY); }

void A_Buffer::DrawTriangle(const QV3DTRIANGLE* triangle) {
  if (!triangle) return;
  QV3DPOLY poly;
  std::memset(&poly, 0, sizeof poly);
  for (INT i = 0; i < 3; ++i) poly.vertices[i] = triangle->vertices[i];
  poly.vertexCount = 3;
  poly.textureIndex = triangle->textureIndex;
  DrawComplexPoly(&poly, 1.0, 1.0);
}

void A_Buffer::InsertIntersect(CScanlineIntersect* crossing, INT row, ABUFFERSAMPLE32PROC sample32,
                               ABUFFERSAMPLE128PROC sample128, INT scaleX, INT scaleY) {
  if (!crossing || row < 0 || row >= ABUFFER_ROWS) return;
  // A crossing inside the target's width, as most are, is kept as it is without the
  // cut (which would keep it unchanged).
  const INT W = m_param.targetSurface.width * QV_ONE14;
  const CScanlineIntersect& c = *crossing;
  const bool inside = c.leftTopX >= 0 && c.leftBottomX >= 0 && c.rightTopX <= W && c.rightBottomX <= W &&
                      !(c.leftTopX > W && c.leftBottomX > W) && !(c.rightTopX < 0 && c.rightBottomX < 0);
  if (!inside && !ClipIntersect(crossing)) return;
  crossing->pfnSample32 = sample32;
  crossing->pfnSample128 = sample128;
  crossing->scaleX = scaleX;
  crossing->scaleY = scaleY;
  // Before the first crossing whose start x is not below its own: among equal start
  // x the newest comes first.
  CScanlineIntersect** link = &m_rowLists[row];
  while (*link && (*link)->startX < crossing->startX) link = &(*link)->pNext;
  crossing->pNext = *link;
  *link = crossing;
}

void A_Buffer::DrawComplexPoly(QV3DPOLY* poly, DOUBLE scaleX, DOUBLE scaleY) {
  // Only inside a frame, and only polygons the records can hold: 3 to 36 vertices,
  // a texture of the frame, vertices that are numbers within the 2.14 range.
  if (!poly || !m_frameOpen) return;
  const INT count = poly->vertexCount;
  if (count < 3 || count > QV3D_MAX_VERTICES) return;
  const INT index = poly->textureIndex;
  if (index < 0 || index >= m_param.textureCount) return;
  if (!verticesFit(poly, count)) return;

  const INT fx = QvClampToLong(scaleX * QV_ONE14), fy = QvClampToLong(scaleY * QV_ONE14);
  const INT renderState = m_param.renderState;
  const SamplerPair samplers = chooseSamplers(renderState, m_param.qualityFlags, fx, fy);
  // Every sample of a 1 x 1 texture whose sampler reads its one texel is that texel:
  // the row resolve reads no texture values of such a flat polygon's crossings, so
  // they are left 0.
  const tA_BUFFER_SURFACE& surface = m_param.textureSurfaces[index];
  const bool flat = surface.width == 1 && surface.height == 1 && ABufferSamplerReadsOneTexel(samplers.s32);
  const INT crossingState = flat ? 0 : renderState;

  // Texture coordinates to texels, in the caller's record.
  const BITMAPINFOHEADER* texture = m_param.textures[index];
  const FLOAT su = (FLOAT)(samplers.bilinear ? texture->biWidth - 1 : texture->biWidth);
  const FLOAT sv = (FLOAT)(samplers.bilinear ? texture->biHeight - 1 : texture->biHeight);
  for (INT i = 0; i < count; ++i) {
    poly->vertices[i].u *= su;
    poly->vertices[i].v *= sv;
  }

  FLOAT invW[QV3D_MAX_VERTICES], uOverW[QV3D_MAX_VERTICES], vOverW[QV3D_MAX_VERTICES];
  if (renderState == QV3DRENDERSTATE_PERSPECTIVE) ABufferPerspectiveSetup(poly, count, invW, uOverW, vOverW);

  // Edges from the upper to the lower vertex; near-horizontal ones are dropped.
  tSCANEDGE edges[QV3D_MAX_VERTICES];
  INT edgeCount = 0, firstRow = ABUFFER_ROWS, endRow = 0;
  for (INT i = 0; i < count; ++i) {
    const INT j = (i + 1) % count;
    const FLOAT dy = poly->vertices[j].y - poly->vertices[i].y;
    if (!(std::fabs(dy) > 0.015625f)) continue;
    const INT upper = dy >= 0 ? i : j, lower = dy >= 0 ? j : i;
    tSCANEDGE* e = &edges[edgeCount++];
    std::memset(e, 0, sizeof *e);
    ABufferSetupEdge(e, &poly->vertices[upper], &poly->vertices[lower], upper, lower, invW, uOverW, vOverW,
                     renderState);
    e->xAtA = QvClampToLong(e->a.x * QV_ONE14);
    if (renderState == QV3DRENDERSTATE_LINEAR) {
      e->tex[1].i = QvClampToLong(e->a.u * QV_ONE14);
      e->tex[3].i = QvClampToLong(e->a.v * QV_ONE14);
    }
    if (e->firstRow < firstRow) firstRow = e->firstRow;
    if (e->endRow > endRow) endRow = e->endRow;
  }
  if (edgeCount < 2) return;

  // Rows without active edges add nothing, so the walk covers only the polygon's.
  INT rows = m_param.targetSurface.height < ABUFFER_ROWS ? m_param.targetSurface.height : ABUFFER_ROWS;
  if (endRow < rows) rows = endRow;
  tACTIVEEDGE active[QV3D_MAX_VERTICES], band[QV3D_MAX_VERTICES];
  // Both ends of every edge, every crossing of two edges, the row's top and bottom.
  FLOAT events[2 * QV3D_MAX_VERTICES + QV3D_MAX_VERTICES * (QV3D_MAX_VERTICES - 1) / 2 + 2];
  for (INT y = firstRow > 0 ? firstRow : 0; y < rows; ++y) {
    INT n = 0;
    for (INT k = 0; k < edgeCount; ++k)
      if (edges[k].firstRow <= y && y < edges[k].endRow) active[n++] = {&edges[k], 0};
    if (n == 0) continue;

    // Pairs of edges, left and right, become the crossings of one band.
    auto addPairs = [&](const tACTIVEEDGE* pairs, INT m, FLOAT top, FLOAT bottom) {
      for (INT k = 0; k + 1 < m; k += 2) {
        CScanlineIntersect* c = GetIntersectStructure();
        if (!c) return false;  // the frame's pool is used up
        c->SetCurVal(pairs[k].edge, pairs[k + 1].edge, crossingState, top, bottom);
        c->textureIndex = index;
        InsertIntersect(c, y, samplers.s32, samplers.s128, fx, fy);
      }
      return true;
    };
    if (n == 2) {
      // Most rows of a polygon: two edges, neither of which ends inside the row, in
      // one band. They are ordered as the active-edge sort orders them, by x at the
      // row's top, then by the smaller slope.
      const FLOAT top = (FLOAT)y, bottom = (FLOAT)(y + 1);
      const tSCANEDGE *e0 = active[0].edge, *e1 = active[1].edge;
      const auto endsInside = [&](const tSCANEDGE* e) {
        return (top < e->a.y && e->a.y < bottom) || (top < e->b.y && e->b.y < bottom);
      };
      if (!endsInside(e0) && !endsInside(e1)) {
        const long long x0 = ABufferEdgeXAt(e0, top), x1 = ABufferEdgeXAt(e1, top);
        if (x1 < x0 || (x1 == x0 && e1->slope < e0->slope)) std::swap(active[0], active[1]);
        if (!addPairs(active, 2, top, bottom)) return;
        continue;
      }
    }
    // One band for the whole row, or one band between each two consecutive ends of
    // edges that lie inside it and places where two edges cross inside it. The edges
    // of a band between crossings are paired in their order at the band's middle,
    // where no two of them meet.
    const INT ends = ABufferSortActiveEdges(active, n, y);
    const INT crossings = n > 2 ? ABufferEdgeCrossings(active, n, y, events) : 0;
    if (!ends && !crossings) {
      if (!addPairs(active, n, (FLOAT)y, (FLOAT)(y + 1))) return;
      continue;
    }
    INT e = crossings;
    for (INT k = 0; k < n; ++k) {
      if (active[k].flags & ABUFFER_EDGE_UPPER_INSIDE) events[e++] = active[k].edge->a.y;
      if (active[k].flags & ABUFFER_EDGE_LOWER_INSIDE) events[e++] = active[k].edge->b.y;
    }
    events[e++] = (FLOAT)y;
    events[e++] = (FLOAT)(y + 1);
    e = ABufferSortEvents(events, e);
    for (INT k = 0; k + 1 < e; ++k) {
      const INT m = ABufferEdgesAtBand(band, active, n, events[k]);
      if (crossings) ABufferSortEdgesAt(band, m, (events[k] + events[k + 1]) * 0.5f);
      if (!addPairs(band, m, events[k], events[k + 1])) return;
    }
  }
}
