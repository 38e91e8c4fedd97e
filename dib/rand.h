// The R250 shift-register random generator.
//
// The effect creates one (seeded from the clock), draws from it inline and frees
// it; the optimiser reads and writes the fields directly, so the layout is fixed.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

#define QVRAND_WORDS 250
#define QVRAND_LAG 103

typedef struct tagQVRAND {
  INT i;                    // index of the next word to replace
  INT j;                    // the second index, QVRAND_LAG ahead after seeding
  BYTE next[QVRAND_WORDS];  // successor table: entry k holds k + 1, entry 249 holds 0
  BYTE pad[2];
  DWORD words[QVRAND_WORDS];
} QVRAND;

static_assert(sizeof(QVRAND) == 1260, "QVRAND layout");

// A new zero-filled generator (from calloc), seeded; null when memory is exhausted.
QV_API QVRAND* QvRand_Create(DWORD seed);

// Restarts the generator from seed.
QV_API void QvRand_Seed(QVRAND* state, DWORD seed);

// Releases a generator made by QvRand_Create; null does nothing.
QV_API void QvRand_Free(QVRAND* state);

// One draw: words[i] ^= words[j], the new words[i] is the result, both indices move on.
inline DWORD QvRand_Next(QVRAND* state) {
  DWORD v = state->words[state->i] ^= state->words[state->j];
  state->i = state->next[state->i];
  state->j = state->next[state->j];
  return v;
}
