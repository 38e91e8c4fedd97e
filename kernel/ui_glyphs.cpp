// Glyphs blitted from the built-in strip, normal, pressed or disabled.
#include "kernel/ui_drawing.h"
#include "kernel/ui_internal.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"
#include "platform/gdi_objects.h"
#include "platform/system_colors.h"
#include "platform/system_info.h"

namespace qvui {
namespace {

// The brush where the source is black and the destination where it is white: with black
// text and a white background, the brush where the glyph is.
constexpr DWORD kBrushWhereGlyph = 0x00B8074A;
// The 15 cells of 16 pixels fill the strip's 240-pixel rows (30 bytes of 8 bits). A glyph takes
// only the first 12 pixels of its cell, so a blit wider than the pitch would pick up its
// neighbour.
constexpr int kGlyphs = 15, kGlyphPitch = 16, kGlyphWidth = 12, kGlyphHeight = 10;
constexpr int kDropDown = 3, kDropDownWidth = 7, kDropDownHeight = 6;

// Made by the first blit and shared by later ones until freeGlyphStrip. The bitmap that came with
// the context is kept so that it can be put back before the strip's own is deleted.
HDC g_strip = nullptr;
HGDIOBJ g_stripOldBitmap = nullptr;

HDC strip() {
  if (g_strip) return g_strip;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  HBITMAP bits = CreateBitmap(kGlyphStripRowBytes * 8, kGlyphStripHeight, 1, 1, kGlyphStrip);
  // A null answer covers both a bitmap that could not be made and one that could not be selected.
  // Nothing is stored in either case, so the next call tries again.
  HGDIOBJ old = bits ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(bits)) : nullptr;
  if (!old) {
    if (bits) DeleteObject(reinterpret_cast<HGDIOBJ>(bits));
    DeleteDC(dc);
    return nullptr;
  }
  g_strip = dc;
  g_stripOldBitmap = old;
  return g_strip;
}

// Whether the arrows are chevrons: on Windows XP or Server 2003 (NT 5.1 or 5.2). Asked
// once; -1 until then.
int g_chevronArrows = -1;

bool chevronArrows() {
  if (g_chevronArrows < 0) {
    OSVERSIONINFOW v = {};
    // GetVersionExW fails unless the size is filled in first; a failure counts as no chevrons and
    // is remembered as 0.
    v.dwOSVersionInfoSize = sizeof v;
    g_chevronArrows = GetVersionExW(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion == 5 &&
                      (v.dwMinorVersion == 1 || v.dwMinorVersion == 2);
  }
  return g_chevronArrows == 1;
}

// The strip's x of a glyph, or -1.
int stripX(INT32 glyph) {
  if (glyph >= 0 && glyph < kGlyphs) return kGlyphPitch * glyph;
  if (glyph < -4 || glyph > -1) return -1;
  // Glyphs -4 to -1 are aliases for cells of the same strip: -4 reads x 96 (cell 6) with chevrons
  // and x 64 (cell 4) with triangles.
  static const int chevrons[4] = {96, 112, 160, 176}, triangles[4] = {64, 80, 128, 144};
  return (chevronArrows() ? chevrons : triangles)[glyph + 4];
}

COLORREF disabledColour(int index, UINT32 flags) {
  return (flags & QV_GLYPH_UICOLORS) ? QvGetUIColor(index) : GetSysColor(index);
}

}  // namespace

void forgetArrowStyle() { g_chevronArrows = -1; }

void freeGlyphStrip() {
  if (!g_strip) return;
  // GDI does not delete a bitmap that is selected into a context, so the old one goes back first,
  // which also hands over the strip's bitmap.
  HGDIOBJ bits = SelectObject(g_strip, g_stripOldBitmap);
  if (bits) DeleteObject(bits);
  DeleteDC(g_strip);
  g_strip = nullptr;
  g_stripOldBitmap = nullptr;
}

}  // namespace qvui

using namespace qvui;

