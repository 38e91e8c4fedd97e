/*
 * Plays nothing, and keeps each request per thread so lastSoundRequest can answer the latest.
 */
#include "platform/sound.h"

namespace {
thread_local platform::SoundRequest t_last;
}

BOOL sndPlaySoundW(LPCWSTR sound, UINT flags) {
  t_last.sound = sound ? sound : u"";
  t_last.flags = flags;
  return FALSE;
}

namespace platform {
SoundRequest lastSoundRequest() { return t_last; }
}  // namespace platform
