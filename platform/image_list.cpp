#include "platform/image_list.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"
#include "platform/image_load.h"

namespace {

struct Lists {
  std::mutex lock;
  std::map<HIMAGELIST, std::unique_ptr<platform::ImageListRecord>> live;
};

Lists& lists() {
  static Lists* l = new Lists;  // never destroyed: lists may be destroyed during exit
  return *l;
}

COLORREF topLeftColour(HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)bitmap);
  const COLORREF c = GetPixel(dc, 0, 0);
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
  if (bm.bmWidth < cx) {
    DeleteObject((HGDIOBJ)bitmap);
    return nullptr;
  }
  auto record = std::make_unique<platform::ImageListRecord>();
  record->cx = cx;
  record->cy = bm.bmHeight;
  record->count = bm.bmWidth / cx;
  record->grow = grow;
  record->mask = mask == CLR_DEFAULT ? topLeftColour(bitmap) : mask;
  record->flags = flags;
  record->bitmap = bitmap;
  Lists& l = lists();
  std::lock_guard<std::mutex> guard(l.lock);
  HIMAGELIST handle = reinterpret_cast<HIMAGELIST>(record.get());
  l.live[handle] = std::move(record);
  return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  Lists& l = lists();
  std::unique_ptr<platform::ImageListRecord> record;
  {
    std::lock_guard<std::mutex> guard(l.lock);
    auto it = l.live.find(list);
    if (it == l.live.end()) return FALSE;
    record = std::move(it->second);
    l.live.erase(it);
  }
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

bool imageListRecord(HIMAGELIST list, ImageListRecord* record) {
  Lists& l = lists();
  std::lock_guard<std::mutex> guard(l.lock);
  auto it = l.live.find(list);
  if (it == l.live.end()) return false;
  if (record) *record = *it->second;
  return true;
}

}  // namespace platform
