// The row resolve of the A-buffer: one target row walked pixel by pixel from its
// leftmost crossing, the crossings that cover each pixel sampled and weighted by the
// sub-samples each claims first, the result handed to the span writer.
#include <cstdint>
#include <cstring>

#include "dib/abuffer_blend_weighted.h"
#include "dib/abuffer_internal.h"
#include "dib/abuffer_pixel_count.h"

namespace {

// Entries of the active list; a free entry is reused by the next crossing to enter.
struct ActiveList {
  tACTIVEREGIONLIST entries[ABUFFER_MAX_ACTIVE];
  tACTIVEREGIONLIST* freeList = nullptr;
  tACTIVEREGIONLIST* head = nullptr;
  tACTIVEREGIONLIST* tail = nullptr;
  INT used = 0;  // entries taken from the array so far

  tACTIVEREGIONLIST* take() {
    tACTIVEREGIONLIST* e = freeList;
    if (e)
      freeList = e->pNext;
    else if (used < ABUFFER_MAX_ACTIVE)
      e = &entries[used++];
    return e;
  }
  void append(tACTIVEREGIONLIST* e) {
    e->pNext = nullptr;
    if (tail)
      tail->pNext = e;
    else
      head = e;
    tail = e;
  }
};

// A pixel's 8-bit channel, limited to a byte: a whole-pixel crossing and further
// crossings of the same pixel can add up to more than 255.
inline INT byteOf(INT v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// count pixels of four bytes from p on set to px, written as a counted loop of
// byte copies that the compiler turns into wide stores.
inline void fill32(BYTE* p, DWORD px, long long count) {
  for (long long i = 0; i < count; ++i) std::memcpy(p + 4 * i, &px, 4);
}

// The whole pixels from the current one on of a crossing that covers it whole: those
// whose right side lies before the right edge's leftmost point, up to the pixel where
// the next crossing of the row enters.
long long wholeRun(const SCANLINESTEP& s, const CScanlineIntersect* pending, INT nextBoundary) {
  long long run = (((long long)s.rightMin - nextBoundary - 1) >> 14) + 1;
  if (pending) {
    const long long enter = (((long long)pending->startX - nextBoundary) >> 14) + 1;
    if (enter < run) run = enter;
  }
  return run;
}

// The sub-rows of the current row that a partial crossing's band spans, one bit each.
inline DWORD bandRows(const tACTIVEREGIONLIST* e) {
  const INT rowTop = e->step.rowBottom - QV_ONE14;
  const INT r0 = (e->pIntersect->leftTopY - rowTop) >> ABUFFER_SUBPIXEL_SHIFT;
  const INT r1 = (e->pIntersect->leftBottomY - rowTop) >> ABUFFER_SUBPIXEL_SHIFT;
  return (r1 >= 32 ? 0xFFFFFFFFu : (1u << (r1 < 0 ? 0 : r1)) - 1) & ~((1u << (r0 < 0 ? 0 : r0 > 31 ? 31 : r0)) - 1);
}

// Two partial crossings whose bands share no sub-row.
inline bool bandsApart(const tACTIVEREGIONLIST* a, const tACTIVEREGIONLIST* b) {
  return (bandRows(a) & bandRows(b)) == 0;
}

}  // namespace

void ABufferResolveRow(A_Buffer* ab, INT y, ABufferFlatColours* flats) {
  if (y < 0 || y >= ABUFFER_ROWS) return;
  CScanlineIntersect* pending = ab->m_rowLists[y];
  const tA_BUFFER_SURFACE& target = ab->m_param.targetSurface;
  if (!pending || y >= target.height) return;
  if ((pending->startX >> 14) >= target.width) return;

  QVXCHG* tx = &ab->m_param.textureXchg;
  QVXCHG* gx = &ab->m_param.targetXchg;
  const INT bpp = target.bitsPerPixel;
  const INT renderState = ab->m_param.renderState;
  const bool floatTarget = ab->m_param.floatTarget != 0;
  const tA_BUFFER_BLEND blend = {ab->m_param.blendMode, ab->m_param.customBlend};
  const FLOAT opacity = ab->m_param.opacity;
  const INT right = target.width * QV_ONE14;
  // Whole pixels of a flat colour in the normal blend mode are the same written pixel:
  // the first one is written, the rest copied from it.
  const bool copyRuns = blend.blendMode == ABUFFER_BLEND_NORMAL && bpp >= 8 && bpp % 8 == 0;
  // The 32-bit types at 8-bit precision, read and written as their four bytes.
  const bool fastFlat = blend.blendMode == ABUFFER_BLEND_NORMAL && !floatTarget && tx->pfnWrite4 == QvXCHGWrite4x32 &&
                        gx->pfnRead4 == QvXCHGRead4x32;
  const ABUFFERCOVERAGEPROC coverage = ab->m_pfnCoverage ? ab->m_pfnCoverage : ABufferCoverageCountPlain;
  // The SSSE3 counts and bilinear runs go with the SSSE3 masks that BeginFrame chose
  // for the processor.
  // The counts are taken in line, with the wide column sums where SSSE3 is allowed.
  const bool wideSums = coverage == ABufferCoverageCountSSSE3;
  auto pixelCount = [wideSums](CScanlineIntersect* c, const SCANLINESTEP* s,
                               abuffer_count::HeightMemo* memo = nullptr) {
    return wideSums ? abuffer_count::pixelCount<ABufferColumnSumWide>(c, s, memo)
                    : abuffer_count::pixelCount<ABufferColumnSum>(c, s, memo);
  };
  const ABUFFERBILINEARRUNPROC bilinearRun =
      coverage == ABufferCoverageCountSSSE3 ? ABufferBilinearRun32SSSE3 : ABufferBilinearRun32;

  const INT firstColumn = pending->startX >> 14;
  tx->pDst = target.bits + (ptrdiff_t)(target.height - 1 - y) * target.stride + (ptrdiff_t)firstColumn * (bpp / 8);
  tx->dstBit = 0;
  if (bpp < 8) {
    const long long bit = (long long)firstColumn * bpp;
    tx->pDst = target.bits + (ptrdiff_t)(target.height - 1 - y) * target.stride + (ptrdiff_t)(bit >> 3);
    tx->dstBit = (INT)(bit & 7);
  }
  INT nextBoundary = ABufferAdd(pending->startX, QV_ONE14) & ~QV_FRACTION14;

  ActiveList active;
  SUBPIXELMASK claimed;
  while ((pending || active.head) && nextBoundary - QV_ONE14 < right) {
    // Crossings that start in this pixel enter; one that finds no free entry (more
    // than 256 at once) is left out of the row.
    while (pending && pending->startX < nextBoundary) {
      tACTIVEREGIONLIST* e = active.take();
      if (e) {
        e->pIntersect = pending;
        ABufferFlatColours::Pair* pair = flats->pairOf(pending, ab->m_param);
        e->flat = pair ? pair->flat : ABufferFlatColours::oneTexel(pending, ab->m_param);
        // The walk's segments are laid out only where a pixel's mask is built; a flat
        // crossing's texture values are never read but for its one texel.
        if (e->flat)
          ABufferPreStepWalk(pending, &e->step, y, 0);
        else
          ABufferPreStepWalk(pending, &e->step, y, renderState);
        if (e->flat) flats->colourOf(e, pair, &ab->m_param);
        active.append(e);
      }
      pending = pending->pNext;
    }

    if (!active.head) {
      // Nothing here: on to the next crossing's pixel.
      INT skip = 1;
      if (pending) {
        const INT to = ABufferAdd(pending->startX, QV_ONE14) & ~QV_FRACTION14;
        if (to > nextBoundary) skip = (INT)(((long long)to - nextBoundary) >> 14);
      }
      ABufferAdvanceCursor(tx, bpp, skip);
      nextBoundary = ABufferAdd(nextBoundary, skip * QV_ONE14);
      continue;
    }

    // A run of whole pixels of one flat crossing, with no other crossing active or
    // entering: the same colour at full coverage in every pixel.
    tACTIVEREGIONLIST* only = active.head;
    const bool onlyWhole = only == active.tail && ABufferWholePixel(only->pIntersect, &only->step);
    if (copyRuns && onlyWhole && only->flat) {
      const long long run = wholeRun(only->step, pending, nextBoundary);
      BYTE* first = tx->pDst;
      const INT bytes = bpp / 8;
      if (fastFlat) {
        // The span writer stores a flat colour at full coverage as its four bytes.
        DWORD px;
        std::memcpy(&px, &only->flat32, 4);
        fill32(first, px, run);
      } else {
        if (floatTarget) {
          const tQVPIXEL128& c = only->flat128;
          ABufferDrawSpan128(&blend, opacity, tx, gx, ABUFFER_FULL_COVERAGE, c.red, c.green, c.blue, c.alpha);
        } else {
          const tQVPIXEL32& c = only->flat32;
          ABufferDrawSpan32(&blend, ab->m_fixedOpacity, tx, gx, ABUFFER_FULL_COVERAGE, c.red, c.green, c.blue, c.alpha);
        }
        if (bytes == 4) {
          DWORD px;
          std::memcpy(&px, first, 4);
          fill32(first + 4, px, run - 1);
        } else {
          for (long long i = 1; i < run; ++i) std::memcpy(first + i * bytes, first, bytes);
        }
      }
      tx->pDst = first + run * bytes;
      ABufferStepRun(only->pIntersect, &only->step, 0, (INT)run);
      if (only->step.done) {
        active.head = active.tail = nullptr;
        only->pNext = active.freeList;
        active.freeList = only;
      }
      nextBoundary = ABufferAdd(nextBoundary, (INT)run * QV_ONE14);
      continue;
    }

    // A run of whole pixels of one textured crossing on a 32-bit target in the normal
    // mode: each pixel is its sample, as below.
    if (fastFlat && onlyWhole) {
      const long long run = wholeRun(only->step, pending, nextBoundary);
      CScanlineIntersect* c = only->pIntersect;
      SCANLINESTEP& s = only->step;
      ABufferSampleRun32(only, tx->pDst, (INT)run, &ab->m_param, renderState, bilinearRun);
      tx->pDst += run * 4;
      ABufferStepRun(c, &s, renderState, (INT)run, false);
      if (s.done) {
        active.head = active.tail = nullptr;
        only->pNext = active.freeList;
        active.freeList = only;
      }
      nextBoundary = ABufferAdd(nextBoundary, (INT)run * QV_ONE14);
      continue;
    }

    // One crossing over part of a pixel of a 32-bit target in the normal mode, with no
    // other crossing active or entering: its sub-samples weigh its colour over the
    // destination, as below, pixel after pixel until the walk ends, another crossing
    // enters or a pixel is covered whole. The pixels are counted from the crossing's
    // edges.
    if (fastFlat && only == active.tail) {
      SCANLINESTEP& s = only->step;
      CScanlineIntersect* c = only->pIntersect;
      BYTE* p = tx->pDst;
      abuffer_count::HeightMemo memo;
      const tA_BUFFER_SURFACE* bilinear = only->flat ? nullptr : ABufferBilinearRunTexture(only, &ab->m_param);
      // A flat colour with the wide sums, the common case, without the per-pixel choices.
      if (only->flat && wideSums) {
        const tQVPIXEL32 colour = only->flat32;
        for (;;) {
          const INT n = abuffer_count::pixelCount<ABufferColumnSumWide>(c, &s, &memo);
          ABufferBlendWeightedWide(p, colour, n, ab->m_coverageWeight);
          p += 4;
          nextBoundary = ABufferAdd(nextBoundary, QV_ONE14);
          ABufferStepWalk(c, &s, 0);
          if (s.done || nextBoundary - QV_ONE14 >= right || (pending && pending->startX < nextBoundary) ||
              ABufferWholePixel(c, &s))
            break;
        }
      } else {
        for (;;) {
          const INT n = pixelCount(c, &s, &memo);
          tQVPIXEL32 colour;
          if (only->flat)
            colour = only->flat32;
          else if (bilinear)
            bilinearRun(*bilinear, s.u.i, s.v.i, 0, 0, 1, reinterpret_cast<BYTE*>(&colour));
          else
            c->pfnSample32(only, &colour, &ab->m_param);
          if (wideSums)
            ABufferBlendWeightedWide(p, colour, n, ab->m_coverageWeight);
          else
            ABufferBlendWeighted(p, colour, n, ab->m_coverageWeight);
          p += 4;
          nextBoundary = ABufferAdd(nextBoundary, QV_ONE14);
          // A flat crossing's texture values are never read again.
          ABufferStepWalk(c, &s, only->flat ? 0 : renderState);
          if (s.done || nextBoundary - QV_ONE14 >= right || (pending && pending->startX < nextBoundary) ||
              ABufferWholePixel(c, &s))
            break;
        }
      }
      tx->pDst = p;
      if (s.done) {
        active.head = active.tail = nullptr;
        only->pNext = active.freeList;
        active.freeList = only;
      }
      continue;
    }

    // Two flat crossings over parts of the pixels of a 32-bit target in the normal mode
    // whose bands share no sub-row (a polygon's two bands of the row through a vertex),
    // with no other crossing active or entering: each is counted on its own and their
    // colours weighted together, as below, pixel after pixel until a walk ends, another
    // crossing enters or a pixel is covered whole by one of them.
    tACTIVEREGIONLIST* second = only->pNext;
    if (fastFlat && second && second == active.tail && only->flat && second->flat &&
        !ABufferWholePixel(only->pIntersect, &only->step) && !ABufferWholePixel(second->pIntersect, &second->step) &&
        bandsApart(only, second)) {
      SCANLINESTEP& s0 = only->step;
      SCANLINESTEP& s1 = second->step;
      CScanlineIntersect* c0 = only->pIntersect;
      CScanlineIntersect* c1 = second->pIntersect;
      const tQVPIXEL32 k0 = only->flat32, k1 = second->flat32;
      BYTE* p = tx->pDst;
      abuffer_count::HeightMemo memo0, memo1;
      for (;;) {
        const INT n0 = pixelCount(c0, &s0, &memo0), n1 = pixelCount(c1, &s1, &memo1);
        const INT total = n0 + n1;
        const BYTE* a = reinterpret_cast<const BYTE*>(&k0);
        const BYTE* b = reinterpret_cast<const BYTE*>(&k1);
        if (total < ABUFFER_FULL_COVERAGE) {
          // Up to a full pixel the sums stay within 255 x 1024 and, the weight being at
          // least the count, each channel's two quotients within a byte.
          const INT keep = ABUFFER_FULL_COVERAGE - ab->m_coverageWeight[total];
          for (int k = 0; k < 4; ++k) p[k] = (BYTE)(((p[k] * keep) >> 10) + ((a[k] * n0 + b[k] * n1) >> 10));
        } else {
          for (int k = 0; k < 4; ++k) p[k] = (BYTE)byteOf((a[k] * n0 + b[k] * n1) >> 10);
        }
        p += 4;
        nextBoundary = ABufferAdd(nextBoundary, QV_ONE14);
        ABufferStepWalk(c0, &s0, 0);
        ABufferStepWalk(c1, &s1, 0);
        if (s0.done || s1.done || nextBoundary - QV_ONE14 >= right || (pending && pending->startX < nextBoundary) ||
            ABufferWholePixel(c0, &s0) || ABufferWholePixel(c1, &s1))
          break;
      }
      tx->pDst = p;
      // Those whose walk ended leave the list; the other keeps its place.
      if (s1.done) {
        only->pNext = nullptr;
        active.tail = only;
        second->pNext = active.freeList;
        active.freeList = second;
      }
      if (s0.done) {
        active.head = only->pNext;
        if (!active.head) active.tail = nullptr;
        only->pNext = active.freeList;
        active.freeList = only;
      }
      continue;
    }

    // Each active crossing in the order they entered: a whole-pixel crossing replaces
    // what was accumulated; a partial one adds only the sub-samples not yet claimed by
    // an earlier partial one of this pixel.
    // 8-bit sums are kept as channel x sub-samples and brought to a byte once for the
    // pixel: crossings that together cover a pixel (triangles sharing an edge, the
    // bands of one row) then give their colour back whole, where a byte per crossing
    // would lose up to one level for each.
    INT acc[4] = {0, 0, 0, 0};
    FLOAT accF[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    INT total = 0;
    const SUBPIXELMASK* firstMask = nullptr;  // the first partial crossing's, until a second one comes
    bool claiming = false;                    // claimed holds the union so far
    // Crossings whose bands share no sub-row (the bands of one polygon's row) cannot
    // claim each other's sub-samples: each is counted on its own, without its mask.
    bool apart = true;
    {
      DWORD used = 0;
      for (const tACTIVEREGIONLIST* e = active.head; e && apart; e = e->pNext) {
        if (ABufferWholePixel(e->pIntersect, &e->step)) continue;
        const DWORD rows = bandRows(e);
        if (rows & used) apart = false;
        used |= rows;
      }
    }
    tACTIVEREGIONLIST* prev = nullptr;
    for (tACTIVEREGIONLIST* e = active.head; e;) {
      CScanlineIntersect* c = e->pIntersect;
      INT n;
      tQVPIXEL32 s32;
      tQVPIXEL128 s128;
      if (floatTarget) {
        if (e->flat)
          s128 = e->flat128;
        else
          c->pfnSample128(e, &s128, &ab->m_param);
      } else {
        if (e->flat)
          s32 = e->flat32;
        else
          c->pfnSample32(e, &s32, &ab->m_param);
      }
      if (ABufferWholePixel(c, &e->step)) {
        n = ABUFFER_FULL_COVERAGE;
        if (floatTarget) {
          accF[0] = s128.blue, accF[1] = s128.green, accF[2] = s128.red, accF[3] = s128.alpha;
        } else {
          acc[0] = s32.blue << 10, acc[1] = s32.green << 10, acc[2] = s32.red << 10, acc[3] = s32.alpha << 10;
        }
      } else {
        SUBPIXELMASK& m = e->step.mask;
        if (apart) {
          n = pixelCount(c, &e->step);
        } else if (ABufferPixelGeometry(c, &e->step), n = coverage(&e->step, &m), !firstMask) {
          firstMask = &m;
        } else {
          n = 0;
          if (!claiming) {
            std::memcpy(claimed.rows, firstMask->rows, sizeof claimed.rows);
            claiming = true;
          }
          for (INT r = 0; r < 16; ++r) {
            const uint64_t cl = ABufferMaskPair(&claimed, r);
            const uint64_t bits = ABufferMaskPair(&m, r) & ~cl;
            ABufferSetMaskPair(&m, r, bits);
            ABufferSetMaskPair(&claimed, r, cl | bits);
            n += ABufferCountBits64(bits);
          }
        }
        if (floatTarget) {
          const FLOAT k = (FLOAT)n;
          accF[0] += k * s128.blue * (1.0f / 1024.0f);
          accF[1] += k * s128.green * (1.0f / 1024.0f);
          accF[2] += k * s128.red * (1.0f / 1024.0f);
          accF[3] += k * s128.alpha * (1.0f / 1024.0f);
        } else {
          acc[0] += s32.blue * n;
          acc[1] += s32.green * n;
          acc[2] += s32.red * n;
          acc[3] += s32.alpha * n;
        }
      }
      total += n;
      ABufferStepWalk(c, &e->step, e->flat ? 0 : renderState);
      tACTIVEREGIONLIST* next = e->pNext;
      if (e->step.done) {
        if (prev)
          prev->pNext = next;
        else
          active.head = next;
        if (active.tail == e) active.tail = prev;
        e->pNext = active.freeList;
        active.freeList = e;
      } else {
        prev = e;
      }
      e = next;
    }

    const INT w = ab->m_coverageWeight[total < ABUFFER_FULL_COVERAGE ? total : ABUFFER_FULL_COVERAGE];
    if (floatTarget) {
      ABufferDrawSpan128(&blend, opacity, tx, gx, w, accF[2], accF[1], accF[0], accF[3]);
    } else if (fastFlat) {
      // As the span writer blends the 32-bit types in the normal mode.
      const BYTE src[4] = {(BYTE)byteOf(acc[0] >> 10), (BYTE)byteOf(acc[1] >> 10), (BYTE)byteOf(acc[2] >> 10),
                           (BYTE)byteOf(acc[3] >> 10)};
      BYTE* d = tx->pDst;
      if (w < ABUFFER_FULL_COVERAGE)
        for (int k = 0; k < 4; ++k) d[k] = (BYTE)(((d[k] * (ABUFFER_FULL_COVERAGE - w)) >> 10) + src[k]);
      else
        std::memcpy(d, src, 4);
      tx->pDst += 4;
    } else {
      ABufferDrawSpan32(&blend, ab->m_fixedOpacity, tx, gx, w, byteOf(acc[2] >> 10), byteOf(acc[1] >> 10),
                        byteOf(acc[0] >> 10), byteOf(acc[3] >> 10));
    }
    nextBoundary = ABufferAdd(nextBoundary, QV_ONE14);
  }
}

void A_Buffer::DrawScanLine(INT y) {
  ABufferFlatColours flats(m_param);
  ABufferResolveRow(this, y, &flats);
}
