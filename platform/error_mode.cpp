/*
 * Holds the mode in one atomic, swapped in a single step.
 */
#include "platform/error_mode.h"

#include <atomic>

namespace {
std::atomic<UINT> g_mode{0};
}  // namespace

UINT SetErrorMode(UINT mode) { return g_mode.exchange(mode); }

UINT GetErrorMode() { return g_mode.load(); }
