// Dialog units measured from a font on the screen's device context.
#include "kernel/dialog_units.h"

#include "platform/dialog.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_objects.h"
#include "platform/muldiv.h"

// Builds a temporary font from the point size, weight, charset, italic flag and face name, has
// platform::dialogUnitsOfFont measure it into units, and deletes the font again. The units are
// zeroed before the first step that can fail, so a later failure leaves (0, 0).
QV_API BOOL QvGetDialogUnitsForFont(const WCHAR* face, UINT pointSize, UINT weight, BYTE charset, BYTE italic,
                                    SIZE* units) {
  if (!units) return FALSE;
  units->cx = units->cy = 0;
  HDC dc = GetDC(nullptr);
  if (!dc) return FALSE;
  LOGFONTW lf = {};
  // A negative height asks for character height, not cell height: 9 points at 96 pixels per inch
  // give -12.
  lf.lfHeight = -MulDiv(static_cast<int>(pointSize), GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  lf.lfWeight = static_cast<LONG>(weight);
  lf.lfItalic = italic;
  lf.lfCharSet = charset;
  // The zeroed lf supplies the terminator; a null face leaves the name empty.
  for (int i = 0; face && i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) return FALSE;
  platform::dialogUnitsOfFont(font, units);
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  return units->cx != 0;
}
