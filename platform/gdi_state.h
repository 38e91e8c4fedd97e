// The GDI layer's process-wide state, shared by its files (not an interface of the
// layer): the object table, the device contexts and the one lock that guards both.
// Every function here but withDC expects the caller to hold the lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi_objects.h"
#include "platform/gdi_types.h"

namespace platform {
namespace gdi {

// Pixels of a bitmap: monochrome rows of whole 16-bit words (a 1 bit is white), or
// 32-bit 0x00RRGGBB pixels, rows from the top.
struct Surface {
  int width = 0, height = 0;
  bool mono = false;
  int stride = 0;  // bytes a monochrome row
  std::vector<uint8_t> bits;
  std::vector<uint32_t> pixels;

  bool bit(int x, int y) const { return bits[size_t(y) * size_t(stride) + size_t(x >> 3)] & (0x80 >> (x & 7)); }
  void setBit(int x, int y, bool on) {
    uint8_t& b = bits[size_t(y) * size_t(stride) + size_t(x >> 3)];
    b = on ? uint8_t(b | (0x80 >> (x & 7))) : uint8_t(b & ~(0x80 >> (x & 7)));
  }
};
std::shared_ptr<Surface> makeSurface(int width, int height, bool mono);

enum class Kind { Font, Brush, Pen, Bitmap };

struct Object {
  Kind kind = Kind::Font;
  bool stock = false;
  int selections = 0;  // device contexts that have it selected
  LOGFONTW font = {};
  LOGBRUSH brush = {};
  bool dcBrush = false, dcPen = false;
  std::shared_ptr<const Surface> pattern;  // a pattern brush's copy of its bitmap
  LOGPEN pen = {};
  std::shared_ptr<Surface> surface;  // a bitmap's pixels
  int reportedBits = 0;              // a bitmap's depth as GetObjectW tells it
  bool readOnly = false;             // the stock bitmap of new memory DCs
};

enum class DCKind { Closed, Screen, Display, Memory };

struct DeviceContext {
  DCKind kind = DCKind::Closed;
  int monitor = 0;
  UINT_PTR font = 0, brush = 0, pen = 0, bitmap = 0;
  COLORREF text = 0, background = 0xFFFFFF, dcBrushColour = 0xFFFFFF, dcPenColour = 0;
  int backgroundMode = 2;  // OPAQUE
  int polyFillMode = 1;    // ALTERNATE
  POINT position = {0, 0};
};

constexpr int kMaxDeviceContexts = 256;
constexpr long long kMaxBitmapPixels = 1LL << 26;

struct State {
  std::mutex lock;
  std::unordered_map<UINT_PTR, Object> objects;
  UINT_PTR next = 0x10000;  // never reused, so a deleted handle stays unknown
  UINT_PTR stock[20] = {};
  UINT_PTR stockBitmap = 0;
  DeviceContext dcs[kMaxDeviceContexts];
  int failCreateDC = 0, failCreateFont = 0;
  uint8_t widths[65536] = {};  // a character's advance set by a test; 0: the font's own
};

State& state();

UINT_PTR addObject(State& s, Object object);
Object* find(State& s, UINT_PTR key);
Object* find(State& s, UINT_PTR key, Kind kind);
inline UINT_PTR keyOf(const void* handle) { return reinterpret_cast<UINT_PTR>(handle); }

// The open device context a handle names, or null.
DeviceContext* findDC(State& s, HDC dc);
HDC openDC(State& s, DCKind kind, int monitor);
bool closeDC(State& s, HDC dc);

// Runs f(state, dc) on an open DC under the lock, or answers fallback.
template <typename T, typename F>
T withDC(HDC handle, T fallback, F f) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  DeviceContext* dc = findDC(s, handle);
  return dc ? f(s, *dc) : fallback;
}

// The pixels a DC draws into: its selected bitmap's, unless that is the read-only stock
// bitmap; null for screen and display DCs, which have none here.
Surface* target(State& s, const DeviceContext& dc);
// The pixels a DC can be read from: its selected bitmap's (the stock one included).
const Surface* readable(State& s, const DeviceContext& dc);

// Bits a pixel of what a DC shows (its monitor's, or its bitmap's), and the colour it
// shows for a colour.
int depthOf(State& s, const DeviceContext& dc);
COLORREF nearestColour(int depth, COLORREF colour);

// What the display model knows (platform/display.cpp). These take the display's own
// lock, which is always taken after the GDI lock, never before.
int monitorDepth(int monitor);
int monitorCount();
void monitorDeviceName(int monitor, WCHAR (&name)[32]);
int pixelsPerInch();

}  // namespace gdi
}  // namespace platform
