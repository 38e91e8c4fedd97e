// Process-wide settings of the kernel that kernel start-up sets (0 before it).
#pragma once

#include "platform/types.h"

// Kernel flags. Bit 1: the UI colours come from the host application's own kernel
// (kernel/ui_colours.h).
extern DWORD g_qvKernelFlags;

#define QV_KERNELFLAG_APPCOLOURS 0x00000002u
