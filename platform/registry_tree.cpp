/*
 * Turns a tree of keys and values into text and back, and finds, adds and removes keys and values
 * by name without regard to case. toText walks the tree depth first, writeKey handing each value
 * to writeValue, which picks the first form that can hold the data exactly. fromText runs one
 * Reader over the text; it carries the position, the line number and the first fault, while each
 * key line selects the key that the following value lines fill. Reading leans on the written
 * order, parents before children, and lookups lean on sub-keys staying sorted, so new sub-keys go
 * in through addKey.
 */
#include "platform/registry_tree.h"

#include <algorithm>
#include <cstdio>

#include "platform/registry.h"
#include "platform/string_compare.h"

namespace platform {
namespace registry {

namespace {
// Written by toText as the first line and demanded by fromText, so changing a character here makes
// files already written unreadable.
const char kHeader[] = "Quonmark registry 1";

// The one ordering behind sub-key lists, lookups and duplicate checks. The binary search in
// findKey works only while addKey places keys by this same function.
int compareNames(const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()); }

// --- writing ---------------------------------------------------------------------------

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC gives E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Writes UTF-16 so that Reader::quoted gives back the same units. No raw line feed may get out,
// because the reader takes one as the end of the line.
void appendQuoted(std::string& out, const char16_t* s, size_t n) {
  out += '"';
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair, the inner ++i consuming its second half: D83D DE00 becomes 0x10000
      // + 0xF400 + 0x200 = U+1F600.
      appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || high || low) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
      out += hex;
    } else {
      appendUtf8(out, c);
    }
  }
  out += '"';
}

// The data as UTF-16 units, when it has a whole number of them.
bool units(const std::vector<BYTE>& data, std::u16string* text) {
  // Odd byte counts cannot be text; the callers then leave the value to a byte form. Units are
  // little-endian: 41 00 is 'A'.
  if (data.size() % 2) return false;
  text->resize(data.size() / 2);
  for (size_t i = 0; i < text->size(); ++i) (*text)[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return true;
}

// Answers false with out untouched when the data is not exactly a text and one terminator, so that
// writeValue can try the next form. 41 00 00 00 becomes sz:"A", whereas 41 00 alone ends up as
// hex(1):41,00.
bool writeText(std::string& out, const Value& v) {
  std::u16string t;
  if ((v.type != REG_SZ && v.type != REG_EXPAND_SZ) || !units(v.data, &t) || t.empty() || t.back() != 0) return false;
  t.pop_back();
  if (t.find(char16_t(0)) != std::u16string::npos) return false;
  out += v.type == REG_SZ ? "sz:" : "expand_sz:";
  appendQuoted(out, t.data(), t.size());
  return true;
}

// Collects all parts before writing, so a refusal leaves out untouched here too. A 0 B 0 0 becomes
// multi_sz:"A","B"; a list with no texts has fewer than three units and goes out as hex.
bool writeMultiText(std::string& out, const Value& v) {
  std::u16string t;
  if (v.type != REG_MULTI_SZ || !units(v.data, &t) || t.size() < 3 || t[t.size() - 1] || t[t.size() - 2]) return false;
  t.pop_back();  // the list's terminator; now every text ends with its own
  std::vector<std::u16string> parts;
  for (size_t start = 0; start < t.size();) {
    // Always finds a zero, since the check above made sure that the unit now last is one.
    size_t end = t.find(char16_t(0), start);
    if (end == start) return false;  // an empty text cannot be told from the list's end
    parts.push_back(t.substr(start, end - start));
    start = end + 1;
  }
  out += "multi_sz:";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ',';
    appendQuoted(out, parts[i].data(), parts[i].size());
  }
  return true;
}

void writeValue(std::string& out, const Value& v) {
  appendQuoted(out, v.name.data(), v.name.size());
  out += '=';
  char hex[32];
  // The calls in the condition do the writing, hence the empty branch. A type whose data has an
  // unusual shape falls through to hex, such as a REG_DWORD of three bytes.
  if (writeText(out, v) || writeMultiText(out, v)) {
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    // Little-endian: 07 04 00 00 is written as dword:00000407. The top byte is widened to DWORD
    // first because shifting it as an int could reach the sign bit.
    DWORD d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (DWORD(v.data[3]) << 24);
    std::snprintf(hex, sizeof hex, "dword:%08X", static_cast<unsigned>(d));
    out += hex;
  } else if (v.type == REG_QWORD && v.data.size() == 8) {
    unsigned long long q = 0;
    // Starts at the last byte, the most significant one, so each shift makes room for the next
    // lower.
    for (int i = 7; i >= 0; --i) q = (q << 8) | v.data[i];
    std::snprintf(hex, sizeof hex, "qword:%016llX", q);
    out += hex;
  } else {
    if (v.type == REG_BINARY) {
      out += "hex:";
    } else {
      std::snprintf(hex, sizeof hex, "hex(%u):", static_cast<unsigned>(v.type));
      out += hex;
    }
    for (size_t i = 0; i < v.data.size(); ++i) {
      std::snprintf(hex, sizeof hex, i ? ",%02X" : "%02X", v.data[i]);
      out += hex;
    }
  }
  out += '\n';
}

