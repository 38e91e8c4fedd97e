#include "dib/rand.h"

#include <cstdlib>

namespace {

// The seeding draws come from the classic 15-bit C-runtime generator:
// x = x x 214013 + 2531011, each result bits 16 to 30 of x. It is kept private so
// that seeding neither depends on nor disturbs the process's own rand().
struct RuntimeRand {
  DWORD x;
  DWORD operator()() {
    x = x * 214013u + 2531011u;
    return (x >> 16) & 0x7FFFu;
  }
};

}  // namespace

QVRAND* QvRand_Create(DWORD seed) {
  QVRAND* state = static_cast<QVRAND*>(std::calloc(1, sizeof(QVRAND)));
  if (state) QvRand_Seed(state, seed);
  return state;
}

void QvRand_Seed(QVRAND* state, DWORD seed) {
  if (!state) return;
  RuntimeRand rnd{seed};
  state->i = 0;
  state->j = QVRAND_LAG;
  for (INT k = QVRAND_WORDS - 1; k >= 0; --k) {
    state->next[k] = (BYTE)(k == QVRAND_WORDS - 1 ? 0 : k + 1);
    // Three draws in this order: x 4, x 2^17, as is.
    const DWORD a = rnd();
    const DWORD b = rnd();
    const DWORD c = rnd();
    state->words[k] = a * 4u + b * 131072u + c;
  }
  // Make the words linearly independent: a diagonal of set bits with zeros above it.
  for (INT m = 0; m < 32; ++m) {
    DWORD& w = state->words[3 + 7 * m];
    w = (w & (0xFFFFFFFFu >> m)) | (0x80000000u >> m);
  }
}

void QvRand_Free(QVRAND* state) { std::free(state); }
