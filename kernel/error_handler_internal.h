// What the error handler's files share (not exported).
#pragma once

#include "kernel/error_handler.h"

namespace qverror {

// Composes the context sentence and the message of hr into out (QVERR_MESSAGE_CHARS
// characters); answers the length.
UINT compose(WCHAR* out, const WCHAR* context, HRESULT hr, const WCHAR* argument);

// The process-wide details block, changed only under its lock.
_qverrordetails& details();
void lock();
void unlock();
// Clears the block; the caller holds the lock.
void clearLocked();

}  // namespace qverror