// path is one buffer shared by the whole recursion: each sub-key appends its name and the resize
// cuts it off again. Values come before sub-keys because a value line belongs to the nearest key
// line above it.
void writeKey(std::string& out, const Key& key, std::u16string& path) {
  out += '[';
  appendQuoted(out, path.data(), path.size());
  out += "]\n";
  for (const Value& v : key.values) writeValue(out, v);
  for (const auto& k : key.keys) {
    const size_t length = path.size();
    // The root's path is empty, so first-level keys get no leading backslash, which splitPath
    // would refuse as an empty name.
    if (length) path += u'\\';
    path += k->name;
    writeKey(out, *k, path);
    path.resize(length);
  }
}

// --- reading ---------------------------------------------------------------------------

struct Reader {
  // Only a reference: the text must outlive the Reader.
  const std::string& text;
  size_t pos = 0;
  int line = 1;
  std::string fault;

  bool fail(const char* what) {
    // The first fault wins. Callers can therefore answer with a general message after a failed
    // step without hiding the more exact one already recorded.
    if (fault.empty()) fault = "line " + std::to_string(line) + ": " + what;
    return false;
  }
  // For faults noticed only after endOfLine has moved line past the place they concern.
  bool failAt(int at, const char* what) {
    line = at;
    return fail(what);
  }
  bool atLineEnd() const { return pos >= text.size() || text[pos] == '\n'; }
  bool take(char c) {
    if (pos < text.size() && text[pos] == c) return ++pos, true;
    return false;
  }
  bool takeWord(const char* w) {
    size_t n = std::char_traits<char>::length(w);
    // Consumes nothing unless the whole word matches, which lets readValue try one type word after
    // another at the same position.
    if (text.compare(pos, n, w) != 0) return false;
    pos += n;
    return true;
  }
  // One UTF-8 sequence, strictly (no overlong forms, no surrogates, at most U+10FFFF).
  bool codePoint(char32_t* c) {
    // The caller must have checked that pos lies inside the text, as quoted does through
    // atLineEnd.
    unsigned char b = static_cast<unsigned char>(text[pos]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || pos + extra >= text.size()) return fail("malformed UTF-8");
    char32_t v = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i <= extra; ++i) {
      unsigned char t = static_cast<unsigned char>(text[pos + i]);
      if ((t & 0xC0) != 0x80) return fail("malformed UTF-8");
      v = (v << 6) | (t & 0x3F);
    }
    // The least value that needs each length. C0 80 decodes to 0, below 0x80, and is refused as
    // overlong, so a character has just one accepted encoding.
    static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (v < kLeast[extra] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return fail("malformed UTF-8");
    pos += extra + 1;
    *c = v;
    return true;
  }
  bool quoted(std::u16string* out) {
    out->clear();
    if (!take('"')) return fail("a quoted text was expected");
    for (;;) {
      // Checked before each character, so a missing closing quote is reported on its own line
      // instead of swallowing the lines below.
      if (atLineEnd()) return fail("a quoted text does not end");
      char32_t c = 0;
      if (take('"')) return true;
      if (take('\\')) {
        if (atLineEnd()) return fail("a quoted text does not end");
        char e = text[pos++];
        if (e == '"' || e == '\\') {
          c = static_cast<char32_t>(e);
        } else if (e == 'n') {
          c = '\n';
        } else if (e == 'r') {
          c = '\r';
        } else if (e == 't') {
          c = '\t';
        } else if (e == 'u') {
          unsigned v = 0;
          for (int i = 0; i < 4; ++i) {
            int d = pos < text.size() ? hexDigit(text[pos++]) : -1;
            if (d < 0) return fail("a \\u escape needs four hex digits");
            v = v * 16 + d;
          }
          // Stored as a bare unit, without the surrogate checks of codePoint; this is how a lone
          // surrogate comes back.
          out->push_back(static_cast<char16_t>(v));
          continue;
        } else {
          return fail("an unknown escape");
        }
      } else if (!codePoint(&c)) {
        return false;
      } else if (c < 0x20) {
        return fail("a control character inside a text");
      }
      if (c >= 0x10000) {
        // The reverse of appendQuoted's joining: U+1F600 less 0x10000 is 0xF600, giving D83D and
        // DE00.
        out->push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        out->push_back(static_cast<char16_t>(c));
      }
    }
  }
  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }
  // Takes exactly that many digits. One too many stays in the text and is then refused by
  // endOfLine; 16 digits just fill the result.
  bool hexNumber(int digits, unsigned long long* v) {
    *v = 0;
    for (int i = 0; i < digits; ++i) {
      int d = pos < text.size() ? hexDigit(text[pos]) : -1;
      if (d < 0) return fail("hex digits were expected");
      *v = *v * 16 + d;
      ++pos;
    }
    return true;
  }
  bool endOfLine() {
    if (pos < text.size() && text[pos] != '\n') return fail("unexpected text at the end of the line");
    // Insisting on a final line feed catches a file cut off in the middle of its last line.
    if (pos >= text.size()) return fail("the last line has no line end");
    ++pos;
    ++line;
    return true;
  }
};

