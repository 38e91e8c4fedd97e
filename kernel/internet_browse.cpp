// Opening web pages, addresses and files with the shell.
#include <string>

#include "kernel/internet.h"
#include "kernel/internet_settings.h"
#include "platform/file_path.h"
#include "platform/shell.h"
#include "platform/window_input.h"

namespace {

// The query of a page id; null for an id that names no page.
const WCHAR* pageQuery(UINT_PTR id) {
  switch (id) {
    case QV_WEBPAGE_NEWS:
      return u"Place=News";
    case QV_WEBPAGE_FAQ:
      return u"Place=FAQ";
    case QV_WEBPAGE_SUPPORT:
      return u"Place=Support";
    case QV_WEBPAGE_HOME:
      return u"Place=Home";
    case QV_WEBPAGE_PRODUCT:
      return u"Product=";
    case QV_WEBPAGE_PRIVACY:
      return u"place=privacy";
    default:
      return nullptr;
  }
}

}  // namespace

HINSTANCE Internet_BrowseWebPage(HWND, const WCHAR* page) {
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(page);
  std::u16string address;
  if (id < 0x10000) {
    // An id is never read as text: one that names no page opens nothing.
    const WCHAR* query = pageQuery(id);
    if (!query) return reinterpret_cast<HINSTANCE>(INT_PTR(SE_ERR_FNF));
    address = std::u16string(qvinternet::kProductInfoPage) + u"?" + query;
    if (id == QV_WEBPAGE_PRODUCT) address += qvinternet::kProductName;
    page = address.c_str();
  }
  WCHAR windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  if (!length || length >= MAX_PATH) windows[0] = 0;
  return ShellExecuteW(GetDesktopWindow(), u"open", page, nullptr, windows, SW_SHOWDEFAULT);
}
