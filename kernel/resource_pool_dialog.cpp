// Dialogs shown from resource pools.
#include <cstring>
#include <vector>

#include "kernel/dialog_templates.h"
#include "kernel/dialogs.h"
#include "kernel/resource_pool.h"
#include "kernel/resource_pool_internal.h"

namespace {

const DWORD kEnglishUS = 1033;
// Room for what readying may add to a template: the class name, creation data and
// alignment of every control, and the extended header of a plain template.
const DWORD kRoomPerControl = 64, kRoomForHeader = 64;

}  // namespace

QV_API INT_PTR QvResPoolDialogBox(const _QVRESPOOL* pool, HQVLANG lang, LPCWSTR name, HWND parent, DLGPROC proc,
                                  LPARAM param) {
  const DWORD language = lang && lang->languageId ? lang->languageId : kEnglishUS;
  DWORD size = 0;
  const void* found = QvFindDialogTemplateInResPool(pool, &size, name, language);
  if (!found || !size) return -1;
  // A zero-filled copy on a 4-byte boundary, with room to be readied in place, and at
  // least as long as a template without its size is ever read (the copy lies in no
  // resource), so that a template that does not hold together is never read past it.
  DWORD capacity = size + kRoomForHeader + kRoomPerControl * QVDLG_MAX_CONTROLS;
  if (capacity < QV_DIALOG_TEMPLATE_MAX) capacity = QV_DIALOG_TEMPLATE_MAX;
  std::vector<DWORD> copy((capacity + 3) / 4);
  std::memcpy(copy.data(), found, size);
  std::vector<HBITMAP> bitmaps;
  qvpool::prepareTemplate(pool, copy.data(), size, capacity, &bitmaps);
  const INT_PTR result =
      QvDialogBoxIndirectParam(lang, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()), parent, proc, param);
  for (HBITMAP b : bitmaps) DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  return result;
}
