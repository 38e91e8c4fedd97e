// Where the samples of a v210 group lie: four little-endian 32-bit words of three
// 10-bit fields each (bits 0-9, 10-19, 20-29; bits 30 and 31 zero) hold six pixels:
// word 0 = Cb0 Y0 Cr0, word 1 = Y1 Cb1 Y2, word 2 = Cr1 Y3 Cb2, word 3 = Y4 Cr2 Y5.
// Pixels 2k and 2k + 1 share Cbk and Crk.
#pragma once

#include <cstring>

#include "platform/windows.h"

struct QvV210Place {
  BYTE word, field;
};
constexpr QvV210Place kQvV210Y[6] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {3, 0}, {3, 2}};
constexpr QvV210Place kQvV210Cb[3] = {{0, 0}, {1, 1}, {2, 2}};
constexpr QvV210Place kQvV210Cr[3] = {{0, 2}, {2, 0}, {3, 1}};
constexpr INT kQvV210GroupBytes = 16, kQvV210GroupPixels = 6;

inline INT QvV210Get(const BYTE* group, QvV210Place p) {
  DWORD w;
  std::memcpy(&w, group + 4 * p.word, 4);
  return (INT)((w >> (10 * p.field)) & 0x3FF);
}

// Stores a 10-bit value into its field; the other fields of the word stay.
inline void QvV210Set(BYTE* group, QvV210Place p, INT value) {
  DWORD w;
  std::memcpy(&w, group + 4 * p.word, 4);
  w = (w & ~(0x3FFu << (10 * p.field))) | (((DWORD)value & 0x3FFu) << (10 * p.field));
  std::memcpy(group + 4 * p.word, &w, 4);
}