// A centre decides the position even when a rectangle is given too; the rectangle then only clips.
// Brush mode relies on the caller having set black text, a white background and the brush.
BOOL QvBltStandardUIGlyph(HDC dc, const POINT* centre, const RECT* rc, INT32 glyph, UINT32 flags) {
  const int sx = stripX(glyph);
  if (sx < 0 || (!centre && !rc)) return FALSE;
  HDC source = strip();
  if (!source) return FALSE;
  int width = glyph == kDropDown ? kDropDownWidth : kGlyphWidth;
  int height = glyph == kDropDown ? kDropDownHeight : kGlyphHeight;
  int x, y;
  if (centre) {
    x = centre->x - (glyph == kDropDown ? 3 : 6);
    y = centre->y - height / 2;
  } else {
    x = (rc->left + rc->right - width) / 2;
    y = (rc->top + rc->bottom - height) / 2;
  }
  if (flags & QV_GLYPH_PRESSED) ++x, ++y;
  // Clipped at the rectangle's left and top: the glyph then starts at that edge, no wider
  // than itself (past it the strip holds the next glyph).
  if (rc && x < rc->left) {
    // With no centre, a rectangle from 10 to 18 puts a 12-pixel glyph at (28 - 12) / 2 = 8; it
    // moves to 10 and its width shrinks to 8.
    x = rc->left;
    if (rc->right - x < width) width = rc->right - x;
  }
  if (rc && y < rc->top) {
    y = rc->top;
    if (rc->bottom - y < height) height = rc->bottom - y;
  }
  if (width <= 0 || height <= 0) return FALSE;
  // Tested before the brush flag, so transparency wins when both are set. The key is the
  // background colour the context has at this moment.
  if (flags & QV_GLYPH_TRANSPARENT)
    return TransparentBlt(dc, x, y, width, height, source, sx, 0, width, height, GetBkColor(dc));
  return BitBlt(dc, x, y, width, height, source, sx, 0, (flags & QV_GLYPH_BRUSH) ? kBrushWhereGlyph : SRCCOPY);
}

BOOL QvDrawStandardUIGlyph(HDC dc, const POINT* centre, const RECT* rc, INT32 glyph, UINT32 flags, COLORREF fore,
                           COLORREF back) {
  const COLORREF oldBack = GetBkColor(dc), oldText = GetTextColor(dc), oldBrushColour = GetDCBrushColor(dc);
  HGDIOBJ oldBrush = nullptr;
  BOOL drawn;
  if (flags & QV_GLYPH_DISABLED) {
    SetTextColor(dc, 0);
    SetBkColor(dc, 0xFFFFFF);
    oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    // The transparent flag must go, or the blit would ignore the brush. The pressed flag goes
    // because the first pass uses its one-pixel shift for the highlight.
    const UINT32 brushed = (flags & ~(QV_GLYPH_TRANSPARENT | QV_GLYPH_PRESSED)) | QV_GLYPH_BRUSH;
    SetDCBrushColor(dc, disabledColour(COLOR_BTNHIGHLIGHT, flags));
    drawn = QvBltStandardUIGlyph(dc, centre, rc, glyph, brushed | QV_GLYPH_PRESSED);
    SetDCBrushColor(dc, disabledColour(COLOR_GRAYTEXT, flags));
    // The grey pass comes second so that it covers the highlight except at the lower right edge.
    // The blit stands before the && so that it runs even when the first pass failed.
    drawn = QvBltStandardUIGlyph(dc, centre, rc, glyph, brushed) && drawn;
  } else if ((flags & QV_GLYPH_BRUSH) && !(flags & QV_GLYPH_TRANSPARENT)) {
    SetTextColor(dc, 0);
    SetBkColor(dc, 0xFFFFFF);
    oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, fore);
    drawn = QvBltStandardUIGlyph(dc, centre, rc, glyph, flags);
  } else {
    SetTextColor(dc, fore);
    SetBkColor(dc, back);
    drawn = QvBltStandardUIGlyph(dc, centre, rc, glyph, flags);
  }
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  if (oldBrush) SelectObject(dc, oldBrush);
  SetDCBrushColor(dc, oldBrushColour);
  return drawn;
}