void appendUnits(std::vector<BYTE>& data, const std::u16string& s, bool terminate) {
  for (char16_t c : s) data.push_back(static_cast<BYTE>(c)), data.push_back(static_cast<BYTE>(c >> 8));
  if (terminate) data.push_back(0), data.push_back(0);
}

// Fills v with the exact bytes of one value line and moves to the next line. On false, v may be
// partly filled and has to be dropped.
bool readValue(Reader& r, Value* v) {
  if (!r.quoted(&v->name) || !r.take('=')) return r.fail("a value needs a quoted name and '='");
  std::u16string s;
  unsigned long long n;
  const bool plainText = r.takeWord("sz:");
  if (plainText || r.takeWord("expand_sz:")) {
    v->type = plainText ? REG_SZ : REG_EXPAND_SZ;
    if (!r.quoted(&s)) return false;
    if (s.find(char16_t(0)) != std::u16string::npos) return r.fail("a text holds a zero");
    appendUnits(v->data, s, true);
  } else if (r.takeWord("multi_sz:")) {
    v->type = REG_MULTI_SZ;
    do {
      if (!r.quoted(&s)) return false;
      if (s.empty() || s.find(char16_t(0)) != std::u16string::npos) return r.fail("a multi-text holds an empty text");
      appendUnits(v->data, s, true);
    } while (r.take(','));
    // Adds only the list's closing zero: "a","b" becomes a 0 b 0 0, ten bytes.
    appendUnits(v->data, u"", true);
  } else if (r.takeWord("dword:")) {
    v->type = REG_DWORD;
    if (!r.hexNumber(8, &n)) return false;
    for (int i = 0; i < 4; ++i) v->data.push_back(static_cast<BYTE>(n >> (8 * i)));
  } else if (r.takeWord("qword:")) {
    v->type = REG_QWORD;
    if (!r.hexNumber(16, &n)) return false;
    for (int i = 0; i < 8; ++i) v->data.push_back(static_cast<BYTE>(n >> (8 * i)));
  } else if (r.takeWord("hex")) {
    v->type = REG_BINARY;
    if (r.take('(')) {
      unsigned long long t = 0;
      int digits = 0;
      // Ten digits hold every DWORD, and the cap keeps t far from overflow before its range is
      // checked.
      while (r.pos < r.text.size() && r.text[r.pos] >= '0' && r.text[r.pos] <= '9' && digits < 10)
        t = t * 10 + (r.text[r.pos++] - '0'), ++digits;
      if (!digits || t > 0xFFFFFFFFull || !r.take(')')) return r.fail("hex(type) needs a decimal type");
      v->type = static_cast<DWORD>(t);
    }
    if (!r.take(':')) return r.fail("hex data needs ':'");
    // Nothing after the colon is a value with empty data, not a fault.
    if (!r.atLineEnd()) do {
        if (!r.hexNumber(2, &n)) return false;
        v->data.push_back(static_cast<BYTE>(n));
      } while (r.take(','));
  } else {
    return r.fail("an unknown value type");
  }
  return r.endOfLine();
}

// The path's names; false for an empty name anywhere (the root is the empty path).
bool splitPath(const std::u16string& path, std::vector<std::u16string>* names) {
  names->clear();
  if (path.empty()) return true;
  size_t start = 0;
  for (;;) {
    size_t end = path.find(u'\\', start);
    std::u16string name = path.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    // Caused by a backslash at the start or end of the path, or by two in a row.
    if (name.empty()) return false;
    names->push_back(name);
    if (end == std::u16string::npos) return true;
    start = end + 1;
  }
}
}  // namespace

