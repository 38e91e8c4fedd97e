// Dialog templates of resource pools readied for showing: bitmap statics given the
// kernel's static class and their bitmaps from the pool.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/dialog_templates.h"
#include "kernel/resource_pool.h"
#include "kernel/resource_pool_internal.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_objects.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/string_compare.h"

namespace {

const WORD kStaticClass = 0x0082;
const DWORD kStyleTypeMask = 0x1F, kBitmapStyle = 0x0E;  // SS_TYPEMASK, SS_BITMAP
const DWORD kCoreHeader = 12, kInfoHeader = 40;
// Bytes of creation data per bitmap static: two leading bytes, then the bitmap handle in eight.
const DWORD kCreationData = 10;

// Reads byte by byte, so p needs no alignment; the top byte is widened to DWORD first, because
// shifting an int by 24 could reach the sign bit.
DWORD u32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (DWORD(p[3]) << 24); }
WORD u16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

bool isStatic(const WCHAR* windowClass) {
  if (IS_INTRESOURCE(windowClass)) return WORD(reinterpret_cast<uintptr_t>(windowClass)) == kStaticClass;
  return lstrcmpiW(windowClass, u"static") == 0;
}

// The null test comes first since IS_INTRESOURCE holds for null too. An ordinal counts as a title
// and must not be dereferenced.
bool hasTitle(const WCHAR* title) { return title && (IS_INTRESOURCE(title) || title[0]); }

}  // namespace

namespace qvpool {

HBITMAP bitmapFromPackedDib(const BYTE* dib, DWORD size) {
  if (!dib || size < 4) return nullptr;
  const DWORD headerSize = u32(dib);
  BITMAPINFOHEADER h = {};
  // Offsets are kept in 64 bits so that a huge colour count cannot wrap past the size test below.
  // An 8-bit DIB with the 12-byte header has its table at 12 and its rows at 12 + 256 * 3 = 780.
  uint64_t tableAt = headerSize, entries = 0, entryBytes = 4;
  if (headerSize == kCoreHeader) {
    if (size < kCoreHeader) return nullptr;
    h.biSize = kInfoHeader;
    h.biWidth = u16(dib + 4);
    h.biHeight = INT32(u16(dib + 6));
    h.biPlanes = u16(dib + 8);
    h.biBitCount = u16(dib + 10);
    entryBytes = 3;
  } else if (headerSize >= kInfoHeader && headerSize <= size) {
    std::memcpy(&h, dib, kInfoHeader);
    entries = h.biClrUsed;
  } else {
    return nullptr;
  }
  if (!entries) entries = h.biBitCount == 1 ? 2 : h.biBitCount == 4 ? 16 : h.biBitCount == 8 ? 256 : 0;
  const uint64_t bitsAt = tableAt + entries * entryBytes;
  const int bits = h.biBitCount;
  if (h.biCompression != BI_RGB || h.biWidth < 1 || h.biWidth > 32767 || h.biHeight == 0 || h.biHeight < -32767 ||
      h.biHeight > 32767 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return nullptr;
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words, 32
  // bytes.
  const uint64_t stride = (uint64_t(h.biWidth) * uint64_t(bits) + 31) / 32 * 4;
  const uint64_t rows = uint64_t(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  // bitsAt is tested first so that the subtraction cannot wrap. Passing also bounds the colour
  // table by size before memory is taken for it.
  if (bitsAt > size || stride * rows > size - bitsAt) return nullptr;

  // The header and its table as CreateDIBitmap reads them, the old form's entries widened.
  std::vector<BYTE> info(kInfoHeader + size_t(entries) * 4);
  std::memcpy(info.data(), &h, kInfoHeader);
  // Three bytes are copied per entry; the fourth stays 0 from the vector's initialisation.
  for (uint64_t i = 0; i < entries; ++i) std::memcpy(&info[kInfoHeader + i * 4], dib + tableAt + i * entryBytes, 3);
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateDIBitmap(screen, &h, CBM_INIT, dib + bitsAt, reinterpret_cast<const BITMAPINFO*>(info.data()),
                             DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return b;
}

// Maps the template into editable control records, changes the bitmap statics there, builds a new
// template from the records and copies it back. Answers the new size, or size itself when nothing
// was replaced.
DWORD prepareTemplate(const _QVRESPOOL* pool, void* dialogTemplate, DWORD size, DWORD capacity,
                      std::vector<HBITMAP>* made) {
  _qvdlghdrcreateex* mapped = nullptr;
  if (!pool || !dialogTemplate || !size || size > 0x7FFFFFFF ||
      !QvMapDialogTemplate(dialogTemplate, INT32(size), &mapped))
    return size;
  auto* controls = reinterpret_cast<_qvdlgctrlcreateex*>(reinterpret_cast<BYTE*>(mapped) + QVDLG_MAPPED_HEADER);
  // Sized once for all controls and never grown, because the records point into it until the
  // template is rebuilt.
  std::vector<BYTE> data(size_t(mapped->count) * kCreationData);
  std::vector<HBITMAP> bitmaps;
  bool changed = false;
  for (WORD i = 0; i < mapped->count; ++i) {
    _qvdlgctrlcreateex& c = controls[i];
    if (!isStatic(c.windowClass) || (c.style & kStyleTypeMask) != kBitmapStyle || !hasTitle(c.title)) continue;
    // The class changes even when no bitmap can be made below; such a control keeps its title and
    // its old creation data.
    c.windowClass = u"QvKrn_Static_Class";
    changed = true;
    DWORD bitmapSize = 0;
    const BYTE* dib =
        static_cast<const BYTE*>(QvFindResourceInResPool(pool, &bitmapSize, c.title, RT_BITMAP, 0, nullptr));
    HBITMAP b = bitmapFromPackedDib(dib, bitmapSize);
    if (!b) continue;
    bitmaps.push_back(b);
    BYTE* d = &data[size_t(i) * kCreationData];
    const uint64_t handle = reinterpret_cast<uintptr_t>(b);
    // The handle goes in low byte first: 0x1234 puts 0x34 in d[2] and 0x12 in d[3]. d[1] stays 0.
    d[0] = 1;
    for (int k = 0; k < 8; ++k) d[2 + k] = BYTE(handle >> (8 * k));
    c.title = u"";
    c.dataSize = kCreationData;
    c.data = d;
  }
  DWORD result = size;
  bool kept = false;
  if (changed) {
    WORD rebuiltSize = 0;
    void* rebuilt = QvCreateDialogTemplateEx(g_qvKernelLang, mapped, controls, &rebuiltSize);
    // A rebuilt template larger than capacity is dropped, leaving the caller's bytes as they were.
    if (rebuilt && rebuiltSize <= capacity) {
      std::memcpy(dialogTemplate, rebuilt, rebuiltSize);
      result = rebuiltSize;
      kept = true;
    }
    if (rebuilt) GlobalFree(GlobalHandle(rebuilt));
  }
  // Once the template is copied back its creation data holds these handles, so they must stay
  // alive; otherwise nothing refers to them and they are deleted here.
  for (HBITMAP b : bitmaps)
    if (!kept) DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  if (kept && made) made->insert(made->end(), bitmaps.begin(), bitmaps.end());
  // Freed only now, as the records used for rebuilding lie in this block.
  GlobalFree(GlobalHandle(mapped));
  return result;
}

}  // namespace qvpool

QV_API DWORD QvPrepareResPoolTemplate(const _QVRESPOOL* pool, void* dialogTemplate, DWORD size, DWORD capacity) {
  return qvpool::prepareTemplate(pool, dialogTemplate, size, capacity, nullptr);
}
