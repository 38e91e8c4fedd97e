/*
 * Holds one process-wide set of desktop settings and copies single settings out or in by action
 * code. SystemParametersInfoW and resetSystemParameters take g_lock before they touch
 * parameters(), which standard() fills on first use. Requests that fail their check leave through
 * refuse() before anything is copied.
 */
#include "platform/system_parameters.h"

#include <cstring>
#include <mutex>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

// The full 504 bytes less one int. That int is the last field, so the old record is a plain prefix
// of the new one.
constexpr UINT kOldMetricsSize = 500;  // without iPaddedBorderWidth

struct Parameters {
  NONCLIENTMETRICSW metrics;
  LOGFONTW iconFont;
  BOOL smoothing;
  UINT smoothingType;
  DWORD contrastFlags;
};

LOGFONTW uiFont(LONG weight) {
  LOGFONTW f = {};
  // A negative height asks for the height of the characters rather than of the cell.
  f.lfHeight = -12;
  f.lfWeight = weight;
  f.lfCharSet = DEFAULT_CHARSET;
  f.lfQuality = 5;
  const char16_t face[] = u"Segoe UI";
  // sizeof counts the terminator too: 9 characters, 18 bytes.
  std::memcpy(f.lfFaceName, face, sizeof face);
  return f;
}

Parameters standard() {
  Parameters p = {};
  p.metrics.cbSize = sizeof(NONCLIENTMETRICSW);
  p.metrics.iBorderWidth = 1;
  p.metrics.iScrollWidth = p.metrics.iScrollHeight = 17;
  p.metrics.iCaptionWidth = p.metrics.iCaptionHeight = 22;
  p.metrics.lfCaptionFont = uiFont(FW_NORMAL);
  p.metrics.iSmCaptionWidth = p.metrics.iSmCaptionHeight = 22;
  p.metrics.lfSmCaptionFont = uiFont(FW_NORMAL);
  p.metrics.iMenuWidth = p.metrics.iMenuHeight = 19;
  p.metrics.lfMenuFont = uiFont(FW_NORMAL);
  p.metrics.lfStatusFont = uiFont(FW_NORMAL);
  p.metrics.lfMessageFont = uiFont(FW_NORMAL);
  p.metrics.iPaddedBorderWidth = 4;
  p.iconFont = uiFont(FW_NORMAL);
  p.smoothing = TRUE;
  p.smoothingType = FE_FONTSMOOTHINGCLEARTYPE;
  return p;
}

std::mutex g_lock;

// The reference outlives the lock, so it may be used only while g_lock is held.
Parameters& parameters() {
  static Parameters p = standard();
  return p;
}

BOOL refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

bool metricsSize(UINT size) { return size == sizeof(NONCLIENTMETRICSW) || size == kOldMetricsSize; }

}  // namespace

BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT) {
  std::lock_guard<std::mutex> guard(g_lock);
  Parameters& p = parameters();
  switch (action) {
    case SPI_GETNONCLIENTMETRICS:
    case SPI_SETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSW*>(pvParam);
      // uiParam may be 0, but otherwise must agree with cbSize: a record of 500 with uiParam 504
      // is refused.
      if (!m || !metricsSize(m->cbSize) || (uiParam && uiParam != m->cbSize)) return refuse();
      const UINT size = m->cbSize;
      if (action == SPI_GETNONCLIENTMETRICS) {
        // The stored cbSize is 504 and overwrites the caller's, so the caller's own size is put
        // back afterwards.
        std::memcpy(m, &p.metrics, size);
        m->cbSize = size;
      } else {
        // A 500-byte record leaves the stored iPaddedBorderWidth as it was. The copy also brings
        // in its cbSize, which is then reset because the stored record keeps the full layout.
        std::memcpy(&p.metrics, m, size);
        p.metrics.cbSize = sizeof(NONCLIENTMETRICSW);
      }
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
    case SPI_SETICONTITLELOGFONT:
      // LOGFONTW carries no size of its own, so here uiParam is required.
      if (!pvParam || uiParam != sizeof(LOGFONTW)) return refuse();
      if (action == SPI_GETICONTITLELOGFONT)
        std::memcpy(pvParam, &p.iconFont, sizeof(LOGFONTW));
      else
        std::memcpy(&p.iconFont, pvParam, sizeof(LOGFONTW));
      return TRUE;
    case SPI_GETHIGHCONTRAST:
    case SPI_SETHIGHCONTRAST: {
      auto* h = static_cast<HIGHCONTRASTW*>(pvParam);
      if (!h || h->cbSize != sizeof(HIGHCONTRASTW)) return refuse();
      if (action == SPI_GETHIGHCONTRAST) {
        h->dwFlags = p.contrastFlags;
        h->lpszDefaultScheme = nullptr;
      } else {
        // Only the flags are kept; a scheme name passed in is ignored.
        p.contrastFlags = h->dwFlags;
      }
      return TRUE;
    }
    case SPI_GETFONTSMOOTHING:
      if (!pvParam) return refuse();
      *static_cast<BOOL*>(pvParam) = p.smoothing;
      return TRUE;
    case SPI_SETFONTSMOOTHING:
      p.smoothing = uiParam ? TRUE : FALSE;
      return TRUE;
    case SPI_GETFONTSMOOTHINGTYPE:
      if (!pvParam) return refuse();
      *static_cast<UINT*>(pvParam) = p.smoothingType;
      return TRUE;
    case SPI_SETFONTSMOOTHINGTYPE: {
      // The type travels in the pointer value itself, so pvParam is not dereferenced here.
      const UINT type = UINT(reinterpret_cast<UINT_PTR>(pvParam));
      if (type != FE_FONTSMOOTHINGSTANDARD && type != FE_FONTSMOOTHINGCLEARTYPE) return refuse();
      p.smoothingType = type;
      return TRUE;
    }
  }
  return refuse();
}

namespace platform {
void resetSystemParameters() {
  std::lock_guard<std::mutex> guard(g_lock);
  parameters() = standard();
}
}  // namespace platform
