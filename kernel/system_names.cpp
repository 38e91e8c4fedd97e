// The operating system's name and the texts of version resources.
#include <string>

#include "kernel/error_codes.h"
#include "kernel/printf.h"
#include "kernel/system.h"
#include "platform/hresult.h"
#include "platform/memory.h"
#include "platform/system_info.h"
#include "platform/version.h"

namespace {

// Turns what the system reports about itself, or what a file's version resource holds, into text
// cut to the caller's buffer. QvGetOS maps the version record to a fixed name through nameOf and
// takes a null name as an unknown system. QvVersion_GetString loads the resource into a temporary
// block, reads its first translation and uses that to build the path of the wanted text. Both hand
// a found text to copyCut, so a null buffer or a short one is dealt with there and does not turn
// success into failure.
const UINT kValuePathChars = 128;

// Copies text into buffer (cch characters with the terminator), cut to fit.
void copyCut(const std::u16string& text, WCHAR* buffer, INT32 cch) {
  if (!buffer || cch < 1) return;
  // The check above makes the cast of cch safe. "Windows 95" has 10 characters: cch 11 keeps it
  // whole, while cch 10 gives n = 9, leaving the last place for the terminator.
  const size_t n = text.size() < size_t(cch) ? text.size() : size_t(cch) - 1;
  text.copy(buffer, n);
  buffer[n] = 0;
}

const char16_t* nameOf(const OSVERSIONINFOW& v) {
  const DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
  if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    if (major < 4) return u"Windows 95";
    if (minor >= 90) return u"Windows Me";
    // The test for 90 must come first, since this one takes every other non-zero minor version.
    if (minor != 0) return v.szCSDVersion[0] && v.szCSDVersion[1] == u'A' ? u"Windows 98 SE" : u"Windows 98";
    return major == 4 ? u"Windows 95" : nullptr;
  }
  if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    if (major == 4) return u"Windows NT";
    if (major == 5) return minor > 0 ? u"Windows XP" : u"Windows 2000";
    if (major == 6 && minor == 0) return u"Windows Vista";
    if (major == 6 && minor == 1) return u"Windows 7";
    if (major == 6 && minor == 2) return u"Windows 8";
  }
  return nullptr;
}

}  // namespace

QV_API BOOL QvGetOS(WCHAR* buffer, INT32 cch) {
  OSVERSIONINFOW v = {};
  v.dwOSVersionInfoSize = sizeof v;
  GetVersionExW(&v);
  const char16_t* name = nameOf(v);
  if (!name) {
    if (buffer && cch > 0)
      QvCchPrintF(buffer, UINT(cch), nullptr, u"Unknown %d-%d.%d", int(v.dwPlatformId), int(v.dwMajorVersion),
                  int(v.dwMinorVersion));
    return FALSE;
  }
  std::u16string text = name;
  if (v.dwMajorVersion >= 5) {
    // The native call describes the machine even to a 32-bit process on 64-bit Windows.
    SYSTEM_INFO info;
    GetNativeSystemInfo(&info);
    if (info.u.s.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL) text += u" (32-bit)";
    if (info.u.s.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64) text += u" (64-bit)";
  }
  copyCut(text, buffer, cch);
  return TRUE;
}

QV_API HRESULT QvVersion_GetString(const WCHAR* path, const WCHAR* valueName, WCHAR* buffer, INT32 cch) {
  const DWORD size = path && valueName ? GetFileVersionInfoSizeW(path, nullptr) : 0;
  if (!size) return QV_E_NOTFOUND;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  void* data = block ? GlobalLock(block) : nullptr;
  HRESULT hr = QV_E_NOTFOUND;
  void* value = nullptr;
  UINT length = 0;
  if (data && GetFileVersionInfoW(path, 0, size, data) &&
      VerQueryValueW(data, u"\\VarFileInfo\\Translation", &value, &length) && length >= 2 * sizeof(WORD)) {
    // The words are language and code page: 0x0409 and 0x04B0 give
    // "\StringFileInfo\040904B0\CompanyName".
    const WORD* translation = static_cast<const WORD*>(value);
    WCHAR sub[kValuePathChars];
    if (SUCCEEDED(QvCchPrintF(sub, kValuePathChars, nullptr, u"\\StringFileInfo\\%04hX%04hX\\%s", translation[0],
                              translation[1], valueName)) &&
        VerQueryValueW(data, sub, &value, &length)) {
      // This points into the locked block, so the text is copied out before the unlock and free
      // below.
      const WCHAR* text = static_cast<const WCHAR*>(value);
      std::u16string found;
      for (UINT i = 0; i < length && text[i]; ++i) found += text[i];
      copyCut(found, buffer, cch);
      hr = S_OK;
    }
  }
  if (data) GlobalUnlock(block);
  if (block) GlobalFree(block);
  return hr;
}
