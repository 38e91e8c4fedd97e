// The built-in error and context tables of the error handler (not exported): rows of a
// code or context id and its entry of the localized string table, in search order.
#pragma once

#include <cstddef>

#include "kernel/lang.h"

struct QvErrorRow {
  DWORD code;
  QVLANGSTRINGID* text;
};
struct QvContextRow {
  DWORD id;
  QVLANGSTRINGID* text;
};

extern const QvErrorRow qvBuiltInErrors[];
extern const size_t qvBuiltInErrorCount;
extern const QvContextRow qvBuiltInContexts[];
extern const size_t qvBuiltInContextCount;
