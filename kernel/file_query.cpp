// Questions about files: existence, writability, dates, sizes, executables; and the
// thin pass-throughs of the same interface.
#include <cstring>

#include "kernel/error_codes.h"
#include "kernel/paths.h"
#include "platform/file_attributes.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/string_compare.h"
#include "platform/system_time.h"

namespace {

// Answers questions about files by path or by open handle, and forwards a few calls to the system.
// The path functions open a handle where they need one and close it before they answer, while
// handles passed in stay open and belong to the caller. The executable test works on a handle,
// reading the header in bounded blocks, and the path version wraps it. Failure is reported in
// different ways: as FALSE, as 0 or as an HRESULT.
const HRESULT kNotExecutable = (HRESULT)0x8004E00BL;
const DWORD kExecutableProbe = 4096;  // bytes read at each place of an executable's header
const DWORD kPeHeaderOffsetField = 60;
const DWORD kPeHeaderBytes = 24;  // the signature and the file header

// Sharing both reading and writing lets this open succeed beside a program that is still writing
// the file.
HANDLE openForReading(const WCHAR* path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The last write time of a file as DOS time and date, in local time or UTC.
DWORD dosDateTime(const WCHAR* path, bool local) {
  if (!path) return 0;
  HANDLE file = openForReading(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  FILETIME written;
  const BOOL ok = GetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  if (!ok) return 0;
  FILETIME shown = written;
  if (local && !FileTimeToLocalFileTime(&written, &shown)) return 0;
  WORD date, time;
  if (!FileTimeToDosDateTime(&shown, &date, &time)) return 0;
  // The time stands in the high word and the date in the low one, so two results cannot be
  // compared as numbers to find the later. 2 January 2024, 03:04:06 gives time 0x1883 and date
  // 0x5822, hence 0x18835822. Every failure gives 0.
  return (DWORD(time) << 16) | date;
}

// Assembles little-endian values byte by byte, so p needs no alignment.
WORD readWord(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
DWORD readDword(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }

// Reads up to kExecutableProbe bytes at offset; answers the count (0 on failure).
DWORD readAt(HANDLE file, DWORD offset, BYTE* buffer) {
  // With a high part given, the low part counts as unsigned, so an offset from 0x80000000 up is
  // not taken as negative. The low half of a valid position can equal INVALID_SET_FILE_POINTER,
  // which is why the last error is consulted as well.
  LONG high = 0;
  if (SetFilePointer(file, LONG(offset), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      GetLastError() != ERROR_SUCCESS)
    return 0;
  DWORD read = 0;
  return ReadFile(file, buffer, kExecutableProbe, &read, nullptr) ? read : 0;
}

}  // namespace

BOOL QvDoesFileExist(const WCHAR* path, BOOL notHidden) {
  if (!path) return FALSE;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return FALSE;
  if (notHidden && (attributes & FILE_ATTRIBUTE_HIDDEN)) return FALSE;
  return TRUE;
}

// Tests by opening, which never creates or changes the file. Reading is not shared, so a file that
// someone holds open for reading also answers FALSE.
BOOL QvIsFileWritable(const WCHAR* path) {
  if (!path) return FALSE;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  return TRUE;
}

DWORD QvDosGetDateTime(const WCHAR* path) { return dosDateTime(path, true); }
DWORD QvDosGetDateTimeUTC(const WCHAR* path) { return dosDateTime(path, false); }

// The caller must supply room for two DWORDs. 5 March 2024, 14:30:15.250 gives 0x030507E8 (month,
// day, year) and 0x0E1E0F19 (hour, minute, second, hundredths).
HRESULT QvGetDateTime(DWORD* dateTime) {
  if (!dateTime) return E_INVALIDARG;
  SYSTEMTIME now;
  GetLocalTime(&now);
  dateTime[0] = (DWORD(now.wMonth) << 24) | (DWORD(now.wDay) << 16) | now.wYear;
  dateTime[1] =
      (DWORD(now.wHour) << 24) | (DWORD(now.wMinute) << 16) | (DWORD(now.wSecond) << 8) | DWORD(now.wMilliseconds / 10);
  return S_OK;
}

HRESULT QvGetFileSizeByName(const WCHAR* path, ULONGLONG* size) {
  if (!size) return E_INVALIDARG;
  *size = 0;
  if (!path) return E_INVALIDARG;
  // Access 0 asks only for the file's metadata, so the right to read its contents is not needed.
  HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return QV_E_OPENFAILED;
  LARGE_INTEGER bytes;
  const BOOL ok = GetFileSizeEx(file, &bytes);
  CloseHandle(file);
  if (!ok) return QV_E_OPENFAILED;
  *size = ULONGLONG(bytes.QuadPart);
  return S_OK;
}

// Moves the handle's position and leaves it at the start of the file, whatever it was before. The
// two outputs are optional and are written only when the answer is TRUE.
BOOL QvIsFileExecutable(HANDLE file, DWORD* machine, WORD* characteristics) {
  BYTE buffer[kExecutableProbe];
  DWORD read = readAt(file, 0, buffer);
  BOOL executable = FALSE;
  if (read >= 64 && buffer[0] == 'M' && buffer[1] == 'Z') {
    // The field occupies bytes 60 to 63, hence the demand for 64 bytes above. Offset 128 needs
    // bytes up to 152 and is served from the first block; 5000 takes a second read. The sum is
    // made in 64 bits because 0xFFFFFFF0 + 24 would wrap to 8 and pass the test.
    const DWORD offset = readDword(buffer + kPeHeaderOffsetField);
    const BYTE* header = nullptr;
    // The header where the first read holds it whole, else read from its offset; every
    // offset is checked against the bytes actually read.
    if (ULONGLONG(offset) + kPeHeaderBytes <= read) {
      header = buffer + offset;
    } else {
      read = readAt(file, offset, buffer);
      if (read >= kPeHeaderBytes) header = buffer;
    }
    if (header && std::memcmp(header, "PE\0\0", 4) == 0) {
      if (machine) *machine = readWord(header + 4);
      if (characteristics) *characteristics = readWord(header + 22);
      executable = TRUE;
    }
  }
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return executable;
}

HRESULT QvGetFileExecutableInfo(const WCHAR* path, DWORD* machine, WORD* characteristics) {
  if (!path) return E_INVALIDARG;
  HANDLE file = openForReading(path);
  if (file == INVALID_HANDLE_VALUE) {
    // The error must be fetched before another call replaces it. An error of 0 would convert to
    // S_OK, so E_FAIL stands in for it.
    const HRESULT failure = HRESULT_FROM_WIN32(GetLastError());
    return FAILED(failure) ? failure : E_FAIL;
  }
  const BOOL executable = QvIsFileExecutable(file, machine, characteristics);
  CloseHandle(file);
  return executable ? S_OK : kNotExecutable;
}

BOOL QvReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  return ReadFile(file, buffer, toRead, read, overlapped);
}

HRESULT QvReadIStream(IStream* stream, void* buffer, ULONG size, ULONG* read) {
  if (read) *read = 0;
  if (!stream || (!buffer && size)) return E_INVALIDARG;
  return stream->Read(buffer, size, read);
}

int QvFilenameLogicalCompare(const WCHAR* a, const WCHAR* b) { return StrCmpLogicalW(a, b); }

BOOL QvDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                       LPOVERLAPPED overlapped) {
  return DeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
}

// Zero and negative values pass through unchanged, so an HRESULT that is already a failure
// survives. A positive code keeps its low 16 bits: 5 becomes 0x80070005.
HRESULT QvHResultFromWin32(LONG error) {
  return error <= 0 ? HRESULT(error) : HRESULT((DWORD(error) & 0xFFFF) | 0x80070000u);
}

WCHAR* QvStrUpperW(WCHAR* text) { return text ? CharUpperW(text) : nullptr; }

// An empty file and a failed query both answer 0; QvGetFileSizeByName tells them apart.
ULONGLONG QvGetFileSize64(HANDLE file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(file, &size) ? ULONGLONG(size.QuadPart) : 0;
}

// Unlike qvfolder::isFolder, this also accepts directories that are reparse points, such as
// symbolic links.
BOOL QvIsDirectory(const WCHAR* path) {
  if (!path) return FALSE;
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}
