// The pixel size of a dialog described by a compact header.
#include <cstdint>

#include "kernel/dialog_templates.h"
#include "kernel/dialog_units.h"
#include "kernel/ui_fonts.h"
#include "platform/muldiv.h"

namespace {

const DWORD kSetFont = 0x40;  // DS_SETFONT

INT32 measure(HQVLANG lang, DWORD style, SHORT cx, SHORT cy, const WCHAR* face, SHORT point, WORD weight, BYTE italic,
              BYTE charset, SIZE* size) {
  SIZE units = {};
  if ((style & kSetFont) && face) {
    const WCHAR* name = reinterpret_cast<uintptr_t>(face) < 0x10000
                            ? QvGetString(lang, static_cast<UINT>(reinterpret_cast<uintptr_t>(face)))
                            : QvGetStringSmart(lang, face);
    QvGetDialogUnitsForFont(name, static_cast<UINT>(point), weight, charset, italic, &units);
  }
  if (!units.cx || !units.cy) {
    const SIZE* zero = QvGetUIFontSize(100);
    units = zero ? *zero : SIZE{};
  }
  size->cx = MulDiv(cx, units.cx, 4);
  size->cy = MulDiv(cy, units.cy, 8);
  return 1;
}

}  // namespace

QV_VISIBLE INT32 QvGetDialogSize(HQVLANG lang, const _qvdlghdrcreate* header, SIZE* size) {
  if (!header || !size) return 0;
  return measure(lang, header->style, header->cx, header->cy, header->face, header->pointSize, 400, 0, 1, size);
}

QV_API INT32 QvGetDialogSizeEx(HQVLANG lang, const _qvdlghdrcreateex* header, SIZE* size) {
  if (!header || !size) return 0;
  return measure(lang, header->style, header->cx, header->cy, header->face, header->pointSize, header->weight,
                 header->italic, header->charset, size);
}
