/*
 * Tries up to three lookups and stops at the first hit, recording module, resource and step
 * together, because a resource handle has a meaning only with the module it came from.
 */
#include "kernel/lang_rule.h"

bool QvFindByLanguageRule(HQVLANG lang, LPCWSTR name, LPCWSTR type, QvRuleResource* found) {
  if (!lang || !found) return false;
  *found = QvRuleResource();
  const bool inUse = lang->languageInUse && lang->languageModule;
  if (inUse) {
    if (HRSRC r = FindResourceExW(lang->languageModule, type, name, static_cast<WORD>(lang->languageId))) {
      *found = {lang->languageModule, r, 1};
      return true;
    }
  }
  if (lang->baseModule == lang->languageModule) {
    if (HRSRC r = FindResourceExW(lang->baseModule, type, name, 1033)) {
      *found = {lang->baseModule, r, 2};
      return true;
    }
  }
  // FindResourceW takes the name before the type, the reverse of FindResourceExW above.
  if (HRSRC r = FindResourceW(lang->baseModule, name, type)) {
    *found = {lang->baseModule, r, 3};
    return true;
  }
  return false;
}

const void* QvLockRuleResource(const QvRuleResource& found, DWORD* size) {
  // Set first, so a null answer comes with size 0.
  if (size) *size = 0;
  if (!found.resource) return nullptr;
  const void* data = LockResource(LoadResource(found.module, found.resource));
  if (data && size) *size = SizeofResource(found.module, found.resource);
  return data;
}
