// The default format strings of the 20 position formats, fine and coarse.
#include "kernel/position_internal.h"

namespace {

struct Formats {
  const WCHAR* fine;
  const WCHAR* coarse;
};

const Formats kFormats[QVPOSFMT_COUNT] = {
    {u"$I64d", u"$I64d"},                              // 0 samples
    {u"%02u$:%02u$:%02u$*%03u", u"%02u$:%02u$:%02u"},  // 1 h:m:s.ms
    {u"$.3f", u"$.0f"},                                // 2 seconds
    {u"%02u$:%02u$:%02u$*%02u", u"%02u$:%02u$:%02u"},  // 3 h:m:s.frames
    {u"$.3f", u"$.0f"},                                // 4 frames
    {u"$u$&:%u$&.%03u", u"$u$&:%u"},                   // 5 measures from 1
    {u"%02u:%02u:%02u:%02u", u"%02u:%02u:%02u:%02u"},  // 6 SMPTE 29.97
    {u"%02u:%02u:%02u:%02u", u"%02u:%02u:%02u:%02u"},  // 7 SMPTE 30
    {u"%02u:%02u:%02u;%02u", u"%02u:%02u:%02u;%02u"},  // 8 SMPTE 29.97 drop
    {u"%02u:%02u:%02u:%02u", u"%02u:%02u:%02u:%02u"},  // 9 SMPTE 25
    {u"%02u:%02u:%02u:%02u", u"%02u:%02u:%02u:%02u"},  // 10 SMPTE 24
    {u"$I64d", u"$I64d"},                              // 11 100-ns units
    {u"$I64d", u"$I64d"},                              // 12 microseconds
    {u"$u$&:%u$&.%03u", u"$u$&:%u"},                   // 13 measures from 0
    {u"$.3f", u"$.0f"},                                // 14 beats
    {u"$I64d+$I64d", u"$I64d+$I64d"},                  // 15 feet+frames, 40
    {u"$I64d+$I64d", u"$I64d+$I64d"},                  // 16 feet+frames, 16
    {u"%02u:%02u:%02u:%02u", u"%02u$:%02u$:%02u"},     // 17 CD time
    {u"%02u:%02u:%02u:%02u", u"%02u:%02u:%02u:%02u"},  // 18 SMPTE 23.976
    {u"%02u$:%02u$:%02u", u"%02u$:%02u$:%02u"},        // 19 h:m:s
};

}  // namespace

namespace position {

const WCHAR* formatString(DWORD formatId, bool coarse) {
  if (formatId >= QVPOSFMT_COUNT) return nullptr;
  return coarse ? kFormats[formatId].coarse : kFormats[formatId].fine;
}

}  // namespace position
