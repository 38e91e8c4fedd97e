// The metrics of a font in the display model, from its LOGFONTW and the table of faces
// (not an interface of the layer; platform/gdi_text.h describes the rules).
#pragma once

#include "platform/gdi_objects.h"
#include "platform/gdi_text.h"

namespace platform {
namespace gdi {

// The font's TEXTMETRICW.
TEXTMETRICW fontMetrics(const LOGFONTW& font);

}  // namespace gdi
}  // namespace platform
