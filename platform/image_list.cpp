/*
 * Loads a bitmap strip, works out how many images it holds and registers the result as a list. The
 * registry owns the records, and queries work on copies taken under its lock. Destroying a list
 * takes its record out and then deletes the bitmap.
 */
#include "platform/image_list.h"

#include <memory>

#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"
#include "platform/handle_registry.h"
#include "platform/image_load.h"

namespace {

using Lists = platform::HandleRegistry<HIMAGELIST, platform::ImageListRecord>;

COLORREF topLeftColour(HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)bitmap);
  const COLORREF c = GetPixel(dc, 0, 0);
  // The bitmap must be out of the device context before that is deleted, since the list goes on
  // using it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

}  // namespace

HIMAGELIST ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int cx, int grow, COLORREF mask, UINT type,
                                UINT flags) {
  if (type != IMAGE_BITMAP || cx < 1) return nullptr;
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, flags));
  if (!bitmap) return nullptr;
  BITMAP bm = {};
  GetObjectW((HGDIOBJ)bitmap, sizeof bm, &bm);
  // Ensures at least one whole image. No record owns the bitmap yet, so it is deleted here.
  if (bm.bmWidth < cx) {
    DeleteObject((HGDIOBJ)bitmap);
    return nullptr;
  }
  auto record = std::make_unique<platform::ImageListRecord>();
  record->cx = cx;
  record->cy = bm.bmHeight;
  // Rounds down: a bitmap 50 wide with cx 16 gives 3 images and leaves 2 columns unused.
  record->count = bm.bmWidth / cx;
  record->grow = grow;
  record->mask = mask == CLR_DEFAULT ? topLeftColour(bitmap) : mask;
  record->flags = flags;
  record->bitmap = bitmap;
  return Lists::live().add(std::move(record));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  // Taking the record out first means a second call with the same handle finds nothing and cannot
  // delete the bitmap twice.
  const std::unique_ptr<platform::ImageListRecord> record = Lists::live().take(list);
  if (!record) return FALSE;
  DeleteObject((HGDIOBJ)record->bitmap);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  platform::ImageListRecord r;
  return platform::imageListRecord(list, &r) ? r.count : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  platform::ImageListRecord r;
  if (!cx || !cy || !platform::imageListRecord(list, &r)) return FALSE;
  *cx = r.cx;
  *cy = r.cy;
  return TRUE;
}

namespace platform {

// The copied bitmap handle still belongs to the list, so it must not be deleted by the caller or
// used after ImageList_Destroy.
bool imageListRecord(HIMAGELIST list, ImageListRecord* record) {
  return Lists::live().copy(list, record);
}

}  // namespace platform
