// Registry helpers beside the metrics: deleting key trees, counting sub-keys, whether
// the user may change machine-wide settings; COM self-registration of a module; GUIDs as
// text; the machine-wide "Locale" value and Explorer's "HideFileExt" setting.
#pragma once

#include "kernel/error_codes.h"
#include "platform/com.h"
#include "platform/export.h"
#include "platform/nls.h"
#include "platform/registry.h"
#include "platform/types.h"

// Deletes root\subKey with all its sub-keys. TRUE when it is gone, also when it never
// was; FALSE when it (or a key below it) cannot be deleted, and for a null sub-key or an
// empty one under a predefined root, which would name the whole root.
QV_API BOOL QvRegDeleteKey(HKEY root, const WCHAR* subKey);
// The number of sub-keys of key\subKey; *longestName (optional) receives the longest
// sub-key name's length plus 1. 0 and 1 when the key cannot be opened.
QV_API DWORD QvRegGetSubKeyCount(HKEY key, const WCHAR* subKey, DWORD* longestName);
// TRUE when the user may write machine-wide settings: the key
// "SOFTWARE\Microsoft\<Windows or Windows NT>\CurrentVersion\~QvTestLoginPrivilege" can be
// created under HKEY_LOCAL_MACHINE (it is deleted again at once).
QV_API BOOL QvIsPowerUser();

// Registers (or with reg FALSE unregisters) a module as the in-process server of a class:
// "Software\Classes\CLSID\{clsid}" with the description (null: empty) as its default
// value and the sub-key "InProcServer32" with the module's long file name and
// "ThreadingModel" = "Both". Registering tries HKEY_LOCAL_MACHINE, then
// HKEY_CURRENT_USER, and answers S_OK or the HRESULT of the Win32 error of the last try
// (a failed try leaves no class key behind); unregistering deletes the class key under
// both roots and answers S_FALSE.
QV_API HRESULT QvRegisterServer(HMODULE module, REFCLSID clsid, const WCHAR* description, BOOL reg);
// S_OK when the file's version information has an "OLESelfRegister" text for its first
// translation; E_FAIL without version information; E_NOTIMPL otherwise.
QV_API HRESULT QvSelfRegister_IsSupported(const WCHAR* file);
// Runs the file's "DllRegisterServer" (or "DllUnregisterServer") and answers its result:
// the file (made a full path first, so that the module checked is the module loaded)
// must answer S_OK to QvSelfRegister_IsSupported, else that is the answer; E_FAIL when it
// does not load or the export fails with an exception, E_NOTIMPL without the export. The
// process error mode keeps SEM_FAILCRITICALERRORS and SEM_NOOPENFILEERRORBOX from then on.
// The module's code runs: pass only files that are trusted.
QV_API HRESULT QvSelfRegister_Register(const WCHAR* file, BOOL unregister);

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower-case hexadecimal, without braces (37
// characters with the terminator). S_OK; E_INVALIDARG for a null text;
// QV_E_BUFFERTOOSMALL, with the text cut and terminated, when capacity is too small.
QV_API HRESULT QvGuidToString(REFGUID guid, WCHAR* text, UINT capacity);
// Reads that form (each field up to its digits, white space before a field skipped);
// E_FAIL unless every field is read, *guid unchanged then; E_INVALIDARG for a null
// argument. The fourth field gives the first two of the last eight bytes, high byte first.
QV_API HRESULT QvGuidFromString(const WCHAR* text, GUID* guid);

// Stores "Locale" (REG_DWORD) in "Software\Quonmark\Shared Information" under
// HKEY_LOCAL_MACHINE; S_OK, or E_FAIL (without administrator rights, for one).
QV_API HRESULT QvSetLocale(LCID locale);
// 0: the stored value is not read back.
QV_API LCID QvGetLocale();
// FALSE only when "HideFileExt" in HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced" is a REG_DWORD 0.
QV_API BOOL QvIsExplorerFileExtHidden();
