/*
 * Writes tagged lines to a text file and moves the file aside when it reaches its limit. Init
 * stores the path, flags and limit and opens the file; Write then filters by level, rotates if
 * needed, and puts the line out piece by piece before flushing. Both hold the log's critical
 * section throughout, because a line takes several stream calls and rotation swaps the stream
 * between them. Before Init succeeds, and after Shutdown, Write refuses.
 */
#include "kernel/log.h"

#include <cstdarg>

#include "kernel/error_codes.h"
#include "kernel/paths.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "platform/crt_files.h"
#include "platform/file_names.h"
#include "platform/system_time.h"

namespace {

const WCHAR kPreviousSuffix[] = u".previous";
const size_t kPathCapacity = 260;
// The message of a line, its terminator included.
const UINT kMessageCapacity = 1024;

// Holds a log's critical section for a scope.
class LogLock {
 public:
  // The destructor leaves the section, so the early returns in Init and Write need no cleanup.
  // Copying is deleted because a copy would leave the section twice.
  explicit LogLock(CRITICAL_SECTION* lock) : lock_(lock) { EnterCriticalSection(lock_); }
  ~LogLock() { LeaveCriticalSection(lock_); }
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;

 private:
  CRITICAL_SECTION* lock_;
};

const WCHAR* tagOf(DWORD level) {
  switch (level) {
    case CLog::LOG_ERROR:
      return u"ERR ";
    case CLog::LOG_WARNING:
      return u"WARN";
    case CLog::LOG_INFO:
      return u"INFO";
    case CLog::LOG_DEBUG:
      return u"DBG ";
    default:
      return u"????";
  }
}

}  // namespace

CLog::CLog()
    : m_open(0), m_file(nullptr), m_flags((LOGFLAGS)0), m_maximumSize(-1), m_path{}, m_previousPath{}, m_shareMode(0) {
  InitializeCriticalSection(&m_lock);
}

// The section goes last; no other thread may still be inside a call on this log by then.
CLog::~CLog() {
  m_open = 0;
  CloseFile();
  DeleteCriticalSection(&m_lock);
}

HRESULT CLog::Init(const WCHAR* path, LOGFLAGS flags, int maximumSize, int shareMode) {
  LogLock hold(&m_lock);
  // This test stands before anything is closed, so a refused call leaves an already open log
  // running.
  if (!path || flags == 0) return E_INVALIDARG;
  // An open log lets its earlier file go first.
  m_open = 0;
  CloseFile();
  QvStrCopyNW(m_path, path, kPathCapacity);
  // The previous path exists only where ".previous" fits whole behind the path: a cut
  // one could name the log itself, which the rotation would then delete.
  m_previousPath[0] = 0;
  // The suffix has 9 characters, so a path of 250 still gets a previous path (259 < 260) and one
  // of 251 does not.
  if (QvStrLenW(m_path) + QvStrLenW(kPreviousSuffix) < (int)kPathCapacity) {
    QvStrCopyNW(m_previousPath, m_path, kPathCapacity);
    QvStrCatW(m_previousPath, kPreviousSuffix, kPathCapacity);
  }
  m_flags = flags;
  m_maximumSize = maximumSize;
  m_shareMode = (DWORD)shareMode;
  HRESULT hr = OpenFile();
  if (SUCCEEDED(hr)) m_open = 1;
  return hr;
}

HRESULT CLog::OpenFile() {
  if (m_shareMode == 0) {
    if (_wfopen_s(&m_file, m_path, u"a+t") != 0) m_file = nullptr;
  } else {
    m_file = _wfsopen(m_path, u"a+t", (int)m_shareMode);
  }
  return m_file ? S_OK : QV_E_OPENFAILED;
}

void CLog::CloseFile() {
  if (m_file) fclose(m_file);
  m_file = nullptr;
}

HRESULT CLog::Write(LOGFLAGS level, const WCHAR* sourceFile, int line, const WCHAR* format, ...) {
  LogLock hold(&m_lock);
  if (!m_open || !m_file) return QV_E_NOTINITIALIZED;
  // The mask keeps option bits from counting as levels: with flags 0x10003, a LOG_INFO line (0x4)
  // gives 0 and is dropped with S_OK.
  if (!(level & m_flags & LOG_LEVELS)) return S_OK;

  // The stream is closed first because Windows will not rename a file the runtime holds open, and
  // the old previous file is deleted because a move with flags 0 fails on an existing target. If
  // the move fails, reopening in append mode simply continues the same file.
  if (m_maximumSize > 0 && m_previousPath[0] && ftell(m_file) >= m_maximumSize) {
    CloseFile();
    DeleteFileW(m_previousPath);
    MoveFileExW(m_path, m_previousPath, 0);
    HRESULT hr = OpenFile();
    if (FAILED(hr)) {
      m_open = 0;
      return hr;
    }
  }

  fputws(tagOf(level), m_file);
  if (m_flags & LOG_TIME) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    WCHAR stamp[64];
    QvCchPrintF(stamp, 64, nullptr, u" %02d-%02d-%02d %02d:%02d:%02d ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
    fputws(stamp, m_file);
  }
  if (m_flags & LOG_SOURCE) {
    // The name is an argument, never part of a format.
    const WCHAR* name = sourceFile ? QvGetFileNamePtrW(sourceFile) : u"";
    WCHAR where[kPathCapacity + 32];
    QvCchPrintF(where, (UINT)(sizeof(where) / sizeof(WCHAR)), nullptr, u"%15s(%4d): ", name, line);
    fputws(where, m_file);
  }
  WCHAR message[kMessageCapacity];
  // A null format leaves this empty text, so the line still gets its prefix and newline.
  message[0] = 0;
  if (format) {
    va_list args;
    va_start(args, format);
    QvNVPrintF(message, kMessageCapacity, nullptr, format, args);
    va_end(args);
  }
  fputws(message, m_file);
  fputws(u"\n", m_file);
  // Flushing each line means it survives a crash of the process right afterwards.
  fflush(m_file);
  return S_OK;
}

void CLog::Shutdown() {
  m_open = 0;
  CloseFile();
}

// This is the log's own buffer: empty before the first Init, and overwritten by the next one that
// is accepted.
const WCHAR* CLog::GetLogFileName() { return m_path; }
