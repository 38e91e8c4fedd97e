// The UI colour table: colours by index, the blend and grey-lift codes, and the
// delegation to a host application's own kernel.
#include "kernel/error_codes.h"
#include "kernel/globals.h"
#include "kernel/ui_internal.h"
#include "platform/gdi_dc.h"
#include "platform/library.h"
#include "platform/system_colors.h"
#include "platform/system_parameters.h"

namespace qvui {

namespace {

constexpr COLORREF kNotAColour = 0xF000F0, kNoColour = 0xFFFFFFFF;
// How many blends may nest: deeper chains (a cycle among the own colours makes one
// without end) stop there.
constexpr int kMaxBlendDepth = 10;
thread_local int t_blendDepth = 0;

// The override of system colour n, or the system's colour.
COLORREF systemColour(UINT n) {
  if (n < UINT(kSystemColours) && g_overrides[n] != kNoOverride) return g_overrides[n];
  return GetSysColor(int(n));
}

bool isBlendIndex(long long i) { return (i >> 24) == 0x04 && (i & 0xFF) < 100 && ((i >> 8) & 0xFF) < 100; }

COLORREF decode(COLORREF value) {
  switch (value >> 24) {
    case 0x04: {
      const UINT low = value & 0xFFFFFF;
      if (low < UINT(kSystemColours) && g_overrides[low] != kNoOverride) return g_overrides[low];
      return QvSysColorsAlphaBlend(value);
    }
    case 0x05:
      return liftedSystemColour(value & 0xFFFFFF);
  }
  return value;
}

// The library's own answer for an index.
COLORREF absolute(INT32 index) {
  long long i = index;
  const bool asksDefault = i < 0;
  if (asksDefault) i = -i;
  if (i >= kFirstOwn) {
    if (isBlendIndex(i)) return QvSysColorsAlphaBlend(UINT(i));
    if (i > kLastOwn) return kNoColour;
    return decode(asksDefault ? kOwnDefaults[i - kFirstOwn] : g_own[i - kFirstOwn]);
  }
  if (i < kSystemColours) return asksDefault ? GetSysColor(int(i)) : systemColour(UINT(i));
  return asksDefault ? GetSysColor(int(i)) : kNotAColour;
}

// Bits a pixel of a one-pixel bitmap compatible with the screen; 0 when unknown.
int screenBits() {
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  HBITMAP probe = CreateCompatibleBitmap(screen, 1, 1);
  BITMAP bm = {};
  const bool known = probe && GetObjectW(reinterpret_cast<HGDIOBJ>(probe), sizeof bm, &bm) == int(sizeof bm);
  if (probe) DeleteObject(reinterpret_cast<HGDIOBJ>(probe));
  ReleaseDC(nullptr, screen);
  return known ? bm.bmBitsPixel * bm.bmPlanes : 0;
}

COLORREF nearestOnScreen(COLORREF colour) {
  HDC screen = GetDC(nullptr);
  if (!screen) return colour;
  const COLORREF nearest = GetNearestColor(screen, colour);
  ReleaseDC(nullptr, screen);
  return nearest == CLR_INVALID ? colour : nearest;
}

// The host application's colour functions, bound on the first colour request while
// delegation is on.
typedef COLORREF (*ColourFunction)(INT32);
typedef COLORREF (*AbsoluteFunction)(UINT);
bool g_bindingTried = false;
FARPROC g_hostColour = nullptr;
FARPROC g_hostAbsolute = nullptr;

bool delegating() {
  if (!(g_qvKernelFlags & QV_KERNELFLAG_APPCOLOURS)) return false;
  if (!g_bindingTried) {
    g_bindingTried = true;
    const Binding bindings[2] = {{&g_hostAbsolute, "QvGetUIColorAbsolute"}, {&g_hostColour, "QvGetUIColor"}};
    bindAppKernel(bindings, 2);
    // A host that hands back this very library would answer every request with itself.
    if (functionOf<ColourFunction>(g_hostColour) == &QvGetUIColor) g_hostColour = nullptr;
    if (functionOf<AbsoluteFunction>(g_hostAbsolute) == &QvGetUIColorAbsolute) g_hostAbsolute = nullptr;
  }
  return true;
}

// Whether the host answers through slot; when it cannot, delegation ends for good.
bool hostAnswers(FARPROC slot) {
  if (slot) return true;
  g_qvKernelFlags &= ~QV_KERNELFLAG_APPCOLOURS;
  return false;
}

}  // namespace

COLORREF liftedSystemColour(UINT n) {
  const COLORREF colour = systemColour(n);
  const int bits = screenBits();
  if (bits == 0 || bits <= 8) return colour;
  const DWORD hsl = QvRGBtoHSL(colour);
  const DWORD saturation = (hsl >> 8) & 0xFF, lightness = (hsl >> 16) & 0xFF;
  if (saturation >= 20 || lightness < 91 || lightness > 149) return colour;
  return QvHSLtoRGB((hsl & 0xFFFF) | (DWORD(lightness <= 120 ? 90 : 150) << 16));
}

HRESULT bindAppKernel(const Binding* bindings, int count) {
  HMODULE program = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &program);
  typedef HMODULE (*AppKernel)();
  AppKernel appKernel = functionOf<AppKernel>(GetProcAddress(program, "QvApp_GetAppKernel"));
  if (!appKernel) return E_NOTIMPL;
  HMODULE kernel = appKernel();
  if (!kernel) return E_UNEXPECTED;
  HRESULT result = S_OK;
  for (int i = 0; i < count; ++i) {
    *bindings[i].slot = GetProcAddress(kernel, bindings[i].name);
    if (!*bindings[i].slot) result = QV_E_NOTFOUND;
  }
  return result;
}

}  // namespace qvui

