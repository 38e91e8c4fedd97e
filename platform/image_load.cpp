/*
 * Routes an image request by type to the bitmap, module image or system image loader. The file
 * flag is tested first, so it gives ERROR_NOT_SUPPORTED even with an unknown type. The requested
 * height is ignored.
 */
#include "platform/image_load.h"

#include "platform/hresult.h"
#include "platform/last_error.h"

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int, UINT flags) {
  if (flags & LR_LOADFROMFILE) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  switch (type) {
    case IMAGE_BITMAP:
      return LoadBitmapW(instance, name);
    case IMAGE_ICON:
      return instance ? platform::loadModuleImage(instance, name, TRUE, cx, flags) : LoadIconW(nullptr, name);
    case IMAGE_CURSOR:
      return instance ? platform::loadModuleImage(instance, name, FALSE, cx, flags) : LoadCursorW(nullptr, name);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}
