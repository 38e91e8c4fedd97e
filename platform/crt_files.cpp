/*
 * Opens C FILE streams on file handles, from wide paths and Windows share flags. openStream turns
 * the mode and share flag into arguments for CreateFileW and passes the handle, wrapped in a
 * Stream, to fopencookie; from then on the C library reaches the file through the four callbacks.
 * Text streams are translated there: a carriage return and line feed read as one line feed, and a
 * line feed is written as the pair. The FILE owns the Stream, and closing it closes the handle.
 */
#include "platform/crt_files.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

// The runtime's secure open: its share rule depends on the access.
const int kSecure = 0x80;

struct Stream {
  HANDLE file;
  bool text;
  // Makes writeStream move to the end of the file before each write, wherever the last seek went.
  bool append;
};

ssize_t readStream(void* cookie, char* buffer, size_t size) {
  Stream* s = static_cast<Stream*>(cookie);
  const DWORD want = size > 0x40000000 ? 0x40000000 : (DWORD)size;
  DWORD got = 0;
  if (!ReadFile(s->file, buffer, want, &got, nullptr)) return -1;
  if (!s->text) return got;
  size_t out = 0;
  // Translates in place, which works because out never passes i. A carriage return with no line
  // feed after it is kept. Any bytes read leave at least one in the result, so 0 still means the
  // end of the file.
  for (DWORD i = 0; i < got; ++i) {
    if (buffer[i] == '\r') {
      if (i + 1 < got) {
        if (buffer[i + 1] == '\n') continue;  // the pair reads as its "\n"
      } else {
        // The last byte read may begin a pair: the next one decides.
        char next = 0;
        DWORD n = 0;
        if (ReadFile(s->file, &next, 1, &n, nullptr) && n == 1) {
          if (next == '\n') {
            buffer[out++] = '\n';
            continue;
          }
          // The byte read ahead belongs to the next read, so the file steps back over it and the
          // carriage return is kept below.
          LARGE_INTEGER back;
          back.QuadPart = -1;
          SetFilePointerEx(s->file, back, nullptr, FILE_CURRENT);
        }
      }
    }
    buffer[out++] = buffer[i];
  }
  return (ssize_t)out;
}

ssize_t writeStream(void* cookie, const char* buffer, size_t size) {
  Stream* s = static_cast<Stream*>(cookie);
  if (s->append) {
    LARGE_INTEGER none;
    none.QuadPart = 0;
    if (!SetFilePointerEx(s->file, none, nullptr, FILE_END)) return -1;
  }
  std::string translated;
  const char* bytes = buffer;
  size_t length = size;
  // Binary data, and text without a line feed, is written straight from the caller's buffer with
  // no copy.
  if (s->text && std::memchr(buffer, '\n', size)) {
    translated.reserve(size + size / 8 + 1);
    for (size_t i = 0; i < size; ++i) {
      if (buffer[i] == '\n') translated.push_back('\r');
      translated.push_back(buffer[i]);
    }
    bytes = translated.data();
    length = translated.size();
  }
  while (length) {
    const DWORD chunk = length > 0x40000000 ? 0x40000000 : (DWORD)length;
    DWORD written = 0;
    if (!WriteFile(s->file, bytes, chunk, &written, nullptr) || written != chunk) return -1;
    bytes += chunk;
    length -= chunk;
  }
  // Counts the caller's bytes, not the translated ones: "a" and a line feed put 3 bytes in the
  // file but answer 2, which is what the C library compares with its request.
  return (ssize_t)size;
}

int seekStream(void* cookie, off64_t* offset, int whence) {
  Stream* s = static_cast<Stream*>(cookie);
  const DWORD method = whence == SEEK_SET ? FILE_BEGIN : whence == SEEK_CUR ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER distance, position;
  distance.QuadPart = *offset;
  // The new position from the start of the file goes back through *offset whatever whence was, as
  // fopencookie requires.
  if (!SetFilePointerEx(s->file, distance, &position, method)) return -1;
  *offset = position.QuadPart;
  return 0;
}

