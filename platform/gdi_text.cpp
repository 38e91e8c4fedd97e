/*
 * Measures text, breaks it into lines and fills the background behind it, all from per-character
 * advances. The API functions reach the DC through withDC, which holds the GDI lock while they
 * run; metricsOf finds the font and extent adds up the advances, on which both DrawTextW's line
 * breaks and ExtTextOutW's cell rest. The width setters take the same non-recursive lock, so they
 * must not be called from inside a withDC callback.
 */
#include "platform/gdi_text.h"

#include "platform/font_metrics.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_raster.h"
#include "platform/gdi_state.h"

using platform::gdi::withDC;

namespace {

using platform::gdi::DeviceContext;
using platform::gdi::State;

TEXTMETRICW metricsOf(State& s, const DeviceContext& dc) {
  const platform::gdi::Object* font = platform::gdi::find(s, dc.font, platform::gdi::Kind::Font);
  // A DC whose font is not found measures with a zeroed LOGFONTW, so there are metrics in either
  // case.
  return platform::gdi::fontMetrics(font ? font->font : LOGFONTW{});
}

// The extent of count characters in the DC's font.
SIZE extent(State& s, const DeviceContext& dc, LPCWSTR text, int count) {
  const TEXTMETRICW m = metricsOf(s, dc);
  LONG width = 0;
  for (int i = 0; i < count; ++i) {
    // An entry of 0 means no width was set: with an average of 8 and W set to 12, "aWa" measures 8
    // + 12 + 8 = 28.
    const int w = s.widths[text[i]];
    width += w ? w : m.tmAveCharWidth;
  }
  return SIZE{width, m.tmHeight};
}

// Fills r with the DC's background colour.
void fillBackground(State& s, const DeviceContext& dc, const RECT& r) {
  // A DC without pixels to draw into skips the fill, and the caller still succeeds.
  if (platform::gdi::Surface* target = platform::gdi::target(s, dc))
    platform::gdi::rasterOp(*target, r, dc, platform::gdi::solidPaint(dc.background), nullptr, 0x00F00021);
}

}  // namespace

BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics) {
  if (!metrics) return FALSE;
  return withDC(dc, BOOL(FALSE), [&](State& s, DeviceContext& d) {
    *metrics = metricsOf(s, d);
    return BOOL(TRUE);
  });
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return withDC(dc, BOOL(FALSE), [&](State& s, DeviceContext& d) {
    if (!size || count < 0 || (count > 0 && !text)) return BOOL(FALSE);
    *size = extent(s, d, text, count);
    return BOOL(TRUE);
  });
}

int GetTextCharset(HDC dc) {
  return withDC(dc, int(DEFAULT_CHARSET), [&](State& s, DeviceContext& d) { return int(metricsOf(s, d).tmCharSet); });
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!text || !rect) return 0;
  return withDC(dc, 0, [&](State& s, DeviceContext& d) {
    if (count < 0) {
      count = 0;
      while (text[count]) ++count;
    }
    // No characters still have the font's cell height, which is the height of one line.
    const LONG lineHeight = extent(s, d, text, 0).cy;
    const LONG available = rect->right - rect->left;
    LONG widest = 0, lines = 0;
    for (int paragraph = 0;;) {
      int paragraphEnd = paragraph;  // up to a line feed
      while (paragraphEnd < count && ((format & DT_SINGLELINE) || text[paragraphEnd] != u'\n')) ++paragraphEnd;
      int start = paragraph;
      // The body runs before the test, so an empty paragraph counts as a line: "a\n" gives two.
      do {
        int end = paragraphEnd;
        if (format & DT_WORDBREAK) {
          // The most words that fit; the first word stays whole even when it does not.
          int fit = -1;
          // k goes as far as paragraphEnd so that the last word is tried too; that test comes
          // first, so text is not read at the end of the counted characters. At 8 pixels a
          // character and 40 available, "ab cd ef" fits at k = 2 (16) and k = 5 (40), then fails
          // at k = 8 (64), so the line ends at 5.
          for (int k = start; k <= paragraphEnd; ++k)
            if (k == paragraphEnd || text[k] == u' ') {
              if (fit >= 0 && extent(s, d, text + start, k - start).cx > available) break;
              fit = k;
            }
          end = fit;
        }
        const LONG width = extent(s, d, text + start, end - start).cx;
        if (width > widest) widest = width;
        ++lines;
        start = end;
        while (start < paragraphEnd && text[start] == u' ') ++start;  // blanks at a break go
      } while (start < paragraphEnd);
      if (paragraphEnd >= count) break;
      paragraph = paragraphEnd + 1;
    }
    if (format & DT_CALCRECT) {
      rect->right = rect->left + widest;
      rect->bottom = rect->top + lines * lineHeight;
    }
    return int(lines * lineHeight);
  });
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*) {
  if (count > 0 && !text) return FALSE;
  return withDC(dc, BOOL(FALSE), [&](State& s, DeviceContext& d) {
    if ((options & ETO_OPAQUE) && rect) fillBackground(s, d, *rect);
    if (count > 0 && d.backgroundMode == OPAQUE) {
      // extent takes an int, and a larger count would turn negative and measure nothing.
      const SIZE size = extent(s, d, text, int(count > 0x7FFFFFFF ? 0x7FFFFFFF : count));
      RECT cell = {x, y, LONG(x + size.cx), LONG(y + size.cy)};
      // A cell wholly outside rect ends with its edges crossed, for which rasterOp's loops do not
      // run.
      if ((options & ETO_CLIPPED) && rect) {
        if (cell.left < rect->left) cell.left = rect->left;
        if (cell.top < rect->top) cell.top = rect->top;
        if (cell.right > rect->right) cell.right = rect->right;
        if (cell.bottom > rect->bottom) cell.bottom = rect->bottom;
      }
      fillBackground(s, d, cell);
    }
    return BOOL(TRUE);
  });
}

namespace platform {

void setCharacterWidth(WCHAR c, int width) {
  gdi::State& s = gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  // The table holds one byte a character, so 300 is stored as 255, and a negative width as 0,
  // which restores the font's own.
  s.widths[c] = (uint8_t)(width < 0 ? 0 : width > 255 ? 255 : width);
}

void resetCharacterWidths() {
  gdi::State& s = gdi::state();
  std::lock_guard<std::mutex> guard(s.lock);
  for (uint8_t& w : s.widths) w = 0;
}

}  // namespace platform
