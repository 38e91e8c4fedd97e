// Resources fetched through a language handle: from its language module, in the
// handle's language, while that module is in use, and from the handle's base module
// otherwise or when the language module lacks them.
#pragma once

#include "kernel/lang.h"
#include "platform/export.h"
#include "platform/resources.h"
#include "platform/types.h"

#define QV_RT_DIALOG 5

// Null for a null handle or when neither module holds the resource.
QV_API HRSRC QvFindResource(HQVLANG lang, LPCWSTR name, LPCWSTR type);
QV_API HGLOBAL QvLoadResource(HQVLANG lang, HRSRC resource);
QV_API DWORD QvSizeofResource(HQVLANG lang, HRSRC resource);
