/*
 * Turns cursor and icon resource data into decoded images kept in one registry, whose handles
 * serve as both HCURSOR and HICON. A module's image takes two lookups: the group directory yields
 * the identifier of the best entry, and the resource of that identifier is then decoded into
 * pixels. Sizes are checked before the bytes they cover are read, and a refused input sets the
 * last error and yields null. An image stays in the registry until a destroy call takes it out.
 */
#include "platform/cursor_resources.h"

#include <memory>

#include "platform/handle_registry.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/resources.h"

namespace {

WORD u16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
// The top byte is widened before the shift, since 0x80 or more shifted by 24 would not fit a
// signed int.
DWORD u32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

using Cursors = platform::HandleRegistry<HCURSOR, platform::CursorImage>;

HCURSOR refuse(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// Bytes of one row of `bits` bits per pixel, padded to 4 bytes.
size_t rowBytes(size_t width, size_t bits) { return (width * bits + 31) / 32 * 4; }

}  // namespace

HICON CreateIconFromResourceEx(const BYTE* data, DWORD size, BOOL icon, DWORD version, int, int, UINT flags) {
  if (version != 0x30000) return refuse(ERROR_INVALID_PARAMETER);
  // A cursor's header follows its hotspot; an icon's starts the data.
  const size_t at = icon ? 0 : 4;
  // The fixed 40-byte header must fit before any of its fields is read.
  if (!data || size < at + 40) return refuse(ERROR_INVALID_DATA);
  const BYTE* h = data + at;
  // Both are read as signed, so a negative height fails the lower bound below. The upper bounds
  // also keep the later size sums small.
  const LONG width = (LONG)u32(h + 4), doubled = (LONG)u32(h + 8);
  const WORD planes = u16(h + 12), bits = u16(h + 14);
  const DWORD compression = u32(h + 16), used = u32(h + 32);
  if (u32(h) != 40 || width < 1 || width > 256 || doubled < 2 || doubled > 512 || doubled % 2 || planes != 1 ||
      compression != 0)
    return refuse(ERROR_INVALID_DATA);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return refuse(ERROR_INVALID_DATA);
  const size_t height = (size_t)doubled / 2;
  // A colour count of 0 or above the maximum means the full table: at 4 bits, 0 and 20 both give
  // 16 entries, while 5 gives 5.
  const size_t colours = bits <= 8 ? (used && used <= (1u << bits) ? used : (1u << bits)) : 0;
  const size_t xorRow = rowBytes((size_t)width, bits), andRow = rowBytes((size_t)width, 1);
  // For a 32x32 cursor at 4 bits with 16 colours the table starts at 44, the XOR bits at 44 + 64 =
  // 108 and the AND bits at 108 + 16 * 32 = 620. The data must then hold 620 + 4 * 32 = 748 bytes.
  const size_t table = at + 40, xorAt = table + colours * 4, andAt = xorAt + xorRow * height;
  if (andAt + andRow * height > size) return refuse(ERROR_INVALID_DATA);

  auto image = std::make_unique<platform::CursorImage>();
  if (!image) return refuse(ERROR_NOT_ENOUGH_MEMORY);
  image->width = (int)width;
  image->height = (int)height;
  image->hotspotX = icon ? (int)width / 2 : u16(data);
  image->hotspotY = icon ? (int)height / 2 : u16(data + 2);
  image->shared = (flags & LR_SHARED) != 0;
  image->pixels.resize((size_t)width * height);
  for (size_t row = 0; row < height; ++row) {
    const BYTE* x = data + xorAt + row * xorRow;
    const BYTE* a = data + andAt + row * andRow;
    uint32_t* out = image->pixels.data() + (height - 1 - row) * (size_t)width;  // bottom row first
    for (size_t i = 0; i < (size_t)width; ++i) {
      uint32_t rgb;
      if (bits <= 8) {
        const size_t bit = i * bits;
        // The leftmost pixel is in the highest bits: at 4 bits, pixel 2 is byte 1 shifted by 4 and
        // pixel 3 is byte 1 shifted by 0.
        const unsigned index = (x[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index past a shortened table takes entry 0, so the read stays inside the table.
        const BYTE* q = data + table + (index < colours ? index : 0) * 4;
        rgb = ((uint32_t)q[2] << 16) | ((uint32_t)q[1] << 8) | q[0];
      } else {
        // At 32 bits the fourth byte is skipped; the alpha comes from the AND bit alone.
        const BYTE* q = x + i * (bits / 8);
        rgb = ((uint32_t)q[2] << 16) | ((uint32_t)q[1] << 8) | q[0];
      }
      const bool masked = (a[i / 8] >> (7 - i % 8)) & 1;
      // Black with a clear AND bit is opaque, 0xFF000000; black with a set one is 0. White with a
      // set one becomes 0x80FFFFFF.
      out[i] = !masked ? 0xFF000000u | rgb : rgb ? 0x80000000u | rgb : 0;
    }
  }
  return Cursors::live().add(std::move(image));
}

// There is no size to check the count against, so loadModuleImage does that before calling. With
// cx 0 and entries of width 16, width 32 at 4 bits and width 32 at 8 bits, the third wins; a full
// tie keeps the earlier entry.
int LookupIconIdFromDirectoryEx(const BYTE* directory, BOOL icon, int cx, int, UINT) {
  if (!directory || u16(directory) != 0 || u16(directory + 2) != (icon ? 1 : 2)) return 0;
  const int count = u16(directory + 4), wanted = cx ? cx : 32;
  int best = 0, bestDistance = 0, bestBits = 0;
  bool found = false;
  for (int i = 0; i < count; ++i) {
    const BYTE* e = directory + 6 + 14 * i;
    const int width = !icon  ? u16(e)
                      : e[0] ? e[0]
                             : 256,
              bits = u16(e + 6), distance = width > wanted ? width - wanted : wanted - width;
    if (!found || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
      found = true;
      best = u16(e + 12);
      bestDistance = distance;
      bestBits = bits;
    }
  }
  return best;
}

namespace {

// Cursors and icons share the registry, so either destroy function accepts both kinds; they differ
// only in the error set.
BOOL destroy(HICON image, DWORD error) {
  if (!Cursors::live().take(image)) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL DestroyCursor(HCURSOR cursor) { return destroy(cursor, ERROR_INVALID_CURSOR_HANDLE); }
BOOL DestroyIcon(HICON icon) { return destroy(icon, ERROR_INVALID_ICON_HANDLE); }

namespace platform {

bool cursorImage(HCURSOR cursor, CursorImage* image) {
  return Cursors::live().copy(cursor, image);
}

HICON loadModuleImage(HMODULE module, LPCWSTR name, BOOL icon, int cx, UINT flags) {
  HRSRC group = FindResourceW(module, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
  if (!group) return nullptr;
  const BYTE* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
  const DWORD size = SizeofResource(module, group);
  // The header has to be there before its count is read, and the count must fit the resource: two
  // entries need 6 + 28 = 34 bytes.
  if (!directory || size < 6 || 6 + 14 * (size_t)u16(directory + 4) > size) return refuse(ERROR_INVALID_DATA);
  const int id = LookupIconIdFromDirectoryEx(directory, icon, cx, cx, flags);
  if (!id) return refuse(ERROR_INVALID_DATA);
  HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), icon ? RT_ICON : RT_CURSOR);
  if (!image) return nullptr;
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, image)));
  return CreateIconFromResourceEx(data, SizeofResource(module, image), icon, 0x30000, cx, cx, flags);
}

size_t liveCursors() {
  return Cursors::live().size();
}

}  // namespace platform
