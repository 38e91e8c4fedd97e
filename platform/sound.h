// System sounds of the Windows API. This machine has none: every sound fails to play,
// as Windows answers when a sound cannot be found.
#pragma once

#include <string>

#include "platform/types.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_ALIAS 0x00010000

// FALSE: nothing is played.
BOOL sndPlaySoundW(LPCWSTR sound, UINT flags);

namespace platform {
// Test seam: the sound and flags of the last request on the calling thread.
struct SoundRequest {
  std::u16string sound;
  UINT flags = 0;
};
SoundRequest lastSoundRequest();
}  // namespace platform
