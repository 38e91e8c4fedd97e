/*
 * Keeps brushes, pens, fonts and bitmaps as records in one table, where a handle is just the
 * numeric key of its record. Creation calls build an Object with the small helpers and hand it to
 * addObject; the other calls turn the handle back into a record with find, which also rejects a
 * handle of the wrong kind. The first use of state() builds the table together with its stock
 * objects. The public functions hold the state's mutex while they touch the table, whereas the
 * helpers in platform::gdi take no lock and rely on their caller for it. The mutex is not
 * recursive, so a public function must not call another one while holding it.
 */
#include "platform/gdi_objects.h"

#include <cstring>

#include "platform/gdi_state.h"
#include "platform/hresult.h"
#include "platform/last_error.h"

namespace platform {
namespace gdi {

namespace {

LOGFONTW stockFont(const char16_t* face, LONG height, LONG width, LONG weight, BYTE charset, BYTE pitchAndFamily) {
  LOGFONTW f = {};
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfWeight = weight;
  f.lfCharSet = charset;
  f.lfPitchAndFamily = pitchAndFamily;
  // Copies at most 31 characters; the record was zeroed, so the name is terminated.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f.lfFaceName[i] = face[i];
  return f;
}

Object fontObject(const LOGFONTW& font) {
  Object o;
  o.kind = Kind::Font;
  o.font = font;
  o.font.lfFaceName[LF_FACESIZE - 1] = 0;  // a face name always ends within its field
  return o;
}

// Serves stock and created brushes alike; a pattern brush is put together in CreatePatternBrush.
Object brushObject(UINT style, COLORREF colour) {
  Object o;
  o.kind = Kind::Brush;
  o.brush.lbStyle = style;
  o.brush.lbColor = colour;
  return o;
}

// The width is kept as given, so 0 stays 0 in the record that GetObjectW reports; line drawing
// treats it as one pixel.
Object penObject(UINT style, LONG width, COLORREF colour) {
  Object o;
  o.kind = Kind::Pen;
  o.pen.lopnStyle = style;
  o.pen.lopnWidth.x = width;
  o.pen.lopnColor = colour;
  return o;
}

// The stock mark makes DeleteObject leave the object in place. s.stock keeps the key, not a
// pointer, in the slot of the stock constant.
void addStock(State& s, int index, Object o) {
  o.stock = true;
  s.stock[index] = addObject(s, std::move(o));
}

// Runs once on a State that no other thread can reach yet, so it needs no lock.
void makeStockObjects(State& s) {
  addStock(s, WHITE_BRUSH, brushObject(BS_SOLID, 0xFFFFFF));
  addStock(s, LTGRAY_BRUSH, brushObject(BS_SOLID, 0xC0C0C0));
  addStock(s, GRAY_BRUSH, brushObject(BS_SOLID, 0x808080));
  addStock(s, DKGRAY_BRUSH, brushObject(BS_SOLID, 0x404040));
  addStock(s, BLACK_BRUSH, brushObject(BS_SOLID, 0));
  addStock(s, NULL_BRUSH, brushObject(BS_NULL, 0));
  Object dcBrush = brushObject(BS_SOLID, 0xFFFFFF);
  dcBrush.dcBrush = true;
  addStock(s, DC_BRUSH, dcBrush);
  addStock(s, WHITE_PEN, penObject(PS_SOLID, 0, 0xFFFFFF));
  addStock(s, BLACK_PEN, penObject(PS_SOLID, 0, 0));
  addStock(s, NULL_PEN, penObject(PS_NULL, 0, 0));
  // For a pen with this mark drawLine takes the colour from the device context; the black stored
  // here is what GetObjectW reports.
  Object dcPen = penObject(PS_SOLID, 0, 0);
  dcPen.dcPen = true;
  addStock(s, DC_PEN, dcPen);
  addStock(s, OEM_FIXED_FONT,
           fontObject(stockFont(u"Terminal", 16, 8, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN)));
  addStock(s, ANSI_FIXED_FONT,
           fontObject(stockFont(u"Courier New", -13, 0, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN)));
  addStock(s, ANSI_VAR_FONT,
           fontObject(stockFont(u"MS Sans Serif", -13, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS)));
  addStock(s, SYSTEM_FONT, fontObject(stockFont(u"System", 16, 0, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS)));
  addStock(s, DEVICE_DEFAULT_FONT,
           fontObject(stockFont(u"System", 16, 0, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS)));
  addStock(s, SYSTEM_FIXED_FONT,
           fontObject(stockFont(u"Fixedsys", 16, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN)));
  addStock(s, DEFAULT_GUI_FONT,
           fontObject(stockFont(u"MS Shell Dlg", -11, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS)));
  // This bitmap has no stock index: its key is kept in stockBitmap, and CreateBitmap hands it out
  // for an empty size. readOnly makes SetBitmapBits refuse it.
  Object bitmap;
  bitmap.kind = Kind::Bitmap;
  bitmap.surface = makeSurface(1, 1, true);
  bitmap.reportedBits = 1;
  bitmap.readOnly = true;
  bitmap.stock = true;
  s.stockBitmap = addObject(s, std::move(bitmap));
}

}  // namespace

// Fills only one of the two stores, bits for monochrome or pixels for colour, with zeros, which is
// black in both. The size must have been checked by the caller.
std::shared_ptr<Surface> makeSurface(int width, int height, bool mono) {
  auto surface = std::make_shared<Surface>();
  surface->width = width;
  surface->height = height;
  surface->mono = mono;
  if (mono) {
    // Bytes in a row, rounded up to whole 16-bit words: width 16 takes 2 bytes, width 17 takes 4.
    surface->stride = ((width + 15) / 16) * 2;
    surface->bits.assign(size_t(surface->stride) * size_t(height), 0);
  } else {
    surface->pixels.assign(size_t(width) * size_t(height), 0);
  }
  return surface;
}

State& state() {
  // Initialising a function-local static is thread-safe, so simultaneous first calls still build
  // one State.
  static State* s = [] {
    State* made = new State;  // never destroyed: objects may be deleted during exit
    makeStockObjects(*made);
    return made;
  }();
  return *s;
}

// Keys only count upward and are not handed out again after a deletion, so an old handle cannot
// come to name a newer object.
UINT_PTR addObject(State& s, Object object) {
  const UINT_PTR key = s.next;
  s.next += 4;
  s.objects.emplace(key, std::move(object));
  return key;
}

// The pointer leads into the table itself: use it only while the lock is held and the object has
// not been erased.
Object* find(State& s, UINT_PTR key) {
  auto it = s.objects.find(key);
  return it == s.objects.end() ? nullptr : &it->second;
}

Object* find(State& s, UINT_PTR key, Kind kind) {
  Object* o = find(s, key);
  return o && o->kind == kind ? o : nullptr;
}

}  // namespace gdi
}  // namespace platform