bool sameName(const std::u16string& a, const std::u16string& b) { return compareNames(a, b) == 0; }

Key* Key::findKey(const std::u16string& name) const {
  // Binary search by compareNames; lower_bound gives the first key not below name, so equality
  // still has to be checked.
  auto it = std::lower_bound(
      keys.begin(), keys.end(), name,
      [](const std::unique_ptr<Key>& k, const std::u16string& n) { return compareNames(k->name, n) < 0; });
  return it != keys.end() && compareNames((*it)->name, name) == 0 ? it->get() : nullptr;
}

// Does not look for a duplicate; fromText asks findKey first. The returned pointer survives later
// insertions, because the vector moves only the owning pointers and not the keys.
Key* Key::addKey(const std::u16string& name) {
  auto it = std::lower_bound(
      keys.begin(), keys.end(), name,
      [](const std::unique_ptr<Key>& k, const std::u16string& n) { return compareNames(k->name, n) < 0; });
  auto key = std::make_unique<Key>();
  key->name = name;
  return keys.insert(it, std::move(key))->get();
}

void Key::removeKey(const std::u16string& name) {
  keys.erase(
      std::remove_if(keys.begin(), keys.end(), [&](const std::unique_ptr<Key>& k) { return sameName(k->name, name); }),
      keys.end());
}

// A linear search, as values keep the order they were set in. The pointer holds only until the
// values vector next changes.
Value* Key::findValue(const std::u16string& name) {
  for (Value& v : values)
    if (sameName(v.name, name)) return &v;
  return nullptr;
}

const Value* Key::findValue(const std::u16string& name) const { return const_cast<Key*>(this)->findValue(name); }

void Key::removeValue(const std::u16string& name) {
  values.erase(std::remove_if(values.begin(), values.end(), [&](const Value& v) { return sameName(v.name, name); }),
               values.end());
}

std::string toText(const Key& root) {
  std::string out = kHeader;
  out += '\n';
  std::u16string path;
  writeKey(out, root, path);
  return out;
}

// Builds the tree line by line, with current as the key that value lines go to. Any fault ends the
// loop and empties the tree again.
bool fromText(const std::string& text, Key& root, std::string* error) {
  Reader r{text};
  bool ok = r.takeWord(kHeader) && r.endOfLine();
  if (!ok) r.fail("not a registry file");
  Key* current = nullptr;
  while (ok && r.pos < text.size()) {
    if (r.take('\n')) {  // blank lines are allowed
      ++r.line;
      continue;
    }
    if (r.take('[')) {
      const int keyLine = r.line;
      std::u16string path;
      std::vector<std::u16string> names;
      if (!r.quoted(&path) || !r.take(']') || !r.endOfLine()) {
        ok = r.fail("a key line is [\"path\"]");
        break;
      }
      if (!splitPath(path, &names)) {
        ok = r.failAt(keyLine, "a key path holds an empty name");
        break;
      }
      Key* key = &root;
      // Walks down to the parent, leaving out the last name: for A\B\C it looks up A, then B. A
      // missing step gives null, since parents must already have been read.
      for (size_t i = 0; key && i + 1 < names.size(); ++i) key = key->findKey(names[i]);
      if (!key && !names.empty()) {
        ok = r.failAt(keyLine, "a key comes before its parent");
        break;
      }
      if (names.empty()) {
        // current is set by any earlier key line, so the root is accepted only as the first key.
        if (current) {
          ok = r.failAt(keyLine, "the root key appears twice");
          break;
        }
        current = &root;
      } else if (key->findKey(names.back())) {
        ok = r.failAt(keyLine, "a key appears twice");
        break;
      } else {
        current = key->addKey(names.back());
      }
      continue;
    }
    if (!current) {
      ok = r.fail("a value comes before any key");
      break;
    }
    Value v;
    if (!readValue(r, &v)) {
      ok = false;
      break;
    }
    if (current->findValue(v.name)) {
      // readValue has already stepped to the next line, hence the minus one.
      ok = r.failAt(r.line - 1, "a value appears twice");
      break;
    }
    current->values.push_back(std::move(v));
  }
  if (!ok) {
    // Drops whatever was read before the fault, so a caller never sees half a tree.
    root.values.clear();
    root.keys.clear();
    if (error) *error = r.fault;
  }
  return ok;
}

}  // namespace registry
}  // namespace platform
