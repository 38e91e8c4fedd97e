#include "kernel/ui_bitmap.h"

#include "platform/gdi_draw.h"

namespace {
// D ^ (S & (P ^ D)): the pattern where the source is set, the destination elsewhere.
const DWORD kPaintWhereSet = 0x00E20746;
// D & ~S: the destination, black where the source is set.
const DWORD kBlackWhereSet = 0x00220326;
const COLORREF kBlack = 0x000000, kWhite = 0xFFFFFF;
}  // namespace

BOOL QvBitmapColorTranslate(HDC dc, const BITMAP* bm, COLORREF colour) {
  if (!dc || !bm) return FALSE;
  if (bm->bmPlanes == 1 && bm->bmBitsPixel == 1) return TRUE;
  const COLORREF origin = GetPixel(dc, 0, 0);
  if (origin == colour) return TRUE;
  HDC work = CreateCompatibleDC(dc);
  HBITMAP mask = work ? CreateBitmap(bm->bmWidth, bm->bmHeight, 1, 1, nullptr) : nullptr;
  if (!mask) {
    if (work) DeleteDC(work);
    return FALSE;
  }
  HGDIOBJ oldMask = SelectObject(work, (HGDIOBJ)mask);
  // The mask: 1 wherever the bitmap has the colour of its first pixel.
  const COLORREF oldBack = SetBkColor(dc, origin);
  BitBlt(work, 0, 0, bm->bmWidth, bm->bmHeight, dc, 0, 0, SRCCOPY);
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ oldBrush = SelectObject(dc, (HGDIOBJ)brush);
  const COLORREF oldText = SetTextColor(dc, kBlack);
  SetBkColor(dc, kWhite);
  BitBlt(dc, 0, 0, bm->bmWidth, bm->bmHeight, work, 0, 0, kPaintWhereSet);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  SelectObject(dc, oldBrush);
  DeleteObject((HGDIOBJ)brush);
  SelectObject(work, oldMask);
  DeleteObject((HGDIOBJ)mask);
  DeleteDC(work);
  return TRUE;
}

HBITMAP QvCreateBitmapMask(HDC dc, HBITMAP bitmap, COLORREF transparent) {
  BITMAP bm;
  if (!bitmap || GetObjectW((HGDIOBJ)bitmap, sizeof(bm), &bm) != (int)sizeof(bm)) return nullptr;
  HDC screen = dc ? nullptr : GetDC(nullptr);
  HDC base = dc ? dc : screen;
  HDC source = CreateCompatibleDC(base), target = CreateCompatibleDC(base);
  HBITMAP mask = source && target ? CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr) : nullptr;
  HGDIOBJ oldSource = mask ? SelectObject(source, (HGDIOBJ)bitmap) : nullptr;
  if (oldSource) {
    HGDIOBJ oldTarget = SelectObject(target, (HGDIOBJ)mask);
    SetBkColor(source, transparent);
    BitBlt(target, 0, 0, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
    // The transparent pixels black: the mask's 1 bits are white in the bitmap's DC.
    SetTextColor(source, kBlack);
    SetBkColor(source, kWhite);
    BitBlt(source, 0, 0, bm.bmWidth, bm.bmHeight, target, 0, 0, kBlackWhereSet);
    SelectObject(target, oldTarget);
    SelectObject(source, oldSource);
  } else if (mask) {
    DeleteObject((HGDIOBJ)mask);  // the bitmap could not be selected
    mask = nullptr;
  }
  if (source) DeleteDC(source);
  if (target) DeleteDC(target);
  if (screen) ReleaseDC(nullptr, screen);
  return mask;
}
