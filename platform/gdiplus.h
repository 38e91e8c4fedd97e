// The GDI+ flat API calls the library makes, as a recorder: graphics on a device
// context, solid brushes and pens that keep their attributes, and the drawing calls,
// which draw no pixels here but are recorded with what they draw (coordinates, angles,
// the pen or brush, the smoothing mode) for tests to read back. Anti-aliased pixels
// are not something the library's callers rely on; the geometry is.
//
// As on Windows, GDI+ must have been started (GdiplusStartup) by the process: until
// then, and after its shutdown, creating graphics answers GdiplusNotInitialized.
// Objects are checked: a pointer that is no live object of its kind answers
// InvalidParameter.
#pragma once

#include <vector>

#include "platform/gdi_types.h"
#include "platform/types.h"

namespace Gdiplus {
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};
enum SmoothingMode {
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x8 = 5,
};
enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6
};
enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
}  // namespace Gdiplus

typedef Gdiplus::Status GpStatus;
typedef Gdiplus::SmoothingMode GpSmoothingMode;
typedef Gdiplus::Unit GpUnit;
typedef Gdiplus::PenAlignment GpPenAlignment;
typedef float REAL;
typedef DWORD ARGB;

struct GpGraphics;
struct GpBrush;
struct GpSolidFill;
struct GpPen;

typedef struct GdiplusStartupInput {
  UINT32 GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
} GdiplusStartupInput;

// Version 1 only (else UnsupportedGdiplusVersion, 17); the output is not used.
GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

// OutOfMemory for a handle that is no open DC, as GDI+ answers.
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, GpSmoothingMode mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, GpSmoothingMode* mode);

GpStatus GdipCreateSolidFill(ARGB colour, GpSolidFill** brush);
GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipCreatePen1(ARGB colour, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment alignment);

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);

namespace platform {

// One recorded drawing call: FillRectangle (x, y, width, height, with the brush's
// colour), DrawLine (x1, y1 to x2, y2) or DrawArc (the box x, y, width, height, the
// start and sweep angles), with the pen's colour, width, unit and alignment and the
// graphics' DC and smoothing mode at the time of the call.
struct GdiplusCall {
  enum Kind { FillRectangle, DrawLine, DrawArc } kind;
  HDC dc;
  GpSmoothingMode smoothing;
  ARGB colour;
  REAL penWidth;
  GpUnit penUnit;
  GpPenAlignment penAlignment;
  INT x, y, width, height;  // DrawLine: x1, y1, x2, y2
  REAL startAngle, sweepAngle;
};

// The calls recorded since the last clear, in order.
std::vector<GdiplusCall> gdiplusCalls();
void clearGdiplusCalls();
// How many GDI+ graphics, brushes and pens are alive (tests).
int liveGdiplusObjects();

}  // namespace platform
