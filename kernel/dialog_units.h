// Dialog units: the average character width and the line height of a dialog's font.
#pragma once

#include "platform/export.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

// The units of a font made on the screen at pointSize points: cx is the rounded mean
// width of "A" to "Z" and "a" to "z", cy the character height with its external leading.
// The face is cut to 31 characters. *units is (0, 0) when no font or device context can
// be had; answers whether cx is nonzero (FALSE for a null units).
QV_API BOOL QvGetDialogUnitsForFont(const WCHAR* face, UINT pointSize, UINT weight, BYTE charset, BYTE italic,
                                    SIZE* units);
