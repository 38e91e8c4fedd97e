// Helpers for the exchange engine tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "dib/exchange.h"

// A filled exchange record whose curves are freed at the end of the scope.
struct Xchg {
  QVXCHG x;
  // The constructor only stores the result, so a failed selection does not stop a test by itself.
  HRESULT hr;
  Xchg(QVPIXELTYPE dst, QVPIXELTYPE src, DWORD flags, const QVXCHGOP* op = nullptr, double dstGamma = 0.0,
       double srcGamma = 0.0) {
    // The destination comes before the source in both the types and the gammas, while op moves
    // behind the record pointer in this call.
    hr = QvXCHGGetFunctionPointers(dst, src, flags, &x, op, dstGamma, srcGamma);
  }
  ~Xchg() { QvXCHGFreeCurves(&x); }
  // Gives tests x->pDst and the like, whereas the function pointers take the record itself as
  // &x.x.
  QVXCHG* operator->() { return &x; }
  // Channels are stored in the order blue, green, red, alpha, which the expected bytes in the
  // tests depend on.
  void setWork16(int slot, WORD b, WORD g, WORD r, WORD a) {
    x.work[slot].p16[0] = b;
    x.work[slot].p16[1] = g;
    x.work[slot].p16[2] = r;
    x.work[slot].p16[3] = a;
  }
  void setWork8(int slot, BYTE b, BYTE g, BYTE r, BYTE a) {
    x.work[slot].p8[0] = b;
    x.work[slot].p8[1] = g;
    x.work[slot].p8[2] = r;
    x.work[slot].p8[3] = a;
  }
};

inline ::testing::AssertionResult Work16Is(const QVXCHG& x, int slot, WORD b, WORD g, WORD r, WORD a) {
  const WORD* p = x.work[slot].p16;
  if (p[0] == b && p[1] == g && p[2] == r && p[3] == a) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "slot " << slot << " holds (" << p[0] << ", " << p[1] << ", " << p[2] << ", "
                                       << p[3] << "), expected (" << b << ", " << g << ", " << r << ", " << a << ")";
}

inline ::testing::AssertionResult Work8Is(const QVXCHG& x, int slot, int b, int g, int r, int a) {
  const BYTE* p = x.work[slot].p8;
  if (p[0] == b && p[1] == g && p[2] == r && p[3] == a) return ::testing::AssertionSuccess();
  // BYTE is a character type, so without the casts the stream would print characters instead of
  // numbers.
  return ::testing::AssertionFailure() << "slot " << slot << " holds (" << (int)p[0] << ", " << (int)p[1] << ", "
                                       << (int)p[2] << ", " << (int)p[3] << "), expected (" << b << ", " << g << ", "
                                       << r << ", " << a << ")";
}

// Comparing bit patterns lets a test match NaN, which never equals itself as a float, and tell
// -0.0 from 0.0.
inline DWORD floatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}
