// Paths fitted to a control's width or a font's, on the screen's device context.
#include <climits>

#include "kernel/error_codes.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "platform/window.h"

namespace {

const UINT kPathCharacters = 260;
const UINT kSourceCopy = 1300;
const int kControlMargin = 4;  // what QvFilenameFormatForCtl leaves free of the client width

// The screen's DC with a font selected (none: the DC's own), put back and released when
// it goes, whatever happened meanwhile.
class ScreenText {
 public:
  explicit ScreenText(HFONT font) : dc_(GetDC(nullptr)) {
    if (dc_ && font) previous_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(font));
  }
  ~ScreenText() {
    if (!dc_) return;
    if (previous_) SelectObject(dc_, previous_);
    ReleaseDC(nullptr, dc_);
  }
  ScreenText(const ScreenText&) = delete;
  ScreenText& operator=(const ScreenText&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

HFONT fontOf(HWND control) { return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)); }

// The control's client width less the margin, at least 0.
int widthOf(HWND control, int margin) {
  RECT r;
  if (!GetClientRect(control, &r)) return 0;
  const LONGLONG width = LONGLONG(r.right) - margin;
  return width < 0 ? 0 : width > INT_MAX ? INT_MAX : int(width);
}

// Whether text laid out with word breaks stays within area.
bool fits(HDC dc, const WCHAR* text, const RECT& area) {
  RECT needed = area;
  DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK);
  return needed.right <= area.right && needed.bottom <= area.bottom;
}

}  // namespace

HRESULT QvCalcPathEllipsisExCtl(HWND control, const WCHAR* path, WCHAR* out, UINT capacity, int margin) {
  if (!control || !path || !out || !capacity) return E_INVALIDARG;
  ScreenText screen(fontOf(control));
  if (!screen.dc()) return E_FAIL;
  return QvCalcPathEllipsisEx(screen.dc(), path, out, capacity, widthOf(control, margin));
}

HRESULT QvFilenameFormatForCtl(HWND control, const WCHAR* path, WCHAR* out, UINT capacity, int mode) {
  if (!control) return QV_S_ALREADYOPEN;
  ScreenText screen(fontOf(control));
  if (!screen.dc()) return E_FAIL;
  return QvFilenameFormat(screen.dc(), widthOf(control, kControlMargin), path, out, capacity, mode);
}

HRESULT QvFilenameFormatForWidth(HFONT font, int width, const WCHAR* path, WCHAR* out, UINT capacity, int mode) {
  ScreenText screen(font);
  if (!screen.dc()) return E_FAIL;
  return QvFilenameFormat(screen.dc(), width < 0 ? 0 : width, path, out, capacity, mode);
}

HRESULT QvCalcPathEllipsisFitCtl(HWND control, const WCHAR* path, WCHAR* out, UINT capacity, int margin) {
  if (!control || !path || !out || capacity < kPathCharacters || margin < 0) return E_INVALIDARG;
  ScreenText screen(fontOf(control));
  if (!screen.dc()) return E_UNEXPECTED;
  RECT area = {0, 0, 0, 0};
  GetClientRect(control, &area);
  area.right -= margin;
  WCHAR source[kSourceCopy];  // out may be path itself
  QvStrCopyNW(source, path, kSourceCopy);
  if (!fits(screen.dc(), source, area)) {
    const WCHAR* name = QvGetFileNamePtrW(source);
    // Heads of the path, halved each time: its first head - 1 characters, "...\" and the
    // file name; the first that fits.
    for (long head = long(QvStrLenW(source)) - 3; head > 1; head /= 2) {
      QvStrCopyNW(out, source, size_t(head));
      QvStrCatW(out, u"...\\", capacity);
      QvStrCatW(out, name, capacity);
      if (fits(screen.dc(), out, area)) return S_OK;
    }
  }
  QvStrCopyNW(out, source, capacity);
  return S_OK;
}
