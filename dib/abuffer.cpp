// The A-buffer object: its tables, the crossing pool, copies, and the frame cycle
// (BeginFrame prepares the exchange records and surfaces, EndFrame resolves the rows).
#include <cmath>
#include <cstring>

#include "dib/abuffer_internal.h"
#include "dib/dib_layout.h"
#include "dib/global_block.h"
#include "dib/quantizer.h"

namespace {

bool isExchangeType(QVPIXELTYPE t) { return t >= QVPIXELTYPE_FIRST_RGB && t <= QVPIXELTYPE_LAST_RGB; }

bool isPaletteType(QVPIXELTYPE t) { return t == QVPIXELTYPE_PAL4 || t == QVPIXELTYPE_PAL8; }

// Width and height that 2.14 positions can hold.
bool extentFits(const BITMAPINFOHEADER* h) {
  return h->biWidth >= 0 && h->biHeight >= 0 && h->biWidth <= ABUFFER_MAX_EXTENT && h->biHeight <= ABUFFER_MAX_EXTENT;
}

void buildSurface(tA_BUFFER_SURFACE* s, const BITMAPINFOHEADER* h, void* bits, INT stride, QVPIXELTYPE type) {
  s->bits = QvDibGetBits(h, bits);
  s->stride = QvDibStride(h, stride);
  s->bitsPerPixel = (INT)QvGetPixelBitsPerChannel(type, nullptr);
  s->bytesPerPixel = s->bitsPerPixel / 8;
  s->width = h->biWidth;
  s->height = h->biHeight;
}

// Fills one exchange record of the frame. The engine has no combine operations on
// float working pixels, so it would answer a float pair that names an operation at
// 16-bit precision, which the float span writer and samplers do not take: such a pair
// is selected without the operation, which is then copied in (nothing calls it).
void selectExchange(QVXCHG* x, QVPIXELTYPE dst, QVPIXELTYPE src, const QVXCHGOP* op) {
  QvGammaCurve_Free(&x->srcCurve);
  QvGammaCurve_Free(&x->dstCurve);
  const bool floatPair = dst == QVPIXELTYPE_RGBAFLOAT && src == QVPIXELTYPE_RGBAFLOAT;
  QvXCHGGetFunctionPointers(dst, src, 0x23, x, floatPair ? nullptr : op, 0.0, 0.0);
  if (floatPair) x->op = *op;
}

// The blocks an object owns besides its pool: the colour map of an open frame on a
// palette target and the curves' lookup tables.
void releaseFrameBlocks(tA_BUFFER_PARAM* p) {
  QvDibFreeColorQuantizer(const_cast<QVCOLORQUANTIZER*>(p->textureXchg.pInverseMap));
  p->textureXchg.pInverseMap = nullptr;
  p->targetXchg.pInverseMap = nullptr;
  QvGammaCurve_Free(&p->textureXchg.srcCurve);
  QvGammaCurve_Free(&p->textureXchg.dstCurve);
  QvGammaCurve_Free(&p->targetXchg.srcCurve);
  QvGammaCurve_Free(&p->targetXchg.dstCurve);
}

// A pointer into one of other's member arrays, moved to the same place in self.
template <class T>
T* rebase(T* p, const void* otherBase, void* selfBase, size_t bytes) {
  const BYTE* q = reinterpret_cast<const BYTE*>(p);
  const BYTE* b = static_cast<const BYTE*>(otherBase);
  if (!p || q < b || q >= b + bytes) return p;
  return reinterpret_cast<T*>(static_cast<BYTE*>(selfBase) + (q - b));
}

}  // namespace

CScanlineIntersect::CScanlineIntersect() : pNext(nullptr) {}

CScanlineIntersect& CScanlineIntersect::operator=(const CScanlineIntersect& other) {
  std::memcpy(static_cast<void*>(this), &other, sizeof *this);
  return *this;
}

A_Buffer::A_Buffer() {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  QvGammaCurve_Construct(&m_param.textureXchg.srcCurve, 1.0f);
  QvGammaCurve_Construct(&m_param.textureXchg.dstCurve, 1.0f);
  QvGammaCurve_Construct(&m_param.targetXchg.srcCurve, 1.0f);
  QvGammaCurve_Construct(&m_param.targetXchg.dstCurve, 1.0f);
}

A_Buffer::~A_Buffer() {
  Cleanup();
  releaseFrameBlocks(&m_param);
}

A_Buffer::A_Buffer(const A_Buffer& other) : A_Buffer() { *this = other; }

