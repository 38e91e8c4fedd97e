/*
 * Keeps a process-wide table of colours that both public functions and the reset reach through
 * colours(), which fills it from kStandard on first use. Each entry is atomic by itself, so a
 * reader running beside SetSysColors may see some colours new and others old.
 */
#include "platform/system_colors.h"

#include <atomic>

namespace {

constexpr int kColours = 31;

// A COLORREF is 0x00BBGGRR: 0xFF9933 at index 13 is red 0x33, green 0x99, blue 0xFF.
const COLORREF kStandard[kColours] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x544E43, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

// Atomics, so that reading a colour while another thread sets one is no data race.
std::atomic<COLORREF>* colours() {
  static std::atomic<COLORREF> table[kColours];
  static const bool filled = [] {
    for (int i = 0; i < kColours; ++i) table[i].store(kStandard[i]);
    return true;
  }();
  (void)filled;
  return table;
}

}  // namespace

DWORD GetSysColor(int index) { return index >= 0 && index < kColours ? colours()[index].load() : 0; }

BOOL SetSysColors(int count, const INT* indices, const COLORREF* values) {
  if (count < 0 || (count > 0 && (!indices || !values))) return FALSE;
  // Every index is checked before the first store, so a bad one late in the list leaves the table
  // unchanged.
  for (int i = 0; i < count; ++i)
    if (indices[i] < 0 || indices[i] >= kColours) return FALSE;
  for (int i = 0; i < count; ++i) colours()[indices[i]].store(values[i] & 0xFFFFFF);
  return TRUE;
}

namespace platform {
void resetSystemColors() {
  for (int i = 0; i < kColours; ++i) colours()[i].store(kStandard[i]);
}
}  // namespace platform
