/*
 * Keeps device contexts in a fixed table and computes their handles from slot numbers, so a handle
 * is checked by arithmetic and a look at the slot's kind. Each open DC holds the keys of its
 * selected objects, and each object counts its selections; opening, closing and selecting must
 * keep those counts in step. Pixels are reached only through a memory DC's bitmap, as the other
 * kinds have no surface. The shared state has one lock, which the API functions that open or close
 * a DC take before they call the helpers.
 */
#include "platform/gdi_dc.h"

#include "platform/gdi_state.h"
#include "platform/hresult.h"
#include "platform/last_error.h"

namespace platform {
namespace gdi {

namespace {

// Slot 0 becomes 0x10 and slot 2 becomes 0x30. Adding 1 keeps null free to mean failure, and the
// low four bits stay clear, which findDC relies on.
HDC handleOf(int slot) { return reinterpret_cast<HDC>(UINT_PTR(slot + 1) << 4); }

void select(State& s, UINT_PTR key, int delta) {
  if (Object* o = find(s, key)) o->selections += delta;
}

// The system palette's colours: the first two at 1 bit a pixel, the first 16 at 4, all 20
// at 8.
const COLORREF kSystemPalette[20] = {
    0x000000, 0xFFFFFF, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0,
};

int paletteColours(int depth) { return depth <= 1 ? 2 : depth <= 4 ? 16 : 20; }

}  // namespace

// Undoes handleOf: 0x30 shifted right by 4 is 3, less 1 is slot 2. Null is turned away first,
// because the subtraction would wrap round for it.
DeviceContext* findDC(State& s, HDC dc) {
  const UINT_PTR v = keyOf(dc);
  if (v == 0 || (v & 15)) return nullptr;
  const UINT_PTR slot = (v >> 4) - 1;
  if (slot >= UINT_PTR(kMaxDeviceContexts) || s.dcs[slot].kind == DCKind::Closed) return nullptr;
  return &s.dcs[slot];
}

// The caller must hold the state's lock. Takes the first closed slot and resets it whole, so that
// colours and modes of an earlier DC do not carry over, and answers null when every slot is open.
// The defaults selected here are counted, to match what closeDC takes off.
HDC openDC(State& s, DCKind kind, int monitor) {
  for (int i = 0; i < kMaxDeviceContexts; ++i)
    if (s.dcs[i].kind == DCKind::Closed) {
      DeviceContext& dc = s.dcs[i];
      dc = DeviceContext();
      dc.kind = kind;
      dc.monitor = monitor;
      dc.font = s.stock[SYSTEM_FONT];
      dc.brush = s.stock[WHITE_BRUSH];
      dc.pen = s.stock[BLACK_PEN];
      dc.bitmap = kind == DCKind::Memory ? s.stockBitmap : 0;
      for (UINT_PTR key : {dc.font, dc.brush, dc.pen, dc.bitmap}) select(s, key, 1);
      return handleOf(i);
    }
  return nullptr;
}

// Takes one selection off each object the DC still holds, but deletes none of them. Marking the
// slot Closed both invalidates the handle and frees the slot for openDC.
bool closeDC(State& s, HDC handle) {
  DeviceContext* dc = findDC(s, handle);
  if (!dc) return false;
  for (UINT_PTR key : {dc->font, dc->brush, dc->pen, dc->bitmap}) select(s, key, -1);
  dc->kind = DCKind::Closed;
  return true;
}

// The surface to write to, or null when the DC is no memory DC or its bitmap is read-only.
// readable leaves out the read-only test.
Surface* target(State& s, const DeviceContext& dc) {
  if (dc.kind != DCKind::Memory) return nullptr;
  Object* bitmap = find(s, dc.bitmap, Kind::Bitmap);
  return bitmap && !bitmap->readOnly ? bitmap->surface.get() : nullptr;
}

const Surface* readable(State& s, const DeviceContext& dc) {
  if (dc.kind != DCKind::Memory) return nullptr;
  Object* bitmap = find(s, dc.bitmap, Kind::Bitmap);
  return bitmap ? bitmap->surface.get() : nullptr;
}

// Bits a pixel of what the DC shows: its monitor's, or its bitmap's.
int depthOf(State& s, const DeviceContext& dc) {
  if (dc.kind != DCKind::Memory) return monitorDepth(dc.monitor);
  Object* bitmap = find(s, dc.bitmap, Kind::Bitmap);
  return bitmap ? bitmap->reportedBits : 1;
}

// Above 8 bits a pixel the colour is kept, less its top byte. Otherwise the smallest squared
// distance wins, and a tie goes to the earlier entry. At depth 1, 0x404040 lies 3 * 64 * 64 =
// 12288 from black and 3 * 191 * 191 = 109443 from white, so it becomes black.
COLORREF nearestColour(int depth, COLORREF colour) {
  colour &= 0xFFFFFF;
  if (depth > 8) return colour;
  const int n = paletteColours(depth);
  COLORREF best = kSystemPalette[0];
  long bestDistance = -1;
  for (int i = 0; i < n; ++i) {
    const long dr = long(GetRValue(colour)) - GetRValue(kSystemPalette[i]);
    const long dg = long(GetGValue(colour)) - GetGValue(kSystemPalette[i]);
    const long db = long(GetBValue(colour)) - GetBValue(kSystemPalette[i]);
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) best = kSystemPalette[i], bestDistance = d;
  }
  return best;
}

}  // namespace gdi
}  // namespace platform

