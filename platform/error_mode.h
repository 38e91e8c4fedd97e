// The process error mode of the Windows API: which failures the system reports with a
// box of its own. No such box exists here; the mode is kept for the callers that set and
// read it.
#pragma once

#include "platform/types.h"

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004
#define SEM_NOOPENFILEERRORBOX 0x8000

// Sets the mode and answers the previous one (process-wide).
UINT SetErrorMode(UINT mode);
UINT GetErrorMode();
