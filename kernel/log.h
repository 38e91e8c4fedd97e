// Log files: CLog appends tagged lines to an application's log file and starts the file
// again when it has grown to its limit.
//
// A line is the level's four-character tag ("ERR ", "WARN", "INFO", "DBG "; "????" for a
// level that is none of these single bits), then by choice the local date and time
// (" 2024-03-05 14:07:09 ") and the source file's name and line ("     abcdefghij(   7): "),
// then the message formatted by the library's printf (kernel/printf.h) and cut to 1023
// characters, and "\n". Only the message's format is read as a format. The file is a
// text stream: the line reaches it in UTF-8 with "\r\n" at its end.
//
// When the file has reached the maximum size, the next line first moves it to the path
// with ".previous" appended (replacing an older one) and starts a new file. A path too
// long for ".previous" to follow it within 260 characters has no previous file: its log
// grows past the limit instead of losing lines. One critical section per log keeps lines
// of different threads whole and apart.
#pragma once

#include <cstdio>

#include "platform/export.h"
#include "platform/sync.h"
#include "platform/types.h"

class QV_CLASS CLog {
 public:
  // Levels in the low 16 bits; options above.
  enum LOGFLAGS : DWORD {
    LOG_ERROR = 0x1,
    LOG_WARNING = 0x2,
    LOG_INFO = 0x4,
    LOG_DEBUG = 0x8,
    LOG_LEVELS = 0xFFFF,
    LOG_TIME = 0x10000,    // the local date and time
    LOG_SOURCE = 0x20000,  // the source file's name and the line
  };

  CLog();
  virtual ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // Opens the log at path (cut to 259 characters) for appending, with the enabled levels
  // and options, the size (bytes) at which the file starts again (0 or below: never)
  // and the share mode of _wfsopen (platform/crt_files.h; 0: the secure open). A log
  // that is open closes its file first. E_INVALIDARG for a null path or flags 0,
  // QV_E_OPENFAILED when the file cannot be opened, else S_OK.
  HRESULT Init(const WCHAR* path, LOGFLAGS flags, int maximumSize, int shareMode);
  // Appends one line when the level shares a bit with the enabled levels (else nothing,
  // S_OK). QV_E_NOTINITIALIZED when the log is not open; when the file cannot be opened
  // again after it was moved aside, that failure, and the log is closed.
  HRESULT Write(LOGFLAGS level, const WCHAR* sourceFile, int line, const WCHAR* format, ...);
  // Closes the log; a later Init may open it again. Not for a log that threads still
  // write.
  void Shutdown();
  const WCHAR* GetLogFileName();

 private:
  HRESULT OpenFile();
  void CloseFile();

  DWORD m_open;
  FILE* m_file;
  LOGFLAGS m_flags;
  int m_maximumSize;
  WCHAR m_path[260];
  WCHAR m_previousPath[260];
  CRITICAL_SECTION m_lock;
  DWORD m_shareMode;
};