using platform::gdi::DCKind;
using platform::gdi::DeviceContext;
using platform::gdi::Kind;
using platform::gdi::Object;
using platform::gdi::State;
using platform::gdi::withDC;

namespace {

// Uses up one of the failures set by failCreateDC, if there are some left. GetDC does not ask it.
bool mayOpen(State& s) {
  if (s.failCreateDC <= 0) return true;
  --s.failCreateDC;
  return false;
}

// An exact match, case included; neither text may be null.
bool sameText(LPCWSTR a, LPCWSTR b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

}  // namespace

HDC GetDC(HWND) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return platform::gdi::openDC(s, DCKind::Screen, 0);  // every window lies on the first monitor
}

int ReleaseDC(HWND, HDC dc) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  DeviceContext* d = platform::gdi::findDC(s, dc);
  if (!d || d->kind != DCKind::Screen) return 0;
  return platform::gdi::closeDC(s, dc) ? 1 : 0;
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void*) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  // This comes before the arguments are looked at, so a call with a wrong driver uses up a forced
  // failure too; CreateCompatibleDC checks its handle first.
  if (!mayOpen(s)) return nullptr;
  if (!driver || !sameText(driver, u"DISPLAY")) return nullptr;
  int monitor = 0;
  if (device) {
    // Stays -1 when no monitor bears the name, so an unknown device fails instead of getting the
    // first monitor, as a null device does.
    monitor = -1;
    for (int i = 0, n = platform::gdi::monitorCount(); i < n; ++i) {
      WCHAR name[32];
      platform::gdi::monitorDeviceName(i, name);
      if (sameText(device, name)) monitor = i;
    }
    if (monitor < 0) return nullptr;
  }
  return platform::gdi::openDC(s, DCKind::Display, monitor);
}

HDC CreateCompatibleDC(HDC dc) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  int monitor = 0;
  if (dc) {
    DeviceContext* d = platform::gdi::findDC(s, dc);
    if (!d) return nullptr;
    monitor = d->monitor;
  }
  if (!mayOpen(s)) return nullptr;
  return platform::gdi::openDC(s, DCKind::Memory, monitor);
}

BOOL DeleteDC(HDC dc) {
  State& s = platform::gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  DeviceContext* d = platform::gdi::findDC(s, dc);
  if (!d || d->kind == DCKind::Screen) return FALSE;  // those go with ReleaseDC
  return platform::gdi::closeDC(s, dc);
}

int GetDeviceCaps(HDC dc, int index) {
  return withDC(dc, 0, [&](State& s, DeviceContext& d) {
    const int depth = platform::gdi::depthOf(s, d);
    switch (index) {
      case BITSPIXEL:
        return depth;
      case PLANES:
        return 1;
      case NUMCOLORS:
        // Depths above 8 answer -1, as in the Windows API; depth 4 answers 16, and depth 8 the 20
        // system colours.
        return depth > 8 ? -1 : platform::gdi::paletteColours(depth);
      case LOGPIXELSX:
      case LOGPIXELSY:
        return platform::gdi::pixelsPerInch();
    }
    return 0;
  });
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  return withDC(dc, HGDIOBJ(nullptr), [&](State& s, DeviceContext& d) -> HGDIOBJ {
    const UINT_PTR key = platform::gdi::keyOf(object);
    Object* o = platform::gdi::find(s, key);
    if (!o) return nullptr;
    UINT_PTR* slot = nullptr;
    switch (o->kind) {
      case Kind::Font:
        slot = &d.font;
        break;
      case Kind::Brush:
        slot = &d.brush;
        break;
      case Kind::Pen:
        slot = &d.pen;
        break;
      case Kind::Bitmap:
        if (d.kind != DCKind::Memory) return nullptr;
        // A bitmap can be selected into one DC at a time, though selecting it again where it
        // already is passes. A stock bitmap may be in several memory DCs at once.
        if (key != d.bitmap && !o->stock && o->selections > 0) return nullptr;  // in another DC
        slot = &d.bitmap;
        break;
    }
    const UINT_PTR previous = *slot;
    // Selecting the current object again leaves the counts alone. Otherwise one selection moves
    // from the old object to the new, so that closeDC later takes off exactly what was added.
    if (previous != key) {
      platform::gdi::select(s, previous, -1);
      o->selections += 1;
      *slot = key;
    }
    return reinterpret_cast<HGDIOBJ>(previous);
  });
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  return withDC(dc, HGDIOBJ(nullptr), [&](State&, DeviceContext& d) -> HGDIOBJ {
    switch (type) {
      case OBJ_FONT:
        return reinterpret_cast<HGDIOBJ>(d.font);
      case OBJ_BRUSH:
        return reinterpret_cast<HGDIOBJ>(d.brush);
      case OBJ_PEN:
        return reinterpret_cast<HGDIOBJ>(d.pen);
      case OBJ_BITMAP:
        return reinterpret_cast<HGDIOBJ>(d.bitmap);
    }
    return nullptr;
  });
}

