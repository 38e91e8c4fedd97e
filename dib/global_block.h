// Working blocks of the DIB engine in Windows global memory: allocated moveable,
// locked once, and released again through the locked pointer alone.
#pragma once

#include "platform/windows.h"

// A new moveable block of bytes, locked; null when it cannot be had (nothing stays
// allocated then).
inline BYTE* QvDibAllocLocked(SIZE_T bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!h) return nullptr;
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  if (!p) GlobalFree(h);
  return p;
}

// Unlocks and frees the block of a pointer from QvDibAllocLocked; null does nothing.
inline void QvDibFreeLocked(void* p) {
  if (!p) return;
  HGLOBAL h = GlobalHandle(p);
  GlobalUnlock(h);
  GlobalFree(h);
}
