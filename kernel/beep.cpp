// System sounds by kind.
#include "kernel/value_text.h"
#include "platform/sound.h"

// Plays the kind's sound alias without waiting for it to end; a kind above 4 gets SystemDefault.
BOOL QvBeep(UINT kind) {
  static const WCHAR* const kAliases[] = {u"SystemDefault", u"SystemExclamation", u"SystemAsterisk", u"SystemQuestion",
                                          u"Brackwater_DoneProcessing"};
  return sndPlaySoundW(kind < 5 ? kAliases[kind] : kAliases[0], SND_ASYNC);
}