// Frees the Stream even when closing the handle fails, so it must not be used again. openStream
// also calls this when no FILE could be made.
int closeStream(void* cookie) {
  Stream* s = static_cast<Stream*>(cookie);
  const BOOL closed = CloseHandle(s->file);
  delete s;
  return closed ? 0 : -1;
}

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    // Everything else, a sharing violation included, is reported as a refusal of access.
    default:
      return EACCES;
  }
}

// Opens the stream; 0 or the errno value.
int openStream(FILE** stream, const WCHAR* path, const WCHAR* mode, int shareFlag) {
  *stream = nullptr;
  if (!path || !mode) return EINVAL;
  const WCHAR kind = mode[0];
  if (kind != u'r' && kind != u'w' && kind != u'a') return EINVAL;
  bool update = false, binary = false;
  // The letters after the first may come in any order. Text is the default, so "t" changes nothing
  // and "tb" is binary.
  for (const WCHAR* m = mode + 1; *m; ++m) {
    if (*m == u'+')
      update = true;
    else if (*m == u'b')
      binary = true;
    else if (*m != u't')
      return EINVAL;
  }
  DWORD access = kind == u'r' ? GENERIC_READ : GENERIC_WRITE;
  if (update) access = GENERIC_READ | GENERIC_WRITE;
  // "r" needs an existing file, "w" empties or creates one, and "a" keeps what is there or creates
  // it.
  const DWORD disposition = kind == u'r' ? OPEN_EXISTING : kind == u'w' ? CREATE_ALWAYS : OPEN_ALWAYS;
  DWORD share;
  switch (shareFlag) {
    case kSecure:
      // A plain reader lets others read too; any mode that can write, "r+" included, shares
      // nothing.
      share = access == GENERIC_READ ? FILE_SHARE_READ : 0;
      break;
    case _SH_DENYRW:
      share = 0;
      break;
    case _SH_DENYWR:
      share = FILE_SHARE_READ;
      break;
    case _SH_DENYRD:
      share = FILE_SHARE_WRITE;
      break;
    case _SH_DENYNO:
      share = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    default:
      return EINVAL;
  }
  HANDLE file = CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errnoOf(GetLastError());
  if (kind == u'a') {
    LARGE_INTEGER none;
    none.QuadPart = 0;
    SetFilePointerEx(file, none, nullptr, FILE_END);
  }
  Stream* s = new Stream{file, !binary, kind == u'a'};
  if (!s) {
    CloseHandle(file);
    return ENOMEM;
  }
  const cookie_io_functions_t functions = {readStream, writeStream, seekStream, closeStream};
  // The C library gets the mode without "b" or "t", since the callbacks do the translation
  // themselves.
  const char* cmode = kind == u'r'   ? (update ? "r+" : "r")
                      : kind == u'w' ? (update ? "w+" : "w")
                                     : (update ? "a+" : "a");
  FILE* f = fopencookie(s, cmode, functions);
  if (!f) {
    closeStream(s);
    return ENOMEM;
  }
  *stream = f;
  return 0;
}

}  // namespace

// Answers the error as its result, with *stream null on failure; _wfsopen answers null and puts
// the same value in errno.
int _wfopen_s(FILE** stream, const WCHAR* path, const WCHAR* mode) {
  if (!stream) return EINVAL;
  return openStream(stream, path, mode, kSecure);
}

FILE* _wfsopen(const WCHAR* path, const WCHAR* mode, int shareFlag) {
  FILE* f = nullptr;
  if (int error = openStream(&f, path, mode, shareFlag)) errno = error;
  return f;
}

int fputws(const WCHAR* text, FILE* stream) {
  if (!text || !stream) return EOF;
  // The text goes out as UTF-8 whatever the stream's mode; on a text stream opened here,
  // writeStream still expands its line feeds afterwards.
  const std::string bytes = platform::utf8FromWide(text);
  if (bytes.empty()) return 0;
  return fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() ? 0 : EOF;
}