A_Buffer& A_Buffer::operator=(const A_Buffer& other) {
  if (this == &other) return *this;
  // Release what this object holds, take the other's members as they are, then give
  // this object blocks of its own for everything the other owns.
  Cleanup();
  releaseFrameBlocks(&m_param);
  std::memcpy(static_cast<void*>(this), &other, sizeof *this);

  // Curves: the same gammas, without the other's lookup tables.
  QVGAMMACURVE* curves[4] = {&m_param.textureXchg.srcCurve, &m_param.textureXchg.dstCurve, &m_param.targetXchg.srcCurve,
                             &m_param.targetXchg.dstCurve};
  for (QVGAMMACURVE* c : curves) {
    c->floatTable = nullptr;
    c->byteTable = nullptr;
  }

  // The colour map of an open frame on a palette target.
  const QVCOLORQUANTIZER* map = other.m_param.textureXchg.pInverseMap;
  QVCOLORQUANTIZER* own = nullptr;
  if (map) {
    own = reinterpret_cast<QVCOLORQUANTIZER*>(QvDibAllocLocked(sizeof(QVCOLORQUANTIZER)));
    if (own) std::memcpy(own, map, sizeof *own);
  }
  m_param.textureXchg.pInverseMap = own;
  if (m_param.targetXchg.pInverseMap == map) m_param.targetXchg.pInverseMap = own;
  if (map && !own) m_frameOpen = 0;

  // Colour tables that point into the other's copies.
  QVXCHG* xs[2] = {&m_param.textureXchg, &m_param.targetXchg};
  for (QVXCHG* x : xs) {
    x->pSrcColors = rebase(x->pSrcColors, other.m_textureColors, m_textureColors, sizeof m_textureColors);
    x->pSrcColors = rebase(x->pSrcColors, other.m_targetColors, m_targetColors, sizeof m_targetColors);
    x->pDstColors = rebase(x->pDstColors, other.m_textureColors, m_textureColors, sizeof m_textureColors);
    x->pDstColors = rebase(x->pDstColors, other.m_targetColors, m_targetColors, sizeof m_targetColors);
  }

  // The pool, its crossings linked among themselves as in the other.
  m_pool = nullptr;
  if (other.m_pool) {
    PreAllocateListItems();
    m_poolCapacity = other.m_poolCapacity;
    m_poolNext = other.m_poolNext;
    const size_t bytes = sizeof(CScanlineIntersect) * ABUFFER_POOL_SIZE;
    if (m_pool) {
      std::memcpy(static_cast<void*>(m_pool), other.m_pool, bytes);
      for (INT i = 0; i < ABUFFER_POOL_SIZE; ++i)
        m_pool[i].pNext = rebase(m_pool[i].pNext, other.m_pool, m_pool, bytes);
    }
    for (CScanlineIntersect*& head : m_rowLists) head = m_pool ? rebase(head, other.m_pool, m_pool, bytes) : nullptr;
    if (!m_pool) m_frameOpen = 0;
  }
  return *this;
}

void A_Buffer::Init() {
  BuildSubPixelMaskTable();
  // A second Init releases the earlier pool instead of losing it.
  FreeListItems();
  PreAllocateListItems();
  std::memset(m_rowLists, 0, sizeof m_rowLists);
  m_frameOpen = 0;
}

void A_Buffer::Cleanup() {
  FreeListItems();
  std::memset(m_rowLists, 0, sizeof m_rowLists);
  m_frameOpen = 0;
}

void A_Buffer::PreAllocateListItems() {
  m_pool = nullptr;
  m_poolCapacity = ABUFFER_POOL_SIZE;
  m_poolNext = 0;
  HGLOBAL h = GlobalAlloc(GHND, sizeof(CScanlineIntersect) * ABUFFER_POOL_SIZE);
  if (!h) return;
  m_pool = static_cast<CScanlineIntersect*>(GlobalLock(h));
  if (!m_pool) GlobalFree(h);
}

void A_Buffer::FreeListItems() {
  if (m_pool) {
    HGLOBAL h = GlobalHandle(m_pool);
    GlobalUnlock(h);
    GlobalFree(h);
  }
  m_pool = nullptr;
}

CScanlineIntersect* A_Buffer::GetIntersectStructure() {
  // The pool does not start again at 0 within a frame: its earlier crossings are
  // still linked into row lists.
  if (!m_pool || m_poolNext < 0 || m_poolNext >= m_poolCapacity || m_poolNext >= ABUFFER_POOL_SIZE) return nullptr;
  CScanlineIntersect* c = &m_pool[m_poolNext++];
  c->pNext = nullptr;
  return c;
}

void A_Buffer::BuildSubPixelMaskTable() {
  for (INT i = 0; i < 65536; ++i) m_bitCount[i] = (BYTE)__builtin_popcount((unsigned)i);
  for (INT i = 0; i < ABUFFER_FULL_COVERAGE; ++i) m_coverageWeight[i] = (INT)(std::sqrt(i / 1024.0) * 1024.0);
  m_coverageWeight[ABUFFER_FULL_COVERAGE] = ABUFFER_FULL_COVERAGE;
}

