// The pixel size of a dialog described by a compact header.
#include <cstdint>

#include <string>

#include "kernel/dialog_templates.h"
#include "kernel/dialog_units.h"
#include "kernel/dialogs.h"
#include "kernel/lang_rule.h"
#include "kernel/ui_fonts.h"
#include "platform/dialog_template.h"
#include "platform/display.h"
#include "platform/muldiv.h"
#include "platform/window_input.h"
#include "platform/ui_language.h"

namespace {

// Turns a size in dialog units into pixels. The units come from the dialog's font when it names
// one, else from UI font 100.
INT32 measure(HQVLANG lang, DWORD style, SHORT cx, SHORT cy, const WCHAR* face, SHORT point, WORD weight, BYTE italic,
              BYTE charset, SIZE* size) {
  SIZE units = {};
  if ((style & DS_SETFONT) && face) {
    const WCHAR* name = reinterpret_cast<uintptr_t>(face) < 0x10000
                            ? QvGetString(lang, static_cast<UINT>(reinterpret_cast<uintptr_t>(face)))
                            : QvGetStringSmart(lang, face);
    QvGetDialogUnitsForFont(name, static_cast<UINT>(point), weight, charset, italic, &units);
  }
  // This covers both a dialog without a font and a font that gave no units. If even the fallback
  // is null, the units are 0 and so is the size.
  if (!units.cx || !units.cy) {
    const SIZE* zero = QvGetUIFontSize(100);
    units = zero ? *zero : SIZE{};
  }
  // A horizontal dialog unit is a quarter of the font's character width and a vertical one an
  // eighth of its height. With units of 6 by 13, a dialog of 200 by 100 becomes 200 * 6 / 4 = 300
  // by 100 * 13 / 8 = 162.5, which MulDiv rounds to 163.
  size->cx = MulDiv(cx, units.cx, 4);
  size->cy = MulDiv(cy, units.cy, 8);
  return 1;
}

// A template read within `bytes`, measured as a described dialog.
INT32 measureTemplate(HQVLANG lang, const void* dialogTemplate, size_t bytes, SIZE* size) {
  platform::DialogTemplateFields t;
  if (!platform::readDialogTemplate(dialogTemplate, bytes, false, &t)) return 0;
  // The face is copied by its character count, which gives a terminated text without relying on
  // the template for the terminator. The copy must outlive the call to measure, which gets a
  // pointer into it.
  const std::u16string face(reinterpret_cast<const char16_t*>(static_cast<const BYTE*>(dialogTemplate) + t.face.offset),
                            t.face.chars);
  return measure(lang, t.style, t.cx, t.cy, (t.style & DS_SETFONT) ? face.c_str() : nullptr,
                 static_cast<SHORT>(t.pointSize), t.weight, t.italic, t.charset, size);
}

}  // namespace

QV_API INT32 QvGetDialogSizeIndirect(HQVLANG lang, const void* dialogTemplate, SIZE* size) {
  if (!dialogTemplate || !size) return 0;
  // The caller gives no length here, so the bound for the reads is worked out from the template
  // itself.
  return measureTemplate(lang, dialogTemplate, platform::dialogTemplateBound(dialogTemplate), size);
}

// Has two ways to the size. For an English user interface at 96 dots per inch it is computed from
// the template, and proc and param are not used. Otherwise the dialog is really created, measured
// and destroyed.
QV_VISIBLE INT32 QvGetDialogSize(HQVLANG lang, WORD id, DLGPROC proc, LPARAM param, SIZE* size) {
  if (!size) return 0;
  HDC screen = GetDC(nullptr);
  // Without a screen context the resolution counts as 0, which leads to the second way.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // The mask keeps the primary language, so all forms of English match: 0x0409 and 0x0809 both
  // give 0x09.
  if ((GetUserDefaultUILanguage() & 0x3FF) == 0x09 && dpi == 96) {
    QvRuleResource found;
    DWORD bytes = 0;
    const void* t = QvFindByLanguageRule(lang, MAKEINTRESOURCEW(id), RT_DIALOG, &found)
                        ? QvLockRuleResource(found, &bytes)
                        : nullptr;
    return t ? measureTemplate(lang, t, bytes, size) : 0;
  }
  // proc runs for real here: it receives WM_INITDIALOG with param and the messages of destruction,
  // so it must cope with a dialog that exists only to be measured.
  HWND dialog = QvCreateDialogParam(lang, MAKEINTRESOURCEW(id), GetDesktopWindow(), proc, param);
  if (!dialog) return 0;
  RECT r = {};
  GetWindowRect(dialog, &r);
  DestroyWindow(dialog);
  size->cx = r.right - r.left;
  size->cy = r.bottom - r.top;
  return 1;
}

QV_VISIBLE INT32 QvGetDialogSize(HQVLANG lang, const _qvdlghdrcreate* header, SIZE* size) {
  if (!header || !size) return 0;
  return measure(lang, header->style, header->cx, header->cy, header->face, header->pointSize, 400, 0, 1, size);
}

QV_API INT32 QvGetDialogSizeEx(HQVLANG lang, const _qvdlghdrcreateex* header, SIZE* size) {
  if (!header || !size) return 0;
  return measure(lang, header->style, header->cx, header->cy, header->face, header->pointSize, header->weight,
                 header->italic, header->charset, size);
}
