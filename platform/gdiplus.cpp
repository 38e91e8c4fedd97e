/*
 * Keeps the state behind the GDI+ flat calls in one Recorder: maps from live handles to their
 * attributes, and the list of drawing calls. A create function takes an address from newHandle and
 * enters it in the map of its kind, and the setters change that entry. A drawing call copies the
 * attributes into a GdiplusCall, so later changes and deletions leave recorded calls as they were.
 * Each API function works on the Recorder under its lock, which is not recursive, so none of them
 * may call another while holding it.
 */
#include "platform/gdiplus.h"

#include <mutex>
#include <unordered_map>

#include "platform/gdi_dc.h"

using namespace Gdiplus;

namespace {

// The DC is kept only to be copied into recorded calls; nothing here draws on it or closes it.
struct Graphics {
  HDC dc;
  GpSmoothingMode smoothing = SmoothingModeDefault;
};
struct Pen {
  ARGB colour;
  REAL width;
  GpUnit unit;
  GpPenAlignment alignment = PenAlignmentCenter;
};

struct Recorder {
  std::mutex lock;
  int started = 0;  // startups not yet shut down
  // Starts at 1 because GdiplusShutdown ignores a token of 0.
  ULONG_PTR nextToken = 1;
  std::unordered_map<const void*, Graphics> graphics;
  // The keys are untyped because a brush is created as a GpSolidFill* but looked up as a GpBrush*,
  // and the two types are unrelated here.
  std::unordered_map<const void*, ARGB> brushes;
  std::unordered_map<const void*, Pen> pens;
  std::vector<platform::GdiplusCall> calls;
  UINT_PTR next = 0x40000;  // object addresses never reused, never dereferenced
};

Recorder& recorder() {
  static Recorder* r = new Recorder;  // never destroyed: objects may go during exit
  return *r;
}

template <typename T>
T* newHandle(Recorder& r) {
  T* handle = reinterpret_cast<T*>(r.next);
  // All kinds share this counter, so a graphics, a brush and a pen made in turn get 0x40000,
  // 0x40010 and 0x40020, and no address is found in the map of another kind.
  r.next += 16;
  return handle;
}

platform::GdiplusCall callOf(platform::GdiplusCall::Kind kind, const Graphics& g) {
  // Zeroes what this kind of call does not set, such as the pen fields of a rectangle or the
  // angles of a line.
  platform::GdiplusCall c = {};
  c.kind = kind;
  c.dc = g.dc;
  c.smoothing = g.smoothing;
  return c;
}

void takePen(platform::GdiplusCall& c, const Pen& pen) {
  c.colour = pen.colour;
  c.penWidth = pen.width;
  c.penUnit = pen.unit;
  c.penAlignment = pen.alignment;
}

}  // namespace

GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void*) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  // Startups are counted: after two of them, one shutdown still leaves graphics creatable.
  ++r.started;
  *token = r.nextToken++;
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  // Any token but 0 ends one startup. The count stops at 0, since at -1 the next startup would
  // only bring it back to 0 and graphics would still be refused.
  if (token && r.started > 0) --r.started;
}

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (!graphics) return InvalidParameter;
  // The DC is checked before the recorder's lock is taken, so that lock is not held during calls
  // into the GDI layer.
  if (GetObjectType(reinterpret_cast<HGDIOBJ>(dc)) != OBJ_DC &&
      GetObjectType(reinterpret_cast<HGDIOBJ>(dc)) != OBJ_MEMDC)
    return OutOfMemory;
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  if (r.started == 0) return GdiplusNotInitialized;
  GpGraphics* g = newHandle<GpGraphics>(r);
  r.graphics[g] = Graphics{dc};
  *graphics = g;
  return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  // erase answers how many entries it removed, so a null, unknown or already deleted handle gives
  // InvalidParameter.
  return r.graphics.erase(graphics) ? Ok : InvalidParameter;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, GpSmoothingMode mode) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.graphics.find(graphics);
  if (it == r.graphics.end() || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
    return InvalidParameter;
  it->second.smoothing = mode;
  return Ok;
}

GpStatus GdipGetSmoothingMode(GpGraphics* graphics, GpSmoothingMode* mode) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.graphics.find(graphics);
  if (it == r.graphics.end() || !mode) return InvalidParameter;
  *mode = it->second.smoothing;
  return Ok;
}

GpStatus GdipCreateSolidFill(ARGB colour, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  GpSolidFill* b = newHandle<GpSolidFill>(r);
  r.brushes[b] = colour;
  *brush = b;
  return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.brushes.erase(brush) ? Ok : InvalidParameter;
}

GpStatus GdipCreatePen1(ARGB colour, REAL width, GpUnit unit, GpPen** pen) {
  // Written as a negation so that a NaN width is refused too, which width < 0 would let through. A
  // width of 0 is accepted.
  if (!pen || !(width >= 0) || unit < UnitWorld || unit > UnitMillimeter) return InvalidParameter;
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  GpPen* p = newHandle<GpPen>(r);
  r.pens[p] = Pen{colour, width, unit};
  *pen = p;
  return Ok;
}

GpStatus GdipDeletePen(GpPen* pen) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.pens.erase(pen) ? Ok : InvalidParameter;
}

GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment alignment) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.pens.find(pen);
  if (it == r.pens.end() || (alignment != PenAlignmentCenter && alignment != PenAlignmentInset))
    return InvalidParameter;
  it->second.alignment = alignment;
  return Ok;
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  auto g = r.graphics.find(graphics);
  auto b = r.brushes.find(brush);
  // Both handles are checked before anything is recorded, so a failed call leaves no entry in the
  // list.
  if (g == r.graphics.end() || b == r.brushes.end()) return InvalidParameter;
  platform::GdiplusCall c = callOf(platform::GdiplusCall::FillRectangle, g->second);
  c.colour = b->second;
  c.x = x, c.y = y, c.width = width, c.height = height;
  r.calls.push_back(c);
  return Ok;
}

GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  auto g = r.graphics.find(graphics);
  auto p = r.pens.find(pen);
  if (g == r.graphics.end() || p == r.pens.end()) return InvalidParameter;
  platform::GdiplusCall c = callOf(platform::GdiplusCall::DrawLine, g->second);
  takePen(c, p->second);
  // width and height hold the end point here: a line from (2, 3) to (10, 3) is recorded with width
  // 10 and height 3, not with its length of 8.
  c.x = x1, c.y = y1, c.width = x2, c.height = y2;
  r.calls.push_back(c);
  return Ok;
}

GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle) {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  auto g = r.graphics.find(graphics);
  auto p = r.pens.find(pen);
  if (g == r.graphics.end() || p == r.pens.end()) return InvalidParameter;
  platform::GdiplusCall c = callOf(platform::GdiplusCall::DrawArc, g->second);
  takePen(c, p->second);
  c.x = x, c.y = y, c.width = width, c.height = height;
  c.startAngle = startAngle, c.sweepAngle = sweepAngle;
  r.calls.push_back(c);
  return Ok;
}

namespace platform {

std::vector<GdiplusCall> gdiplusCalls() {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  // The copy is made before the guard releases the lock, so the caller can read it while other
  // threads go on recording.
  return r.calls;
}

void clearGdiplusCalls() {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  // Only the list is emptied; live objects and the startup count stay.
  r.calls.clear();
}

int liveGdiplusObjects() {
  Recorder& r = recorder();
  std::lock_guard<std::mutex> guard(r.lock);
  // Reaches 0 once each created object has been deleted; recorded calls do not count.
  return int(r.graphics.size() + r.brushes.size() + r.pens.size());
}

}  // namespace platform
