// The formatted print with a fixed number of arguments (not exported).
#pragma once

#include "platform/types.h"

// QvCchPrintF with at most `arguments` arguments: a conversion past them is written as
// it stands and takes nothing, so a text with conversions that it was never given
// values for (a message from a table, a translation) reads no value that is not there.
// With 0 the text is written with its tokens ("$(Name)"), "$$", "%%" and separator
// items only.
HRESULT QvPrintF_Limited(WCHAR* dest, UINT size, UINT* written, const WCHAR* format, unsigned arguments, ...);
