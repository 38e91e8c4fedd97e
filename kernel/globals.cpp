/*
 * Defines the one flag word that all users of the header share.
 */
#include "kernel/globals.h"

DWORD g_qvKernelFlags = 0;