using namespace qvui;

COLORREF QvGetUIColor(QVUICOLOR index) {
  if (delegating() && hostAnswers(g_hostColour)) return functionOf<ColourFunction>(g_hostColour)(index);
  const COLORREF colour = absolute(index);
  return index >= kFirstOwn && index <= kLastOwn ? nearestOnScreen(colour) : colour;
}

COLORREF QvGetSysColor(QVUICOLOR index) { return QvGetUIColor(index); }

COLORREF QvGetUIColorAbsolute(UINT index) {
  if (delegating() && hostAnswers(g_hostAbsolute)) return functionOf<AbsoluteFunction>(g_hostAbsolute)(index);
  return absolute(INT32(index));
}

BOOL QvSetUIColor(QVUICOLOR index, COLORREF value) {
  COLORREF* slot = nullptr;
  if (index >= kFirstOwn && index <= kLastOwn) {
    slot = &g_own[index - kFirstOwn];
  } else if (index >= 0 && index < kSystemColours) {
    if (value & 0x04000000) return FALSE;  // codes (and "no override") are for own colours only
    slot = &g_overrides[index];
  } else {
    return FALSE;
  }
  if (*slot != value) {
    QvFreeUIColoredObjects(index);
    *slot = value;
  }
  return TRUE;
}

COLORREF QvSysColorsAlphaBlend(UINT code) {
  if (t_blendDepth >= kMaxBlendDepth) return kNotAColour;
  struct Nesting {
    Nesting() { ++t_blendDepth; }
    ~Nesting() { --t_blendDepth; }
  } nesting;
  const COLORREF a = QvGetUIColor(INT32(code & 0xFF));
  const int alpha = int((code >> 16) & 0xFF);
  if (alpha == 0) return a;
  const COLORREF b = QvGetUIColor(INT32((code >> 8) & 0xFF));
  auto channel = [alpha](int ca, int cb) {
    const int t = alpha * (ca - cb) + 128;
    const int v = cb + ((t + (t >> 8)) >> 8);
    return v < 0 ? 0 : v > 255 ? 255 : v;
  };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

BOOL QvIsHighContrastMode() {
  HIGHCONTRASTW contrast = {sizeof contrast, 0, nullptr};
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                 (contrast.dwFlags & HCF_HIGHCONTRASTON)
             ? TRUE
             : FALSE;
}

BOOL QvIsHighColorDisplay() {
  HDC screen = GetDC(nullptr);
  if (!screen) return FALSE;
  const BOOL high = GetDeviceCaps(screen, NUMCOLORS) == -1 ? TRUE : FALSE;
  ReleaseDC(nullptr, screen);
  return high;
}
