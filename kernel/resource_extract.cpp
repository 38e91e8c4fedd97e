/*
 * Writes one resource's bytes to a file. The resource is found, locked and measured before the
 * file is opened, so a missing or empty one leaves the file untouched.
 */
#include "kernel/resource_extract.h"

#include "kernel/error_codes.h"
#include "kernel/lang_resources.h"
#include "platform/file_io.h"
#include "platform/handle.h"

QV_API HRESULT QvExtractResourceToFile(HQVLANG lang, LPCWSTR name, LPCWSTR type, LPCWSTR path) {
  HRSRC r = QvFindResource(lang, name, type);
  if (!r) return QV_E_NOTFOUND;
  const void* data = LockResource(QvLoadResource(lang, r));
  const DWORD size = QvSizeofResource(lang, r);
  if (!data || !size) return E_UNEXPECTED;
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return QV_E_OPENFAILED;
  DWORD written = 0;
  const bool whole = WriteFile(file, data, size, &written, nullptr) && written == size;
  // OPEN_ALWAYS keeps old contents: 40 bytes written over a 100-byte file would leave 60 stale
  // ones without this cut.
  SetEndOfFile(file);
  CloseHandle(file);
  return whole ? S_OK : QV_E_WRITEFAILED;
}
