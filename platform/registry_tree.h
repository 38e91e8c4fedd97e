// The registry's keys and values in memory, and their text form in the registry files.
//
// Not part of the Windows surface: platform/registry.cpp keeps one tree per root.
//
// Text form (UTF-8, one line each, "\n" line ends):
//   Quonmark registry 1                       first line
//   ["Software\\Quonmark\\App"]                a key, by its path from the root ("" the root)
//   "ULangID"=dword:00000407                  a value of the key above ("" the default value)
// Value forms: sz:"text" and expand_sz:"text" (text types with one terminator and no
// other zero), multi_sz:"a","b" (non-empty texts, each terminated, and the final
// terminator), dword:8 hex digits (4 bytes), qword:16 hex digits (8 bytes),
// hex:bb,bb,... (REG_BINARY) and hex(type):bb,... for everything else, so that any data
// comes back byte for byte. Texts escape '"', '\', control characters and lone
// surrogates (\" \\ \n \r \t \uXXXX). Every key of the tree is written, empty or not,
// parents before children.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {
namespace registry {

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::u16string name;
  std::vector<Value> values;               // in the order they were first set
  std::vector<std::unique_ptr<Key>> keys;  // sorted by name without regard to case

  Key* findKey(const std::u16string& name) const;
  // Inserts a new, empty sub-key at its sorted place; the name must be new.
  Key* addKey(const std::u16string& name);
  // Removes the sub-key of that name (and everything below it).
  void removeKey(const std::u16string& name);
  Value* findValue(const std::u16string& name);
  const Value* findValue(const std::u16string& name) const;
  void removeValue(const std::u16string& name);
};

// Names of keys and values compare like this: without regard to ASCII and Latin-1 case.
bool sameName(const std::u16string& a, const std::u16string& b);

std::string toText(const Key& root);
// Reads a whole file's text into root (which must be empty). On failure answers false
// and describes the first fault ("line 3: ...") in *error; root is then left empty.
bool fromText(const std::string& text, Key& root, std::string* error);

}  // namespace registry
}  // namespace platform
