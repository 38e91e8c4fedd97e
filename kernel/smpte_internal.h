// Format facts shared by the time-code sources.
#pragma once

#include "kernel/smpte.h"

namespace smpte {
inline bool knownFormat(QVSMPTEFORMAT f) { return f >= 1 && f <= 6; }

// Frames counted per second (30 for a format outside 1 to 6).
inline DWORD framesPerSecond(QVSMPTEFORMAT f) {
  if (f == QVSMPTE_FORMAT_25) return 25;
  return f == QVSMPTE_FORMAT_24 || f == QVSMPTE_FORMAT_23976 ? 24 : 30;
}
}  // namespace smpte
