// Compiled resource images: the layout of a compiled resource (.res) file, which is how
// the module's resources are linked into it and how a language module is stored.
//
// An image is a sequence of entries, each starting at a multiple of 4 bytes from the
// image's start:
//   u32 data size, u32 header size,
//   type, then name: each 0xFFFF followed by a u16 number, or a zero-terminated UTF-16 text,
//   (padding to the next multiple of 4)
//   u32 data version, u16 memory flags, u16 language, u32 version, u32 characteristics,
//   the data (data size bytes), at the entry's start plus its header size.
// An image begins with an empty 32-byte entry (type and name number 0), which is no
// resource. The parser checks every offset and length against the image; it never reads
// outside it.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

// A resource type or name: a number below 0x10000, or a text.
struct ResourceName {
  WORD number = 0;
  std::u16string text;  // empty for a number
  bool isNumber() const { return text.empty(); }
};

struct ResourceEntry {
  ResourceName type, name;
  WORD language = 0;
  WORD memoryFlags = 0;
  const BYTE* data = nullptr;  // inside the image
  DWORD size = 0;
};

// Reads the entries of an image. Answers true when the whole image is well formed; else
// false with the entries before the first fault in *entries and the fault described in
// *fault (its offset and what is wrong).
bool parseResourceImage(const BYTE* image, size_t size, std::vector<ResourceEntry>* entries, std::string* fault);
// The same for the entries of an image read from its start, whatever its first entry is
// (the empty entry, where there is one, is read as an entry of type and name 0).
bool parseResourceEntries(const BYTE* image, size_t size, std::vector<ResourceEntry>* entries, std::string* fault);

// The standard string-table layout: string id lives in the block of type 6 named
// (id >> 4) + 1, at position id & 15 among its 16 counted strings (a u16 count, then that
// many UTF-16 characters). Answers the string's characters inside the block and its
// count, or false when the block is too short for it (a count of 0 is a string that is
// not there).
bool findCountedString(const BYTE* block, DWORD size, UINT id, const WCHAR** text, WORD* count);

}  // namespace platform
