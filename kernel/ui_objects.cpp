// The cached brushes and pens of the UI colours, and the kernel's reset steps.
#include "kernel/lang.h"
#include "kernel/ui_internal.h"
#include "platform/gdi_objects.h"
#include "platform/resources.h"

namespace qvui {
namespace {

// Keeps one brush and three pens for each colour index, plus the pattern brushes, each made on
// first request and handed out again afterwards. Callers share these handles and must not delete
// them. A cached object keeps the colour it was made with until it is dropped, and dropping it
// ends the handles already given out.
constexpr int kSlots = kSystemColours + kOwnColours;
constexpr int kPatternBrush = 10000, kFirstPattern = 10001, kLastPattern = 10016;

HBRUSH g_brushes[kSlots] = {};
HBRUSH g_patterns[kLastPattern - kPatternBrush + 1] = {};
HPEN g_pens[kSlots][3] = {};

// The cache slot of a colour index, or -1.
int slotOf(QVUICOLOR index) {
  if (index >= 0 && index < kSystemColours) return index;
  // Own colours follow the 31 system colours: 100 takes slot 31 and 152 takes slot 83, the last.
  if (index >= kFirstOwn && index <= kLastOwn) return kSystemColours + index - kFirstOwn;
  return -1;
}

// The colour the cached objects of a slot's index have.
COLORREF colourOf(QVUICOLOR index) {
  return index < kSystemColours ? QvGetUIColor(index) : QvGetUIColorAbsolute(UINT(index));
}

template <typename Handle>
void drop(Handle& h) {
  if (h) DeleteObject(reinterpret_cast<HGDIOBJ>(h));
  // Cleared so that the next request makes a new object instead of answering a deleted handle.
  h = nullptr;
}

HBRUSH blackBrush() { return reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

// A pattern brush of a bitmap, which the brush copies.
HBRUSH patternOf(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  return brush;
}

HBRUSH makePattern(int index) {
  if (index == kPatternBrush) {
    // Without the language handle there is no bitmap; the failure is not cached, so a later
    // request can still succeed.
    HMODULE module = g_qvKernelLang ? g_qvKernelLang->baseModule : nullptr;
    return patternOf(module ? LoadBitmapW(module, MAKEINTRESOURCEW(101)) : nullptr);
  }
  BYTE rows[16];
  // A 16-pixel monochrome row takes two bytes, and both get the same pattern byte: row 3 fills
  // bytes 6 and 7.
  for (int y = 0; y < 8; ++y) rows[2 * y] = rows[2 * y + 1] = kPatternRows[index - kFirstPattern][y];
  return patternOf(CreateBitmap(16, 8, 1, 1, rows));
}

}  // namespace
}  // namespace qvui

using namespace qvui;

HBRUSH QvGetUIBrush(QVUICOLOR index) {
  if (index >= kPatternBrush && index <= kLastPattern) {
    HBRUSH& cached = g_patterns[index - kPatternBrush];
    if (!cached) cached = makePattern(index);
    return cached ? cached : blackBrush();
  }
  const int slot = slotOf(index);
  if (slot < 0) return blackBrush();
  if (!g_brushes[slot]) g_brushes[slot] = CreateSolidBrush(colourOf(index));
  return g_brushes[slot] ? g_brushes[slot] : blackBrush();
}

HPEN QvGetUIPen(QVUICOLOR index) { return QvGetUIPenWithStyle(index, 0); }

HPEN QvGetUIPenWithStyle(QVUICOLOR index, INT32 style) {
  const int slot = slotOf(index);
  if (slot < 0 || style < 0 || style > 2) return reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN));
  HPEN& cached = g_pens[slot][style];
  if (!cached) {
    COLORREF colour = colourOf(index);
    if (style == 2) {  // lightened toward white
      const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
      const int average = (r + g + b) / 3;
      // Mixes each channel with the average and 192: pure red has average 85 and becomes 177, 92,
      // 92.
      colour = RGB((average + r + 192) / 3, (average + g + 192) / 3, (average + b + 192) / 3);
    }
    cached = CreatePen(style == 1 ? PS_DOT : PS_SOLID, 1, colour);
  }
  return cached ? cached : reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN));
}

void QvFreeUIColoredObjects(QVUICOLOR index) {
  const int slot = slotOf(index);
  if (slot < 0) return;
  drop(g_brushes[slot]);
  for (HPEN& pen : g_pens[slot]) drop(pen);
}

void QvResetUIColorObjects(INT32 mode) {
  if (mode == 0) {
    for (HBRUSH& b : g_brushes) drop(b);
    for (HBRUSH& b : g_patterns) drop(b);
    for (auto& pens : g_pens)
      for (HPEN& pen : pens) drop(pen);
    freeGlyphStrip();
  } else if (mode == 1) {
    // Only the colour tables change here. Cached brushes and pens keep their old colours until
    // mode 0 drops them.
    for (int i = 0; i < kOwnColours; ++i) g_own[i] = kOwnDefaults[i];
    for (COLORREF& o : g_overrides) o = kNoOverride;
  }
}

void QvFreeAllUIGdiObjects() {
  QvResetUIColorObjects(0);
  freeCachedFonts();
}
