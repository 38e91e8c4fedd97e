// Image lists of the Common Controls, kept in memory: a list is a strip of equally wide
// images in one bitmap with the colour that counts as transparent in them. Nothing is
// drawn from them here.
#pragma once

#include "platform/gdi_objects.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HIMAGELIST);

#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// A list of the images of a bitmap resource (type IMAGE_BITMAP; the icon and cursor
// types are not served), each cx pixels wide: as many as the bitmap holds whole. mask:
// the transparent colour, CLR_NONE for none, CLR_DEFAULT for the colour of the bitmap's
// top-left pixel. grow and flags are kept. Null for a missing bitmap, another type, a cx
// below 1 or a bitmap narrower than cx.
HIMAGELIST ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int cx, int grow, COLORREF mask, UINT type,
                                UINT flags);
// FALSE for a handle that is no live list.
BOOL ImageList_Destroy(HIMAGELIST list);
// 0 for a handle that is no live list.
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);

namespace platform {
struct ImageListRecord {
  int cx = 0, cy = 0, count = 0, grow = 0;
  COLORREF mask = CLR_NONE;  // CLR_NONE: no transparent colour
  UINT flags = 0;
  HBITMAP bitmap = nullptr;  // the list's own
};
// The record of a live list; false for any other handle.
bool imageListRecord(HIMAGELIST list, ImageListRecord* record);
}  // namespace platform
