/*
 * Splits a compiled resource image into entries and finds single strings in a string-table block.
 * Both parse functions clear the list, check the start as far as they need to and hand over to
 * parseFrom, which walks from entry to entry and stops at the first fault. Nothing is copied but
 * names and numbers: the entries point into the image, which must outlive them.
 */
#include "platform/resource_image.h"

#include <cstring>

namespace platform {

namespace {
WORD u16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD u32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (DWORD(p[3]) << 24); }
// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8.
size_t align4(size_t n) { return (n + 3) & ~size_t(3); }

// Reads a type or name field at *at, which must end before end.
bool readName(const BYTE* image, size_t* at, size_t end, ResourceName* out) {
  if (*at + 2 > end) return false;
  if (u16(image + *at) == 0xFFFF) {
    if (*at + 4 > end) return false;
    out->number = u16(image + *at + 2);
    out->text.clear();
    *at += 4;
    return true;
  }
  out->number = 0;
  out->text.clear();
  for (size_t p = *at; p + 2 <= end; p += 2) {
    const WORD c = u16(image + p);
    if (c == 0) {
      *at = p + 2;
      // An empty text is refused because ResourceName takes it to mean a number.
      return !out->text.empty();
    }
    out->text.push_back(static_cast<char16_t>(c));
  }
  return false;  // not terminated inside the header
}

std::string at(size_t offset, const char* what) { return "offset " + std::to_string(offset) + ": " + what; }

bool parseFrom(const BYTE* image, size_t size, size_t first, std::vector<ResourceEntry>* entries, std::string* fault) {
  const auto fail = [&](size_t offset, const char* what) {
    if (fault) *fault = at(offset, what);
    return false;
  };
  for (size_t start = first; start < size;) {
    // The checks subtract from size instead of adding to start, so huge sizes in the image cannot
    // wrap around and pass.
    if (size - start < 8) return fail(start, "an entry header is cut off");
    const DWORD dataSize = u32(image + start), headerSize = u32(image + start + 4);
    if (headerSize < 32 || headerSize > size - start) return fail(start, "the header size lies outside the image");
    if (headerSize % 4) return fail(start, "the header size is not a multiple of 4");
    if (dataSize > size - start - headerSize) return fail(start, "the data lies outside the image");
    const size_t headerEnd = start + headerSize;
    ResourceEntry e;
    size_t p = start + 8;
    if (!readName(image, &p, headerEnd, &e.type)) return fail(start, "the type is malformed or not inside the header");
    if (!readName(image, &p, headerEnd, &e.name)) return fail(start, "the name is malformed or not inside the header");
    // Two numbers end at start + 16, and the 16 bytes of fixed fields make up the least header
    // size of 32.
    p = align4(p);
    if (p + 16 > headerEnd) return fail(start, "the header's fixed fields lie outside it");
    e.memoryFlags = u16(image + p + 4);
    e.language = u16(image + p + 6);
    e.data = image + headerEnd;
    e.size = dataSize;
    entries->push_back(std::move(e));
    const size_t end = headerEnd + dataSize;
    // The last entry may end without padding.
    if (end == size) break;
    start = align4(end);
  }
  return true;
}
}  // namespace

bool parseResourceImage(const BYTE* image, size_t size, std::vector<ResourceEntry>* entries, std::string* fault) {
  entries->clear();
  if (!image || size < 32) {
    if (fault) *fault = at(0, "too short for a resource image");
    return false;
  }
  // Numbers are stored as 0xFFFF then the value, so type 0 and name 0 each read as the u32
  // 0x0000FFFF.
  if (u32(image) != 0 || u32(image + 4) != 32 || u32(image + 8) != 0xFFFFu || u32(image + 12) != 0xFFFFu) {
    if (fault) *fault = at(0, "the image does not begin with the empty entry");
    return false;
  }
  return parseFrom(image, size, 32, entries, fault);
}

bool parseResourceEntries(const BYTE* image, size_t size, std::vector<ResourceEntry>* entries, std::string* fault) {
  entries->clear();
  if (!image) {
    if (fault) *fault = at(0, "no image");
    return false;
  }
  return parseFrom(image, size, 0, entries, fault);
}

// Strings have varying lengths, so those before the wanted one are stepped over: id 37 is position
// 5, after five others.
bool findCountedString(const BYTE* block, DWORD size, UINT id, const WCHAR** text, WORD* count) {
  size_t p = 0;
  for (UINT i = 0; i <= (id & 15); ++i) {
    if (p + 2 > size) return false;
    const WORD n = u16(block + p);
    // Compares in characters, since n counts units of two bytes.
    if (n > (size - p - 2) / 2) return false;
    if (i == (id & 15)) {
      *text = reinterpret_cast<const WCHAR*>(block + p + 2);
      *count = n;
      return true;
    }
    p += 2 + size_t(n) * 2;
  }
  return false;
}

}  // namespace platform