using platform::gdi::Kind;
using platform::gdi::Object;
using platform::gdi::State;

HGDIOBJ GetStockObject(int object) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  // The stock constants end at DC_PEN, 19. The same handle is returned on each call for an index.
  if (object < 0 || object >= 20) return nullptr;
  return reinterpret_cast<HGDIOBJ>(s.stock[object]);
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  // A null record has returned before this and does not use up one of the requested failures.
  if (s.failCreateFont > 0) {
    --s.failCreateFont;
    return nullptr;
  }
  return reinterpret_cast<HFONT>(addObject(s, platform::gdi::fontObject(*font)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return reinterpret_cast<HBRUSH>(addObject(s, platform::gdi::brushObject(BS_SOLID, colour)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  Object* b = platform::gdi::find(s, platform::gdi::keyOf(bitmap), Kind::Bitmap);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Object o;
  o.kind = Kind::Brush;
  o.brush.lbStyle = BS_PATTERN;
  // Kept as information for GetObjectW. The brush does not hold the bitmap alive, so this key may
  // outlive it.
  o.brush.lbHatch = platform::gdi::keyOf(bitmap);
  // Copies the pixels, so that drawing into the bitmap or deleting it later leaves the brush as it
  // was.
  o.pattern = std::make_shared<const platform::gdi::Surface>(*b->surface);
  return reinterpret_cast<HBRUSH>(addObject(s, std::move(o)));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  // Accepts the styles 0 to 6, PS_NULL included.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return reinterpret_cast<HPEN>(
      addObject(s, platform::gdi::penObject(UINT(style), width < 0 ? -width : width, colour)));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Comes before the other checks: an empty size gives the shared stock bitmap whatever the
  // remaining arguments are.
  if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(s.stockBitmap);
  // The product is formed in 64 bits because two valid ints can overflow 32: 65536 x 65536 is
  // already 2^32.
  if (width < 0 || height < 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32) ||
      (long long)width * height > platform::gdi::kMaxBitmapPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Object o;
  o.kind = Kind::Bitmap;
  o.surface = platform::gdi::makeSurface(width, height, bitsPerPixel == 1);
  o.reportedBits = int(bitsPerPixel);
  // The caller's buffer must hold the whole bitmap: 17 x 2 pixels take 8 bytes as monochrome and
  // 136 at 32 bits. Without bits the bitmap stays black.
  if (bits) {
    if (o.surface->mono)
      std::memcpy(o.surface->bits.data(), bits, o.surface->bits.size());
    else
      std::memcpy(o.surface->pixels.data(), bits, o.surface->pixels.size() * 4);
  }
  return reinterpret_cast<HBITMAP>(addObject(s, std::move(o)));
}

namespace {
// The bytes of a bitmap in its own layout, or null for a bitmap whose pixels are kept at
// another depth than it reports.
uint8_t* rawBytes(Object& o, size_t* size) {
  platform::gdi::Surface& surface = *o.surface;
  if (surface.mono) {
    *size = surface.bits.size();
    return surface.bits.data();
  }
  // A bitmap may report, say, 16 bits while holding 32-bit pixels; its raw bytes would not match
  // the row size that GetObjectW announces. *size is left untouched here, so callers start it at
  // 0.
  if (o.reportedBits != 32) return nullptr;
  *size = surface.pixels.size() * 4;
  return reinterpret_cast<uint8_t*>(surface.pixels.data());
}
}  // namespace

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  Object* o = platform::gdi::find(s, platform::gdi::keyOf(bitmap), Kind::Bitmap);
  size_t have = 0;
  uint8_t* raw = o ? rawBytes(*o, &have) : nullptr;
  // size is signed here, so a negative one must be turned away before the conversion to size_t
  // below.
  if (!raw || !bits || size <= 0) return 0;
  // A short buffer gets as many bytes as fit, even if that ends in the middle of a row.
  const size_t n = size_t(size) < have ? size_t(size) : have;
  std::memcpy(bits, raw, n);
  return LONG(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  Object* o = platform::gdi::find(s, platform::gdi::keyOf(bitmap), Kind::Bitmap);
  size_t have = 0;
  // A read-only bitmap is treated like an unknown one and answers 0.
  uint8_t* raw = o && !o->readOnly ? rawBytes(*o, &have) : nullptr;
  if (!raw || !bits) return 0;
  const size_t n = size < have ? size_t(size) : have;
  std::memcpy(raw, bits, n);
  return LONG(n);
}

BOOL DeleteObject(HGDIOBJ object) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  Object* o = platform::gdi::find(s, platform::gdi::keyOf(object));
  if (!o) return FALSE;
  // Tested before the selection count, so a stock object answers TRUE even while a device context
  // has it selected.
  if (o->stock) return TRUE;
  // Erasing a selected object would leave the device context with a key that names nothing.
  if (o->selections > 0) return FALSE;
  s.objects.erase(platform::gdi::keyOf(object));
  return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  Object* o = platform::gdi::find(s, platform::gdi::keyOf(object));
  if (!o) return 0;
  // Declared outside the switch because record may point to it until the copy at the end.
  BITMAP bm = {};
  const void* record = nullptr;
  int recordSize = 0;
  switch (o->kind) {
    case Kind::Font:
      record = &o->font, recordSize = int(sizeof(LOGFONTW));
      break;
    case Kind::Brush:
      record = &o->brush, recordSize = int(sizeof(LOGBRUSH));
      break;
    case Kind::Pen:
      record = &o->pen, recordSize = int(sizeof(LOGPEN));
      break;
    case Kind::Bitmap:
      bm.bmWidth = o->surface->width;
      bm.bmHeight = o->surface->height;
      // Follows the reported depth, not the stored one: 5 pixels at 24 bits are 120 bits, rounded
      // up to 8 words or 16 bytes.
      bm.bmWidthBytes = ((o->surface->width * o->reportedBits + 15) / 16) * 2;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(o->reportedBits);
      record = &bm, recordSize = int(sizeof(BITMAP));
      break;
  }
  if (!buffer) return recordSize;
  // A size below the record's cuts the record short, and a negative one counts as 0.
  const int n = size < recordSize ? (size > 0 ? size : 0) : recordSize;
  std::memcpy(buffer, record, size_t(n));
  return n;
}

DWORD GetObjectType(HGDIOBJ object) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Device contexts are looked up separately from the object table, so both have to be asked
  // before a handle counts as unknown.
  if (const platform::gdi::DeviceContext* dc = platform::gdi::findDC(s, reinterpret_cast<HDC>(object)))
    return dc->kind == platform::gdi::DCKind::Memory ? OBJ_MEMDC : OBJ_DC;
  Object* o = platform::gdi::find(s, platform::gdi::keyOf(object));
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Font:
      return OBJ_FONT;
    case Kind::Brush:
      return OBJ_BRUSH;
    case Kind::Pen:
      return OBJ_PEN;
    case Kind::Bitmap:
      return OBJ_BITMAP;
  }
  return 0;
}

namespace platform {

bool fontRecord(HGDIOBJ font, LOGFONTW* record) {
  gdi::State& s = gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  Object* o = gdi::find(s, gdi::keyOf(font), Kind::Font);
  if (!o) return false;
  // The record is copied under the lock, so it stays usable after the font is deleted. With a null
  // record the call only tests the handle.
  if (record) *record = o->font;
  return true;
}

int liveGdiObjects() {
  gdi::State& s = gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  // makeStockObjects accounts for 19 of these: 7 brushes, 4 pens, 7 fonts and the stock bitmap. If
  // this is the first call, state() creates them first.
  return int(s.objects.size());
}

void failCreateFont(int count) {
  gdi::State& s = gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Replaces what was left of an earlier count rather than adding to it.
  s.failCreateFont = count;
}

}  // namespace platform
