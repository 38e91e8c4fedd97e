// Resource lookup through a language handle.
#include "kernel/lang_resources.h"

#include "kernel/lang_rule.h"

namespace {

// Both conditions matter: QvLang_UpdateKernelLCID clears the flag for English while the module
// pointer stays set.
bool languageModuleInUse(HQVLANG lang) { return lang->languageInUse && lang->languageModule; }
WORD languageOf(HQVLANG lang) { return static_cast<WORD>(lang->languageId); }

}  // namespace

QV_API HRSRC QvFindResource(HQVLANG lang, LPCWSTR name, LPCWSTR type) {
  if (!lang) return nullptr;
  if (languageModuleInUse(lang)) {
    // FindResourceExW takes the type before the name, FindResourceW below the name before the
    // type.
    if (HRSRC r = FindResourceExW(lang->languageModule, type, name, languageOf(lang))) return r;
  }
  return FindResourceW(lang->baseModule, name, type);
}

// A resource handle doesn't tell which module it came from, so the modules are tried in the same
// order as in QvFindResource: language module first, then base module.
QV_API HGLOBAL QvLoadResource(HQVLANG lang, HRSRC resource) {
  if (!lang || !resource) return nullptr;
  if (languageModuleInUse(lang)) {
    if (HGLOBAL data = LoadResource(lang->languageModule, resource)) return data;
  }
  return LoadResource(lang->baseModule, resource);
}

QV_API DWORD QvSizeofResource(HQVLANG lang, HRSRC resource) {
  if (!lang || !resource) return 0;
  if (languageModuleInUse(lang)) {
    // A size of 0 is taken to mean that the resource is not in this module.
    if (DWORD size = SizeofResource(lang->languageModule, resource)) return size;
  }
  return SizeofResource(lang->baseModule, resource);
}

// The module outranks the order of types: a hit for the last type in the language module wins over
// the first type in the base module. A count of 0 or less finds nothing.
QV_API HRSRC QvFindResourceMulti(HQVLANG lang, LPCWSTR name, const LPCWSTR* types, INT32 count, UINT* foundIndex) {
  if (!lang || !types) return nullptr;
  HRSRC found = nullptr;
  INT32 i = 0;
  if (languageModuleInUse(lang))
    for (i = 0; i < count && !found; ++i)
      found = FindResourceExW(lang->languageModule, types[i], name, languageOf(lang));
  if (!found)
    for (i = 0; i < count && !found; ++i) found = FindResourceW(lang->baseModule, name, types[i]);
  // The loop steps i once more before it sees the hit, so a match on types[2] leaves i at 3 and 2
  // is stored.
  if (found && foundIndex) *foundIndex = static_cast<UINT>(i - 1);
  return found;
}

// For callers that pass a module and a name on to a system function; a result other than null does
// not prove that the resource exists.
QV_API HMODULE QvFindResInstance(HQVLANG lang, LPCWSTR name, LPCWSTR type) {
  if (!lang) return nullptr;
  if (languageModuleInUse(lang) && FindResourceExW(lang->languageModule, type, name, languageOf(lang)))
    return lang->languageModule;
  return lang->baseModule;
}

QV_API HGLOBAL QvLoadResourceCustom(HQVLANG lang, LPCWSTR name, LPCWSTR type, DWORD* size) {
  if (size) *size = 0;
  QvRuleResource found;
  if (!QvFindByLanguageRule(lang, name, type, &found)) return nullptr;
  // Loading and measuring both use the module the rule found, so neither has to guess it as
  // QvLoadResource and QvSizeofResource do.
  HGLOBAL data = LoadResource(found.module, found.resource);
  if (data && size) *size = SizeofResource(found.module, found.resource);
  return data;
}
