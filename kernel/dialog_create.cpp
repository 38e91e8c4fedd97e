// Dialogs made through a language handle.
#include "kernel/dialogs.h"
#include "kernel/lang_rule.h"
#include "platform/last_error.h"

namespace {

bool languageModuleInUse(HQVLANG lang) { return lang->languageInUse && lang->languageModule; }

// The template the first two steps of the rule give, or null.
const void* languageTemplate(HQVLANG lang, LPCWSTR name, QvRuleResource* found) {
  // A find at step 3 is treated like no find, since the callers then go on to load the name from
  // baseModule themselves.
  if (!QvFindByLanguageRule(lang, name, RT_DIALOG, found) || found->step == 3) return nullptr;
  return QvLockRuleResource(*found, nullptr);
}

}  // namespace

// Tries the template found for the language first, with the module it came from as the instance.
// If there is none, or no window comes of it, the same name is created from baseModule, so a
// broken translation still leaves a dialog.
QV_API HWND QvCreateDialogParam(HQVLANG lang, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  if (!lang) return nullptr;
  QvRuleResource found;
  if (const void* t = languageTemplate(lang, name, &found)) {
    HWND dialog = CreateDialogIndirectParamW(found.module, static_cast<LPCDLGTEMPLATEW>(t), parent, proc, param);
    if (dialog) return dialog;
  }
  return CreateDialogParamW(lang->baseModule, name, parent, proc, param);
}

QV_API INT_PTR QvDialogBoxParam(HQVLANG lang, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  // The answer for a null handle is -1, as DialogBoxParamW gives on failure, because 0 can be a
  // dialog's own result.
  if (!lang) return -1;
  QvRuleResource found;
  if (const void* t = languageTemplate(lang, name, &found)) {
    const INT_PTR result = DialogBoxIndirectParamW(found.module, static_cast<LPCDLGTEMPLATEW>(t), parent, proc, param);
    // Any result but -1 means that the dialog ran, 0 included, and it must not be shown a second
    // time.
    if (result != -1) return result;
  }
  return DialogBoxParamW(lang->baseModule, name, parent, proc, param);
}

QV_API HWND QvCreateDialogIndirectParam(HQVLANG lang, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                        LPARAM param) {
  if (!lang || !dialogTemplate) return nullptr;
  // The caller brings the template, so the modules differ only in the instance the dialog is
  // created with; baseModule is used when the language module is not in use or creation fails.
  if (languageModuleInUse(lang)) {
    if (HWND dialog = CreateDialogIndirectParamW(lang->languageModule, dialogTemplate, parent, proc, param))
      return dialog;
  }
  return CreateDialogIndirectParamW(lang->baseModule, dialogTemplate, parent, proc, param);
}

QV_API INT_PTR QvDialogBoxIndirectParam(HQVLANG lang, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                        LPARAM param) {
  if (!lang || !dialogTemplate) return -1;
  return DialogBoxIndirectParamW(lang->baseModule, dialogTemplate, parent, proc, param);
}
