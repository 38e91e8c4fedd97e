// What the UI colour, font and drawing files share (not an interface of the library).
#pragma once

#include "kernel/ui_colours.h"
#include "platform/library.h"
#include "platform/types.h"

namespace qvui {

constexpr int kSystemColours = 31, kOwnColours = 53, kFirstOwn = 100, kLastOwn = 152;
constexpr COLORREF kNoOverride = 0xFFFFFFFF;

// The built-in defaults of the own colours 100 to 152 (ui_colour_tables.cpp).
extern const COLORREF kOwnDefaults[kOwnColours];
// The rows (one byte each, repeated across the 16-pixel row) of the patterns 10001 to
// 10016.
extern const BYTE kPatternRows[16][8];
// The INI keys of the system colours, with their indices.
struct IniKey {
  int index;
  const WCHAR* name;
};
extern const IniKey kIniKeys[30];

// The live tables: the overrides of the system colours and the own colours.
extern COLORREF g_overrides[kSystemColours];
extern COLORREF g_own[kOwnColours];

// The colour of a system colour n (its override when one is set), lifted out of the
// middle grey band when the screen shows more than 256 colours.
COLORREF liftedSystemColour(UINT n);

// The host application's kernel: binds each (slot, name) from the module that the
// executable's "QvApp_GetAppKernel" answers. E_NOTIMPL without the export,
// E_UNEXPECTED when it answers no module, QV_E_NOTFOUND when a name is missing (the
// others are still bound), else S_OK.
struct Binding {
  FARPROC* slot;
  const char* name;
};
HRESULT bindAppKernel(const Binding* bindings, int count);
// A function pointer of another type; going through void (*)() keeps the conversion
// free of cast warnings.
template <class Function>
Function functionOf(FARPROC proc) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

// The cached fonts, for QvFreeAllUIGdiObjects.
void freeCachedFonts();

// The glyph strip's bits (ui_glyph_strip.cpp), and its device context (ui_glyphs.cpp),
// which QvResetUIColorObjects(0) frees.
constexpr int kGlyphStripHeight = 10, kGlyphStripRowBytes = 30;
extern const BYTE kGlyphStrip[kGlyphStripHeight][kGlyphStripRowBytes];
void freeGlyphStrip();
// Makes the next glyph ask the system again which arrows it draws (tests).
void forgetArrowStyle();

// The colour of an index by the drawing flags' source: the substitute palette
// (QV_DRAW_SUBSTITUTE), the UI colour table (QV_DRAW_UICOLORS) or the system colours.
COLORREF drawingColour(UINT index, UINT32 flags);

}  // namespace qvui
