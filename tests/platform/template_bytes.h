// Dialog and menu templates written field by field, little-endian, for the tests.
#pragma once

#include <vector>

#include "platform/types.h"

struct TemplateBytes {
  std::vector<BYTE> b;
  TemplateBytes& word(WORD v) {
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
    return *this;
  }
  TemplateBytes& dword(DWORD v) { return word(WORD(v)).word(WORD(v >> 16)); }
  TemplateBytes& text(const char16_t* s) {
    for (; *s; ++s) word(*s);
    return word(0);
  }
  // Pads to the next multiple of 4 bytes from the start.
  TemplateBytes& align() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
};
