// What the metrics functions share: the handle record and the value names.
#pragma once

#include <vector>

#include "kernel/metrics.h"

struct _qvmetric {
  WCHAR path[MAX_PATH];  // the key's path under HKEY_CURRENT_USER
  UINT metricsEnd;       // characters of path up to the end of its own "\Metrics" (0: none)
  HKEY key;              // null when the key could not be opened
};

namespace qvmetric {

extern const WCHAR kCompany[];

// The open key of a handle; null for null, QV_METRIC_NONE, a handle that is not open,
// or one without key.
HKEY keyOf(HQVMETRIC metrics);

// The value name of an id and type (QV_METRIC_NAME_CHARS characters); its length.
UINT valueName(int id, DWORD type, WCHAR* name);

// The whole value, however large; false with the Win32 error when it cannot be read.
LSTATUS readValue(HKEY key, const WCHAR* name, DWORD* type, std::vector<BYTE>* data);

}  // namespace qvmetric
