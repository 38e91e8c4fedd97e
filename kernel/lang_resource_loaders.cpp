// Accelerator tables, bitmaps, icons, images, cursors and image lists through a language
// handle.
#include <vector>

#include "kernel/kernel_globals.h"
#include "kernel/lang_resources.h"
#include "platform/image_load.h"

namespace {

const UINT_PTR kFirstSystemCursor = 32512;

// The image loaders below take their module from here, so bitmaps, icons and images come from the
// base module even while a language module is in use.
HMODULE baseOf(HQVLANG lang) { return lang ? lang->baseModule : nullptr; }

}  // namespace

QV_API HACCEL QvLoadAccelerators(HQVLANG lang, LPCWSTR name) {
  if (!lang) return nullptr;
  if (lang->languageInUse && lang->languageModule) {
    HMODULE module = lang->languageModule;
    // Looks for the handle's exact language. If there is no such table, or it yields no entries or
    // can't be created, control falls through to the base module's table.
    if (HRSRC r = FindResourceExW(module, RT_ACCELERATOR, name, static_cast<WORD>(lang->languageId))) {
      const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, r)));
      const std::vector<ACCEL> entries = platform::acceleratorEntries(data, SizeofResource(module, r));
      // The entries are copied out of the resource and made into a new table, which is released
      // with DestroyAcceleratorTable.
      if (!entries.empty())
        if (HACCEL table = CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()))) return table;
    }
  }
  return LoadAcceleratorsW(lang->baseModule, name);
}

QV_API HBITMAP QvLoadBitmap(HQVLANG lang, LPCWSTR name) { return LoadBitmapW(baseOf(lang), name); }

QV_API HICON QvLoadIcon(HQVLANG lang, LPCWSTR name) { return LoadIconW(baseOf(lang), name); }

QV_API HANDLE QvLoadImage(HQVLANG lang, LPCWSTR name, UINT type, INT32 cx, INT32 cy, UINT flags) {
  return LoadImageW(baseOf(lang), name, type, cx, cy, flags);
}

QV_API HCURSOR QvLoadCursor(HQVLANG lang, LPCWSTR name) {
  if (lang) return LoadCursorW(lang->baseModule, name);
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(name);
  // The address of a text name can also be 32512 or more, so IS_INTRESOURCE has to confirm first
  // that the name is an identifier. With a null handle 32513 is a system cursor, while 100 comes
  // from g_qvAppInstance.
  if (IS_INTRESOURCE(name) && id >= kFirstSystemCursor) return LoadCursorW(nullptr, name);
  return LoadCursorW(g_qvAppInstance, name);
}

QV_API HIMAGELIST QvImageList_LoadImage(HQVLANG lang, LPCWSTR name, INT32 cx, INT32 grow, COLORREF mask, UINT type,
                                        UINT flags) {
  // The Common Controls' function is this platform's own; there is no activation
  // context to enter around it here.
  return ImageList_LoadImageW(baseOf(lang), name, cx, grow, mask, type, flags);
}