namespace {
// The field is a pointer to member, so one body serves the text, background, brush and pen
// colours. The value is stored as given, without being matched to the DC's depth.
template <typename Field>
COLORREF exchange(HDC dc, Field field, COLORREF value) {
  return withDC(dc, COLORREF(CLR_INVALID), [&](State&, DeviceContext& d) {
    const COLORREF previous = d.*field;
    d.*field = value;
    return previous;
  });
}
template <typename Field>
COLORREF read(HDC dc, Field field) {
  return withDC(dc, COLORREF(CLR_INVALID), [&](State&, DeviceContext& d) { return COLORREF(d.*field); });
}
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF colour) { return exchange(dc, &DeviceContext::text, colour); }
COLORREF GetTextColor(HDC dc) { return read(dc, &DeviceContext::text); }
COLORREF SetBkColor(HDC dc, COLORREF colour) { return exchange(dc, &DeviceContext::background, colour); }
COLORREF GetBkColor(HDC dc) { return read(dc, &DeviceContext::background); }
COLORREF SetDCBrushColor(HDC dc, COLORREF colour) { return exchange(dc, &DeviceContext::dcBrushColour, colour); }
COLORREF GetDCBrushColor(HDC dc) { return read(dc, &DeviceContext::dcBrushColour); }
COLORREF SetDCPenColor(HDC dc, COLORREF colour) { return exchange(dc, &DeviceContext::dcPenColour, colour); }
COLORREF GetDCPenColor(HDC dc) { return read(dc, &DeviceContext::dcPenColour); }

int SetBkMode(HDC dc, int mode) {
  // 0 is the value of neither mode, so callers can tell a failure from the previous mode.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return withDC(dc, 0, [&](State&, DeviceContext& d) {
    const int previous = d.backgroundMode;
    d.backgroundMode = mode;
    return previous;
  });
}

int GetBkMode(HDC dc) {
  return withDC(dc, 0, [&](State&, DeviceContext& d) { return d.backgroundMode; });
}

int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return withDC(dc, 0, [&](State&, DeviceContext& d) {
    const int previous = d.polyFillMode;
    d.polyFillMode = mode;
    return previous;
  });
}

COLORREF GetNearestColor(HDC dc, COLORREF colour) {
  return withDC(dc, COLORREF(CLR_INVALID), [&](State& s, DeviceContext& d) {
    return platform::gdi::nearestColour(platform::gdi::depthOf(s, d), colour);
  });
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  return withDC(dc, HBITMAP(nullptr), [&](State& s, DeviceContext& d) -> HBITMAP {
    bool mono = false;
    int reported = platform::gdi::monitorDepth(d.monitor);
    if (d.kind == DCKind::Memory) {
      Object* selected = platform::gdi::find(s, d.bitmap, Kind::Bitmap);
      // A memory DC goes by its selected bitmap, so one still holding the stock bitmap yields a
      // bitmap of that format and not of its monitor's. When no bitmap is found mono is true,
      // which keeps the next line from reading through null.
      mono = !selected || selected->surface->mono;
      reported = mono ? 1 : selected->reportedBits;
    }
    // Tested before the negative sizes, so 0 by -5 also answers the stock bitmap. That one is
    // shared and not a new object.
    if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(s.stockBitmap);
    // The product is made in 64 bits, as 65536 by 65536 does not fit in an int and could slip
    // under the limit.
    if (width < 0 || height < 0 || (long long)width * height > platform::gdi::kMaxBitmapPixels) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    Object o;
    o.kind = Kind::Bitmap;
    o.surface = platform::gdi::makeSurface(width, height, mono);
    o.reportedBits = reported;
    return reinterpret_cast<HBITMAP>(platform::gdi::addObject(s, std::move(o)));
  });
}

namespace platform {

// Counts the open slots of every kind, so it is 0 again once each DC has been released or deleted.
int openDeviceContexts() {
  gdi::State& s = gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  int n = 0;
  for (const gdi::DeviceContext& dc : s.dcs) n += dc.kind != gdi::DCKind::Closed;
  return n;
}

// Sets how many of the coming CreateDCW and CreateCompatibleDC calls are made to fail. A new count
// replaces what is left of the old one, and 0 or less ends the failures.
void failCreateDC(int count) {
  gdi::State& s = gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.failCreateDC = count;
}

}  // namespace platform
