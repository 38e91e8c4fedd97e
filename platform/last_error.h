// The calling thread's last-error code of the Windows API.
#pragma once

#include "platform/types.h"

DWORD GetLastError();
void SetLastError(DWORD code);
