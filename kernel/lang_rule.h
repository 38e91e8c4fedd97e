// The language rule: which module a resource shown to the user comes from.
//   1. While the handle's language module is in use, the language module's resource in
//      exactly the handle's language.
//   2. When that finds nothing, or the language module is not in use, and the base
//      module is itself the language module (no language module was found at open):
//      the base module's resource in English (United States, 1033).
//   3. Otherwise, and when step 2 finds nothing, the base module's resource by the
//      system's ordinary lookup (any language).
// Not exported: the resource fetchers (menus, dialogs and the other loaders) share it.
#pragma once

#include "kernel/lang.h"
#include "platform/resources.h"

struct QvRuleResource {
  HMODULE module = nullptr;  // the module that holds it
  HRSRC resource = nullptr;
  int step = 0;  // 1, 2 or 3
};

// False for a null handle or when no step finds the resource.
bool QvFindByLanguageRule(HQVLANG lang, LPCWSTR name, LPCWSTR type, QvRuleResource* found);
// The found resource's data and size; null when it cannot be loaded.
const void* QvLockRuleResource(const QvRuleResource& found, DWORD* size);
