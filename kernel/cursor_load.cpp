#include <cstring>
#include <vector>

#include "kernel/cursor.h"
#include "platform/cursor_resources.h"

namespace {

WORD u16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
DWORD u32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

const size_t kFileHeader = 6, kFileEntry = 16, kGroupHeader = 6, kGroupEntry = 14;
const DWORD kVersion = 0x30000;

HCURSOR create(const BYTE* data, DWORD length, UINT flags) {
  return CreateIconFromResourceEx(data, length, FALSE, kVersion, 0, 0, flags);
}

// The number of images of a cursor file of `length` bytes whose entries all lie in it,
// else -1.
int imagesOf(const BYTE* file, size_t length) {
  if (length < kFileHeader) return -1;
  const size_t count = u16(file + 4);
  return kFileHeader + count * kFileEntry <= length ? (int)count : -1;
}

// The image of a cursor file as a cursor, from its entry; the block before the file
// (offset `before` bytes) may hold the hotspot that precedes the image.
HCURSOR fromFile(const BYTE* file, size_t length, size_t before, int index, UINT flags) {
  const int count = imagesOf(file, length);
  if (index < 0 || index >= count) return nullptr;
  const BYTE* e = file + kFileHeader + (size_t)index * kFileEntry;
  const WORD x = u16(e + 4), y = u16(e + 6);
  const DWORD bytes = u32(e + 8), offset = u32(e + 12);
  if ((ULONGLONG)offset + bytes > length) return nullptr;
  const BYTE* image = file + offset;
  if (before + offset >= 4 && u16(image - 4) == x && u16(image - 2) == y) return create(image - 4, bytes + 4, flags);
  // A copy with the hotspot in front, which the cursor cannot share.
  std::vector<BYTE> copy(4 + (size_t)bytes);
  copy[0] = BYTE(x), copy[1] = BYTE(x >> 8), copy[2] = BYTE(y), copy[3] = BYTE(y >> 8);
  if (bytes) std::memcpy(copy.data() + 4, image, bytes);
  return create(copy.data(), (DWORD)copy.size(), flags & ~(UINT)LR_SHARED);
}

}  // namespace

HCURSOR QvLoadCursorFromBits(const BYTE* data, DWORD length, int index, UINT flags) {
  if (!data || length < 22) return nullptr;
  const bool choose = index < 0;
  if (choose) index = 0;
  if (IsQvGroupCursorPtr(data, length)) {
    const DWORD at = u32(data + 4);
    if (at >= length) return nullptr;
    const BYTE* file = data + at;
    const size_t fileLength = length - at;
    if (choose && imagesOf(file, fileLength) > 1) {
      // The container's directory, which must lie in the container.
      const BYTE* directory = data + 8;
      if (8 + kGroupHeader > length || 8 + kGroupHeader + (size_t)u16(directory + 4) * kGroupEntry > length)
        return nullptr;
      index = LookupIconIdFromDirectoryEx(directory, FALSE, 0, 0, flags) - 1;
    }
    return fromFile(file, fileLength, at, index, flags);
  }
  if (IsLikelyCursorRESPtr(data, length)) return create(data, length, flags);
  if (!IsLikelyCursorFilePtr(data, length)) return nullptr;
  const int count = imagesOf(data, length);
  if (choose && count > 1) {
    // A directory in resource form from the file's entries.
    std::vector<BYTE> directory(kGroupHeader + (size_t)count * kGroupEntry);
    directory[2] = 2, directory[4] = BYTE(count), directory[5] = BYTE(count >> 8);
    for (int i = 0; i < count; ++i) {
      const BYTE* e = data + kFileHeader + (size_t)i * kFileEntry;
      BYTE* d = directory.data() + kGroupHeader + (size_t)i * kGroupEntry;
      d[0] = e[0], d[2] = e[1];                         // width, height
      std::memcpy(d + 8, e + 8, 4);                     // image bytes
      d[12] = BYTE(i + 1), d[13] = BYTE((i + 1) >> 8);  // identifier
    }
    index = LookupIconIdFromDirectoryEx(directory.data(), FALSE, 0, 0, flags) - 1;
  }
  return fromFile(data, length, 0, index, flags);
}
