// Resource lookup through a language handle.
#include "kernel/lang_resources.h"

namespace {

bool languageModuleInUse(HQVLANG lang) { return lang->languageInUse && lang->languageModule; }

}  // namespace

QV_API HRSRC QvFindResource(HQVLANG lang, LPCWSTR name, LPCWSTR type) {
  if (!lang) return nullptr;
  if (languageModuleInUse(lang)) {
    if (HRSRC r = FindResourceExW(lang->languageModule, type, name, static_cast<WORD>(lang->languageId))) return r;
  }
  return FindResourceW(lang->baseModule, name, type);
}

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
    if (DWORD size = SizeofResource(lang->languageModule, resource)) return size;
  }
  return SizeofResource(lang->baseModule, resource);
}
