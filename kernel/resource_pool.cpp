/*
 * Searches an in-memory resource image for the entry that best fits a type, name and language.
 * Each search parses the image anew into a list of entries, filters it by type and name, and ranks
 * what is left by conditioned language. The dialog search is the same search with the type fixed.
 */
#include "kernel/resource_pool.h"

#include <string>
#include <vector>

#include "platform/resource_image.h"
#include "platform/resources.h"
#include "platform/ui_language.h"

namespace {

bool matches(const platform::ResourceName& field, LPCWSTR wanted) {
  // The number test comes first because a numeric name is no pointer and must not be read as text.
  if (IS_INTRESOURCE(wanted)) return field.isNumber() && field.number == (WORD)(ULONG_PTR)wanted;
  return !field.isNumber() && field.text == std::u16string(wanted);
}

LANGID kernelLanguage() {
  const DWORD language = QvLang_GetLCID(g_qvKernelLang);
  return QvLang_GetConditionedLCID(language ? (LANGID)language : GetUserDefaultUILanguage());
}

}  // namespace

LPVOID QvFindResourceInResPool(const _QVRESPOOL* pool, DWORD* size, LPCWSTR name, LPCWSTR type, DWORD language,
                               DWORD* foundLanguage) {
  if (size) *size = 0;
  if (foundLanguage) *foundLanguage = 0;
  if (!pool || !pool->image || pool->size < 32 || !name || !type) return nullptr;
  std::vector<platform::ResourceEntry> entries;
  platform::parseResourceEntries(static_cast<const BYTE*>(pool->image), pool->size, &entries, nullptr);
  const LANGID kernel = kernelLanguage();
  const LANGID wanted = language ? QvLang_GetConditionedLCID((LANGID)language) : kernel;
  const platform::ResourceEntry* best = nullptr;
  LANGID bestLanguage = 0;
  for (const platform::ResourceEntry& e : entries) {
    if (!matches(e.type, type) || !matches(e.name, name)) continue;
    const LANGID own = QvLang_GetConditionedLCID(e.language);
    if (own == wanted) {
      best = &e;
      bestLanguage = own;
      break;
    }
    // The first match is kept as a fallback until one in the kernel language replaces it. With
    // 1031 wanted, kernel 1033 and entries 1036, 1033, 1040, the choice goes from 1036 to 1033 and
    // stays there.
    if (!best || own == kernel) {
      best = &e;
      bestLanguage = own;
    }
  }
  if (!best) return nullptr;
  if (size) *size = best->size;
  if (foundLanguage) *foundLanguage = bestLanguage;
  return const_cast<BYTE*>(best->data);
}

LPVOID QvFindDialogTemplateInResPool(const _QVRESPOOL* pool, DWORD* size, LPCWSTR name, DWORD language) {
  return QvFindResourceInResPool(pool, size, name, RT_DIALOG, language, nullptr);
}
