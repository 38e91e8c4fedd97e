/*
 * Serves reads and writes of INI-style settings files, parsing the whole file anew on each call.
 * Both public functions map the Windows path, load the file into a Profile of lines, and scan
 * those lines for the section and key. Because lines are kept as text, comments, blank lines and
 * order outside the edited part survive a write. A write edits the lines in memory, encodes them
 * in the form that load recorded, and replaces the file through a temporary one. A file that
 * cannot be loaded makes a read answer its default or an empty list, while a write fails unless
 * the file is simply absent.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/path_map.h"
#include "platform/string_compare.h"

namespace {

// Chosen by load and used again by encode, so a rewritten file keeps its byte form. Ansi means
// code page 1252 here.
enum class Encoding { Utf8, Utf8Marked, Utf16Marked, Ansi };

// A file as lines of text, with how it was written.
struct Profile {
  // Held without line ends. encode puts one after each line, so a last line that had none gains it
  // on the first write.
  std::vector<std::u16string> lines;
  Encoding encoding = Encoding::Utf8;
  // One setting for the whole file: a file that mixes both line ends is written back with "\r\n"
  // throughout.
  bool crlf = true;
};

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

std::u16string trimmed(const std::u16string& s) {
  size_t a = 0, b = s.size();
  while (a < b && isBlank(s[a])) ++a;
  while (b > a && isBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

bool sameName(const std::u16string& a, LPCWSTR b) { return lstrcmpiW(a.c_str(), b) == 0; }

// The section a line opens ("[name]"), or false.
bool sectionOf(const std::u16string& line, std::u16string* name) {
  const std::u16string t = trimmed(line);
  if (t.empty() || t[0] != u'[') return false;
  // Text after the bracket is ignored, and a missing bracket takes the rest of the line. For "[
  // net ] ; x" the bracket is at 6, so the 5 characters from index 1 are trimmed to "net".
  const size_t close = t.find(u']');
  *name = trimmed(t.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
  return true;
}

// The key and value of a "key=value" line, or false.
bool entryOf(const std::u16string& line, std::u16string* key, std::u16string* value) {
  const std::u16string t = trimmed(line);
  if (t.empty() || t[0] == u';' || t[0] == u'[') return false;
  // The first "=" splits the line, so "a = b=c" gives key "a" and value "b=c". A ";" after the
  // value stays part of it.
  const size_t equals = t.find(u'=');
  if (equals == std::u16string::npos) return false;
  *key = trimmed(t.substr(0, equals));
  if (value) *value = trimmed(t.substr(equals + 1));
  return true;
}

// Converts in two passes, first asking for the length and then filling the text. The explicit byte
// count keeps zero bytes inside the file from ending the conversion.
std::u16string decode(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return std::u16string();
  if (bytes.size() > size_t(INT_MAX)) return std::u16string();
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  std::u16string text(size_t(n > 0 ? n : 0), u'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), &text[0], n);
  return text;
}

bool validUtf8(const std::string& bytes) {
  return bytes.empty() || bytes.size() > size_t(INT_MAX) ||
         MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0) > 0;
}

// Reads the file at posix; a missing file is an empty profile. ERROR_SUCCESS or the error.
DWORD load(const std::string& posix, Profile* profile) {
  struct stat st;
  // The error tells a missing file from a missing folder. WritePrivateProfileStringW relies on
  // this: it creates the file in the first case and fails in the second.
  if (stat(posix.c_str(), &st) != 0) return platform::win32ErrorOfErrno(errno, posix);
  std::ifstream in(posix, std::ios::binary);
  // POSIX can open a folder for reading, so a successful open alone does not prove that this is a
  // file.
  if (S_ISDIR(st.st_mode) || !in) return ERROR_ACCESS_DENIED;
  std::ostringstream all;
  all << in.rdbuf();
  std::string bytes = all.str();
  std::u16string text;
  // The marks are tested before plain UTF-8 because the three-byte mark is itself valid UTF-8.
  // Left in the text, it would stand before the "[" of a first-line header and hide that section.
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
    profile->encoding = Encoding::Utf16Marked;
    // The low byte comes first: 41 00 gives U+0041. An odd byte at the end is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    profile->encoding = Encoding::Utf8Marked;
    text = decode(bytes.substr(3), CP_UTF8);
  } else if (validUtf8(bytes)) {
    profile->encoding = Encoding::Utf8;
    text = decode(bytes, CP_UTF8);
  } else {
    profile->encoding = Encoding::Ansi;
    text = decode(bytes, 1252);
  }
  profile->crlf = text.find(u'\n') == std::u16string::npos || text.find(u"\r\n") != std::u16string::npos;
  size_t start = 0;
  // A line break at the very end adds no empty line: "a\nb\n" gives "a" and "b", since start then
  // equals the text's size.
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    profile->lines.push_back(line);
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

std::string encode(const Profile& profile) {
  std::u16string text;
  for (const std::u16string& line : profile.lines) text += line + (profile.crlf ? u"\r\n" : u"\n");
  std::string bytes;
  switch (profile.encoding) {
    case Encoding::Utf16Marked:
      bytes = "\xFF\xFE";
      for (char16_t c : text) bytes += char(c & 0xFF), bytes += char(c >> 8);
      return bytes;
    case Encoding::Utf8Marked:
      bytes = "\xEF\xBB\xBF";
      break;
    default:
      break;
  }
  if (text.empty() || text.size() > size_t(INT_MAX)) return bytes;
  const UINT page = profile.encoding == Encoding::Ansi ? 1252 : CP_UTF8;
  const int n = WideCharToMultiByte(page, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string converted(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(page, 0, text.data(), int(text.size()), &converted[0], n, nullptr, nullptr);
  return bytes + converted;
}

// Replaces the file at posix (a link's target) with bytes. ERROR_SUCCESS or the error.
DWORD store(const std::string& posix, const std::string& bytes) {
  std::string target = posix;
  // Renaming onto a link would replace the link itself, so the file it points to is resolved
  // first. A new file does not resolve and keeps the given path.
  if (char* real = realpath(posix.c_str(), nullptr)) {
    target = real;
    free(real);
  }
  mode_t mode = 0644;
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    // A file without its owner's write permission is read-only, as the file calls take
    // it, for the superuser too.
    if (!(st.st_mode & S_IWUSR) || access(target.c_str(), W_OK) != 0) return ERROR_ACCESS_DENIED;
    mode = st.st_mode & 07777;
  }
  // The temporary file sits in the target's folder because rename works only within one file
  // system. The process id keeps two processes from sharing a name.
  const std::string temp = target + ".tmp-" + std::to_string(getpid());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return platform::win32ErrorOfErrno(errno, temp);
  bool ok = true;
  // write may take only part of the bytes, so the loop goes on from what was written. An
  // interrupted call is repeated without moving forward.
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  int error = ok ? 0 : errno;
  // open narrows the mode by the umask, so it is set again here. The data is flushed before the
  // rename, so that a crash cannot leave the final name on unwritten contents.
  if (ok && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) ok = false, error = errno;
  if (close(fd) != 0 && ok) ok = false, error = errno;
  // The rename swaps the file in one step: other readers find either the old contents or the new,
  // and a failure before it leaves the old file untouched.
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    unlink(temp.c_str());
    return error == ENOSPC ? DWORD(ERROR_DISK_FULL) : platform::win32ErrorOfErrno(error, target);
  }
  return ERROR_SUCCESS;
}

// Copies text into buffer (size characters with the terminator). A cut text sets
// ERROR_MORE_DATA.
DWORD copyOut(const std::u16string& text, LPWSTR buffer, DWORD size) {
  // Needs size of at least 1, which the caller checks. "hello" with size 4 is cut to "hel" and a
  // terminator, and answers 3.
  DWORD n = DWORD(text.size());
  if (n >= size) {
    n = size - 1;
    SetLastError(ERROR_MORE_DATA);
  }
  text.copy(buffer, n);
  buffer[n] = 0;
  return n;
}

// Copies names, each terminated, and a final terminator; a list too long is cut to
// size - 2 characters and still ends with two terminators.
DWORD copyList(const std::vector<std::u16string>& names, LPWSTR buffer, DWORD size) {
  std::u16string list;
  for (const std::u16string& n : names) list += n + u'\0';
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  // The final terminator needs room too but is not counted. Names "a" and "b" make 4 characters:
  // size 5 holds them and answers 4, while size 4 keeps "a" with its terminator, ends the list and
  // answers 2.
  if (list.size() < size) {
    list.copy(buffer, list.size());
    buffer[list.size()] = 0;
    // With no names there is no name terminator before the final one, so a second zero is written
    // to keep the double ending.
    if (list.empty()) buffer[1] = 0;
    return DWORD(list.size());
  }
  list.copy(buffer, size - 2);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  SetLastError(ERROR_MORE_DATA);
  return size - 2;
}

// Takes off one matching pair of quotes. It runs after trimming, so blanks inside the quotes are
// kept.
std::u16string unquoted(const std::u16string& value) {
  if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

// The line index of the section's header, or -1.
long findSection(const Profile& p, LPCWSTR section) {
  std::u16string name;
  for (size_t i = 0; i < p.lines.size(); ++i)
    if (sectionOf(p.lines[i], &name) && sameName(name, section)) return long(i);
  return -1;
}

// The index after the section's last line (the next header or the end).
size_t sectionEnd(const Profile& p, long header) {
  std::u16string name;
  size_t i = size_t(header) + 1;
  while (i < p.lines.size() && !sectionOf(p.lines[i], &name)) ++i;
  return i;
}

}  // namespace

// A null section lists the section names, a null key lists the section's keys, and otherwise the
// first matching key's value is copied. An entry with an empty value answers an empty text, not
// the default.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file) {
  if (!buffer || size == 0) return 0;
  Profile profile;
  std::string posix;
  const DWORD mapped = file ? platform::posixPathOf(file, posix) : DWORD(ERROR_INVALID_PARAMETER);
  const DWORD loaded = mapped == ERROR_SUCCESS ? load(posix, &profile) : mapped;
  if (!section) {
    std::vector<std::u16string> names;
    std::u16string name;
    for (const std::u16string& line : profile.lines)
      if (sectionOf(line, &name)) names.push_back(name);
    return copyList(names, buffer, size);
  }
  const long header = findSection(profile, section);
  if (!key) {
    std::vector<std::u16string> names;
    if (header >= 0) {
      std::u16string k;
      for (size_t i = size_t(header) + 1, end = sectionEnd(profile, header); i < end; ++i)
        if (entryOf(profile.lines[i], &k, nullptr)) names.push_back(k);
    }
    return copyList(names, buffer, size);
  }
  if (header >= 0) {
    std::u16string k, v;
    for (size_t i = size_t(header) + 1, end = sectionEnd(profile, header); i < end; ++i)
      if (entryOf(profile.lines[i], &k, &v) && sameName(k, key)) return copyOut(unquoted(v), buffer, size);
  }
  std::u16string fallback = defaultValue ? defaultValue : u"";
  while (!fallback.empty() && fallback.back() == u' ') fallback.pop_back();
  // Set before the copy, so that a default cut to fit reports ERROR_MORE_DATA instead of the load
  // error.
  if (loaded != ERROR_SUCCESS) SetLastError(loaded);
  return copyOut(fallback, buffer, size);
}

// A null key deletes the section and a null value deletes the key. Deleting what is not there
// succeeds without touching the file.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  if (!section && !key && !value) return TRUE;  // nothing is cached to flush
  if (!section || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string posix;
  DWORD error = platform::posixPathOf(file, posix);
  Profile profile;
  if (error == ERROR_SUCCESS) error = load(posix, &profile);
  if (error == ERROR_FILE_NOT_FOUND) error = ERROR_SUCCESS;  // a new file
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  long header = findSection(profile, section);
  if (!key) {
    if (header < 0) return TRUE;
    // Everything up to the next header goes, comments and blank lines included.
    profile.lines.erase(profile.lines.begin() + header, profile.lines.begin() + long(sectionEnd(profile, header)));
  } else {
    const std::u16string line = std::u16string(key) + u"=" + (value ? value : u"");
    long found = -1;
    size_t insertAt = 0;
    if (header < 0) {
      if (!value) return TRUE;
      profile.lines.push_back(u"[" + std::u16string(section) + u"]");
      header = long(profile.lines.size()) - 1;
      insertAt = profile.lines.size();
    } else {
      // A new key goes after the section's last entry, ahead of trailing blank lines. With "[a]",
      // "x=1", "", "[b]" the position moves from 1 to 2, so the key lands directly below "x=1".
      insertAt = size_t(header) + 1;
      std::u16string k;
      for (size_t i = size_t(header) + 1, end = sectionEnd(profile, header); i < end; ++i)
        if (entryOf(profile.lines[i], &k, nullptr)) {
          if (found < 0 && sameName(k, key)) found = long(i);
          insertAt = i + 1;
        }
    }
    if (found >= 0 && value)
      profile.lines[size_t(found)] = line;
    else if (found >= 0)
      profile.lines.erase(profile.lines.begin() + found);
    else if (value)
      profile.lines.insert(profile.lines.begin() + long(insertAt), line);
    else
      return TRUE;
  }
  error = store(posix, encode(profile));
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
