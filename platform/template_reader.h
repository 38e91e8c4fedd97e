// A reader of binary resource templates (dialog and menu templates) that never reads
// outside the block it is given: every read first checks that its bytes lie inside,
// and after the first failed check every read answers 0 and ok stays false.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/types.h"

namespace platform {

struct TemplateReader {
  const BYTE* base;
  size_t size;
  size_t pos = 0;
  bool ok = true;

  bool need(size_t n) {
    if (!ok || pos > size || n > size - pos) ok = false;
    return ok;
  }
  WORD word() {
    WORD v = 0;
    if (need(2)) std::memcpy(&v, base + pos, 2), pos += 2;
    return v;
  }
  DWORD dword() {
    DWORD v = 0;
    if (need(4)) std::memcpy(&v, base + pos, 4), pos += 4;
    return v;
  }
  BYTE byte() {
    BYTE v = 0;
    if (need(1)) v = base[pos++];
    return v;
  }
  // Moves to the next multiple of 4 bytes from the block's start.
  void align4() {
    const size_t next = (pos + 3) & ~size_t(3);
    if (next > size)
      ok = false;
    else
      pos = next;
  }
  // A zero-terminated UTF-16 text: its offset and length in characters; false (and ok
  // false) when its terminator is not inside the block.
  bool text(size_t* offset, size_t* chars) {
    *offset = pos;
    size_t n = 0;
    for (;;) {
      const WORD c = word();
      if (!ok) return false;
      if (!c) break;
      ++n;
    }
    *chars = n;
    return true;
  }
};

}  // namespace platform
