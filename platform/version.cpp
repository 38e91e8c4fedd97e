/*
 * Finds a file's version resource, copies it out, and looks up values in such a copy by path. Both
 * GetFileVersionInfo calls go through versionResource, which loads the file as data, checks the
 * root node and copies its bytes before the module is released, so each call reads the file anew.
 * VerQueryValueW works on the caller's copy alone and descends from the root one key at a time
 * with findChild. Both paths rely on readNode for their bounds checks.
 */
#include "platform/version.h"

#include <cstring>
#include <vector>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/library.h"
#include "platform/resources.h"
#include "platform/string_compare.h"

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif

namespace {

const WORD kVersionName = 1;

// One node of a version block: where it starts and ends, its key, value and children.
struct Node {
  const BYTE* start;
  size_t length;
  const WCHAR* key;
  size_t keyChars;
  const BYTE* value;
  size_t valueBytes;
  WORD valueLength;  // as stored: characters for a text, else bytes
  size_t children;   // offset of the first child from start
};

// Builds the value from single bytes, low byte first, so p needs no alignment.
WORD read16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
size_t align4(size_t n) { return (n + 3) & ~size_t(3); }

// Reads the node at `start` that must end within `limit` bytes.
bool readNode(const BYTE* start, size_t limit, Node* node) {
  // The header is three 16-bit words, so 6 bytes must be present before any is read.
  if (limit < 6) return false;
  const size_t length = read16(start);
  if (length < 6 || length > limit) return false;
  const WORD valueLength = read16(start + 2), type = read16(start + 4);
  size_t at = 6, chars = 0;
  for (;; ++chars, at += 2) {
    // A key without a terminator inside the node runs into length and fails.
    if (at + 2 > length) return false;
    if (read16(start + at) == 0) break;
  }
  node->start = start;
  node->length = length;
  node->key = reinterpret_cast<const WCHAR*>(start + 6);
  node->keyChars = chars;
  node->valueLength = valueLength;
  node->valueBytes = type == 1 ? size_t(valueLength) * 2 : valueLength;
  // Offsets count from the node's start. For the key VS_VERSION_INFO, 15 characters, the
  // terminator is at 36, so the value starts at align4(38) = 40, and a 52-byte value puts the
  // children at 92.
  at = align4(at + 2);
  if (node->valueBytes && at + node->valueBytes > length) return false;
  // With no value, the padding may carry at past the end, so the pointer stops at the node's end.
  node->value = start + (at < length ? at : length);
  node->children = align4(at + node->valueBytes);
  return true;
}

bool sameKey(const Node& node, const WCHAR* name, size_t chars) {
  if (node.keyChars != chars) return false;
  for (size_t i = 0; i < chars; ++i)
    if (platform::upperChar(WCHAR(read16(reinterpret_cast<const BYTE*>(node.key + i)))) != platform::upperChar(name[i]))
      return false;
  return true;
}

// The node's child of that key.
bool findChild(const Node& parent, const WCHAR* name, size_t chars, Node* child) {
  size_t at = parent.children;
  while (at + 6 <= parent.length) {
    Node n;
    // The child may use only what is left of its parent. readNode refuses lengths under 6, so at
    // advances on each pass and the loop ends.
    if (!readNode(parent.start + at, parent.length - at, &n)) return false;
    if (sameKey(n, name, chars)) {
      *child = n;
      return true;
    }
    at += align4(n.length);
  }
  return false;
}

// The version resource of a file, as bytes; sets the last error when there is none.
bool versionResource(LPCWSTR fileName, std::vector<BYTE>* bytes) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  HMODULE module = LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return false;
  bool found = false;
  if (HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(kVersionName), RT_VERSION)) {
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, r)));
    const DWORD size = SizeofResource(module, r);
    Node root;
    if (data && readNode(data, size, &root)) {
      // Only the root's own length is copied; bytes after it in the resource do not count towards
      // the reported size.
      bytes->assign(data, data + root.length);
      found = true;
    } else {
      SetLastError(ERROR_INVALID_DATA);
    }
  }
  // FreeLibrary may change the last error, so the reason for a failure is saved across it.
  const DWORD error = GetLastError();
  FreeLibrary(module);
  if (!found) SetLastError(error);
  return found;
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  std::vector<BYTE> bytes;
  if (!versionResource(fileName, &bytes)) return 0;
  return DWORD(bytes.size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<BYTE> bytes;
  if (!versionResource(fileName, &bytes)) return FALSE;
  if (size < bytes.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, UINT* length) {
  if (value) *value = nullptr;
  if (length) *length = 0;
  if (!block || !subBlock || !value || !length) return FALSE;
  const BYTE* start = static_cast<const BYTE*>(block);
  Node node;
  // The caller gives no size, so the root's stored length serves as its own limit.
  if (!readNode(start, read16(start), &node)) return FALSE;
  for (const WCHAR* p = subBlock; *p;) {
    while (*p == u'\\') ++p;
    const WCHAR* end = p;
    while (*end && *end != u'\\') ++end;
    // A path of backslashes alone, or a trailing one, ends here with the node reached so far.
    if (end == p) break;
    Node child;
    if (!findChild(node, p, size_t(end - p), &child)) return FALSE;
    node = child;
    p = end;
  }
  *value = const_cast<BYTE*>(node.value);
  *length = node.valueLength;
  return TRUE;
}