INT A_Buffer::BeginFrame(const tA_BUFFER_PARAM* param) {
  if (!param) return 0;
  // The caller's fields; BeginFrame's own fields (the exchange records with their
  // curves among them) stay the object's.
  std::memcpy(&m_param, param, offsetof(tA_BUFFER_PARAM, floatTarget));
  m_poolNext = 0;
  m_frameOpen = 0;
  QvDibFreeColorQuantizer(const_cast<QVCOLORQUANTIZER*>(m_param.textureXchg.pInverseMap));
  m_param.textureXchg.pInverseMap = nullptr;
  m_param.targetXchg.pInverseMap = nullptr;

  // Textures and target: present, of types the exchange engine moves, sizes that
  // 2.14 positions hold; the textures all of texture 0's type and at least 1 x 1.
  const BITMAPINFOHEADER* target = m_param.target;
  const BITMAPINFOHEADER* texture0 = m_param.textures[0];
  if (!target || !texture0) return 0;
  if (m_param.textureCount < 1 || m_param.textureCount > QV3D_MAX_TEXTURES) return 0;
  const QVPIXELTYPE textureType = QvGetPixelType(texture0);
  const QVPIXELTYPE targetType = QvGetPixelType(target);
  if (!isExchangeType(textureType) || !isExchangeType(targetType) || !extentFits(target)) return 0;
  for (INT i = 0; i < m_param.textureCount; ++i) {
    const BITMAPINFOHEADER* t = m_param.textures[i];
    if (!t || QvGetPixelType(t) != textureType) return 0;
    if (t->biWidth < 1 || t->biHeight < 1 || !extentFits(t)) return 0;
  }

  m_param.floatTarget = targetType == QVPIXELTYPE_RGBAFLOAT ? 1 : 0;

  QVXCHGOP op;
  std::memset(&op, 0, sizeof op);
  op.opCode = QVXCHGOP_ALPHABLEND;
  const DOUBLE opacity = m_param.opacity;
  op.factor16 = (WORD)(65535 - QvClampToLong(opacity * 65535.0));
  op.factor8 = (BYTE)(255 - QvClampToLong(opacity * 255.0));
  op.floatFactor = 1.0f - m_param.opacity;
  m_fixedOpacity = QvClampToLong(opacity * QV_ONE14);

  selectExchange(&m_param.textureXchg, targetType, textureType, &op);
  selectExchange(&m_param.targetXchg, targetType, targetType, &op);

  if (isPaletteType(targetType)) {
    QVCOLORQUANTIZER* map = nullptr;
    if (FAILED(QvDibCreateColorQuantizer(&map, target)) || !map) return 0;
    // Both records write the target (the target record where its precision is the
    // writer's), so both see the map; the texture record owns it.
    m_param.textureXchg.pInverseMap = map;
    m_param.targetXchg.pInverseMap = map;
  }

  // Colour tables: a palette DIB's table with an entry for every index its pixels can
  // hold, so that a palette without biClrUsed (a full table) is read as well.
  const RGBQUAD* textureColors = QvDibFullColorTable(texture0, m_textureColors);
  const RGBQUAD* targetColors = QvDibFullColorTable(target, m_targetColors);
  m_param.textureXchg.pSrcColors = textureColors;
  m_param.textureXchg.pDstColors = targetColors;
  m_param.targetXchg.pSrcColors = targetColors;
  m_param.targetXchg.pDstColors = targetColors;

  buildSurface(&m_param.targetSurface, target, m_param.targetBits, m_param.targetStride, targetType);
  for (INT i = 0; i < m_param.textureCount; ++i)
    buildSurface(&m_param.textureSurfaces[i], m_param.textures[i], m_param.textureBits[i], m_param.textureStrides[i],
                 textureType);

  m_pfnCoverage = ABufferSelectCoverage();
  std::memset(m_rowLists, 0, sizeof m_rowLists);
  m_frameOpen = 1;
  return 1;
}

void A_Buffer::EndFrame() {
  if (m_frameOpen) {
    const INT rows = m_param.targetSurface.height < ABUFFER_ROWS ? m_param.targetSurface.height : ABUFFER_ROWS;
    ABufferFlatColours flats(m_param);
    for (INT y = 0; y < rows; ++y)
      if (m_rowLists[y]) ABufferResolveRow(this, y, &flats);
  }
  // The frame is over: its colour map goes, and a later EndFrame or drawing waits for
  // the next BeginFrame.
  m_frameOpen = 0;
  QvDibFreeColorQuantizer(const_cast<QVCOLORQUANTIZER*>(m_param.textureXchg.pInverseMap));
  m_param.textureXchg.pInverseMap = nullptr;
  m_param.targetXchg.pInverseMap = nullptr;
}

void A_Buffer::GetSubPixelMaskVal() {}

void A_Buffer::DrawScanLineFast() {}
