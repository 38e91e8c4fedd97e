// UI colours and values in INI files.
#include "kernel/paths.h"
#include "kernel/printf.h"
#include "kernel/ui_internal.h"
#include "kernel/value_text.h"
#include "platform/profile.h"
#include "platform/system_colors.h"

namespace {

// Stores colours and numbers as INI text: each writer formats into a local buffer and writes
// nothing when formatting fails. Loading and saving the UI colours walk the same key table and
// share a default section, so a saved file can be read back.
constexpr DWORD kColourTextChars = 129;  // 128 characters and the terminator
constexpr UINT kNumberChars = 512;       // the widest double with its separators

const WCHAR* sectionOr(const WCHAR* section) { return section ? section : u"colors"; }

}  // namespace

COLORREF QvGetPrivateProfileColorref(const WCHAR* section, const WCHAR* key, COLORREF def, const WCHAR* file) {
  WCHAR text[kColourTextChars];
  // An empty value also has length 0 and gives the default, as does text that is no colour in the
  // next step.
  if (GetPrivateProfileStringW(section, key, u"", text, kColourTextChars, file) == 0) return def;  // no key
  return QvTextToColorrefTokenEx(text, def, nullptr);
}

BOOL QvWritePrivateProfileColorref(const WCHAR* section, const WCHAR* key, COLORREF value, const WCHAR* file,
                                   INT32 style) {
  WCHAR text[32];
  if (FAILED(QvColorrefToTextEx(text, 32, nullptr, value, UINT(style)))) return FALSE;
  return WritePrivateProfileStringW(section, key, text, file);
}

BOOL QvWritePrivateProfileInt(const WCHAR* section, const WCHAR* key, INT32 value, const WCHAR* file, INT32 localized) {
  WCHAR text[64];
  if (FAILED(QvCchPrintF(text, 64, nullptr, localized ? u"$d" : u"%d", value))) return FALSE;
  return WritePrivateProfileStringW(section, key, text, file);
}

BOOL QvWritePrivateProfileDWord(const WCHAR* section, const WCHAR* key, DWORD value, const WCHAR* file) {
  // Style 2 is the hexadecimal form, so 255 is written as 0x000000ff.
  return QvWritePrivateProfileColorref(section, key, value, file, 2);
}

BOOL QvWritePrivateProfileDouble(const WCHAR* section, const WCHAR* key, DOUBLE value, const WCHAR* file,
                                 INT32 localized, const WCHAR* format) {
  WCHAR text[kNumberChars];
  // A caller's format takes precedence over the localized flag, and has to suit a single double.
  if (!format) format = localized ? u"$.6f" : u"%.6f";
  if (FAILED(QvCchPrintF(text, kNumberChars, nullptr, format, value))) return FALSE;
  return WritePrivateProfileStringW(section, key, text, file);
}

HRESULT QvLoadUIColors(const WCHAR* iniPath, const WCHAR* section) {
  if (!QvDoesFileExist(iniPath, FALSE)) return QV_E_OPENFAILED;
  for (const qvui::IniKey& key : qvui::kIniKeys) {
    // The fallback is the system's own colour, not the present UI colour, so a key absent from the
    // file still sets its colour and replaces an earlier choice.
    const COLORREF current = GetSysColor(key.index);
    QvSetUIColor(key.index, QvGetPrivateProfileColorref(sectionOr(section), key.name, current, iniPath));
  }
  return S_OK;
}

HRESULT QvSaveUIColors(const WCHAR* iniPath, const WCHAR* section, INT32 style) {
  // A file that does not exist yet passes this test and is left to the writes below.
  if (QvDoesFileExist(iniPath, FALSE) && !QvIsFileWritable(iniPath)) return QV_E_WRITEFAILED;
  // One failed key does not stop the rest; the result only records that some write failed.
  HRESULT result = S_OK;
  for (const qvui::IniKey& key : qvui::kIniKeys)
    if (!QvWritePrivateProfileColorref(sectionOr(section), key.name, QvGetUIColor(key.index), iniPath, style))
      result = E_FAIL;
  return result;
}
