// A resource written into a file, byte for byte.
#pragma once

#include "kernel/lang.h"
#include "platform/export.h"
#include "platform/types.h"

// Finds the resource through the handle (QvFindResource) and writes its bytes into the
// file at path (a Windows-form path), opened for reading and writing, shared for
// reading, created when missing, and cut at the end of what was written. S_OK;
// QV_E_NOTFOUND for a resource that is not there (or a null handle); E_UNEXPECTED for
// one that cannot be loaded or is empty; QV_E_OPENFAILED when the file cannot be opened;
// QV_E_WRITEFAILED for a short or failed write, after which the file is cut all the same.
QV_API HRESULT QvExtractResourceToFile(HQVLANG lang, LPCWSTR name, LPCWSTR type, LPCWSTR path);
