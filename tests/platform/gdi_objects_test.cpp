// GDI objects as records: stock objects, brushes, pens and bitmaps with their attributes,
// selection into device contexts and deletion.
#include "platform/gdi_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi_dc.h"
#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {
// EXPECT records a wrong size and goes on, so a failed read hands back the zeroed record and not
// random contents. ASSERT would need a void function.
LOGBRUSH brushOf(HGDIOBJ o) {
  LOGBRUSH b = {};
  EXPECT_EQ(GetObjectW(o, sizeof b, &b), int(sizeof b));
  return b;
}
LOGPEN penOf(HGDIOBJ o) {
  LOGPEN p = {};
  EXPECT_EQ(GetObjectW(o, sizeof p, &p), int(sizeof p));
  return p;
}
// The handle kinds are separate pointer types; taking them as const void* lets one helper serve
// brushes, pens and bitmaps alike.
HGDIOBJ obj(const void* h) { return reinterpret_cast<HGDIOBJ>(const_cast<void*>(h)); }
}  // namespace

TEST(GdiObjects, StockObjectsKeepTheirAttributes) {
  struct Brush {
    int stock;
    UINT style;
    COLORREF colour;
  } brushes[] = {{WHITE_BRUSH, BS_SOLID, 0xFFFFFF}, {LTGRAY_BRUSH, BS_SOLID, 0xC0C0C0},
                 {GRAY_BRUSH, BS_SOLID, 0x808080},  {DKGRAY_BRUSH, BS_SOLID, 0x404040},
                 {BLACK_BRUSH, BS_SOLID, 0},        {NULL_BRUSH, BS_NULL, 0}};
  for (const Brush& b : brushes) {
    const LOGBRUSH got = brushOf(GetStockObject(b.stock));
    EXPECT_EQ(got.lbStyle, b.style) << b.stock;
    EXPECT_EQ(got.lbColor, b.colour) << b.stock;
    EXPECT_EQ(GetObjectType(GetStockObject(b.stock)), DWORD(OBJ_BRUSH));
  }
  EXPECT_EQ(penOf(GetStockObject(WHITE_PEN)).lopnColor, 0xFFFFFFu);
  EXPECT_EQ(penOf(GetStockObject(BLACK_PEN)).lopnColor, 0u);
  EXPECT_EQ(penOf(GetStockObject(NULL_PEN)).lopnStyle, UINT(PS_NULL));
  EXPECT_EQ(GetObjectType(GetStockObject(DC_PEN)), DWORD(OBJ_PEN));

  // Negative heights are character heights and positive ones cell heights, so the sign has to come
  // back unchanged too.
  struct Font {
    int stock;
    const char16_t* face;
    LONG height;
    BYTE charset;
  } fonts[] = {
      {OEM_FIXED_FONT, u"Terminal", 16, OEM_CHARSET},        {ANSI_FIXED_FONT, u"Courier New", -13, ANSI_CHARSET},
      {ANSI_VAR_FONT, u"MS Sans Serif", -13, ANSI_CHARSET},  {SYSTEM_FONT, u"System", 16, ANSI_CHARSET},
      {DEVICE_DEFAULT_FONT, u"System", 16, ANSI_CHARSET},    {SYSTEM_FIXED_FONT, u"Fixedsys", 16, ANSI_CHARSET},
      {DEFAULT_GUI_FONT, u"MS Shell Dlg", -11, ANSI_CHARSET}};
  for (const Font& f : fonts) {
    LOGFONTW got;
    ASSERT_EQ(GetObjectW(GetStockObject(f.stock), sizeof got, &got), int(sizeof got));
    EXPECT_EQ(std::u16string(got.lfFaceName), f.face);
    EXPECT_EQ(got.lfHeight, f.height) << f.stock;
    EXPECT_EQ(got.lfCharSet, f.charset) << f.stock;
  }
  // The stock numbers have a gap at 9 and end at 19; 15 stands for the default palette, which
  // gives no object here.
  for (int unknown : {-1, 9, 15, 20, 1000}) EXPECT_EQ(GetStockObject(unknown), nullptr) << unknown;
  // Deleting a stock object succeeds but does nothing, so code may delete a brush without knowing
  // where it came from.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(brushOf(GetStockObject(BLACK_BRUSH)).lbStyle, UINT(BS_SOLID));
}

TEST(GdiObjects, BrushesPensAndBitmapsRememberWhatTheyWereMadeOf) {
  // The count is compared with its own start value below, so objects that other tests left alive
  // do not disturb the check.
  const int before = platform::liveGdiObjects();
  HBRUSH solid = CreateSolidBrush(0x123456);
  EXPECT_EQ(brushOf(obj(solid)).lbColor, 0x123456u);
  HPEN pen = CreatePen(PS_DOT, -3, 0xABCDEF);
  const LOGPEN p = penOf(obj(pen));
  EXPECT_EQ(p.lopnStyle, UINT(PS_DOT));
  EXPECT_EQ(p.lopnWidth.x, 3);  // a negative width counts as its size
  EXPECT_EQ(p.lopnColor, 0xABCDEFu);
  // Unknown pen styles are refused rather than replaced by a solid pen.
  EXPECT_EQ(CreatePen(7, 1, 0), nullptr);
  EXPECT_EQ(CreatePen(-1, 1, 0), nullptr);

  // Monochrome rows are whole 16-bit words: a 10-pixel row takes 2 bytes.
  const BYTE rows[4] = {0xAA, 0xC0, 0x55, 0x40};
  HBITMAP mono = CreateBitmap(10, 2, 1, 1, rows);
  BITMAP bm;
  ASSERT_EQ(GetObjectW(obj(mono), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 10);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmWidthBytes, 2);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmPlanes, 1);
  BYTE back[8] = {};
  // The answer is the number of bytes copied: two rows of 2 bytes, although the buffer has room
  // for 8.
  EXPECT_EQ(GetBitmapBits(mono, sizeof back, back), 4);
  EXPECT_EQ(std::memcmp(back, rows, 4), 0);
  const uint32_t pixels[3] = {0x112233, 0x445566, 0x778899};
  HBITMAP colour = CreateBitmap(3, 1, 1, 32, pixels);
  uint32_t read[3] = {};
  // 8 bytes are two of the three 4-byte pixels, so read[2] keeps its 0.
  EXPECT_EQ(GetBitmapBits(colour, 8, read), 8);  // only what was asked
  EXPECT_EQ(read[1], 0x445566u);
  EXPECT_EQ(read[2], 0u);
  const uint32_t replaced[3] = {1, 2, 3};
  // The count is cut to 3 pixels x 4 bytes = 12, which also keeps the call within the 12 bytes of
  // `replaced`.
  EXPECT_EQ(SetBitmapBits(colour, 100, replaced), 12);  // no more than the bitmap holds
  EXPECT_EQ(GetBitmapBits(colour, 12, read), 12);
  EXPECT_EQ(read[2], 3u);

  // A pattern brush keeps a copy of its bitmap: deleting the bitmap leaves it whole.
  HBRUSH pattern = CreatePatternBrush(mono);
  EXPECT_EQ(brushOf(obj(pattern)).lbStyle, UINT(BS_PATTERN));
  // lbHatch gives the handle the brush was made from, though the pixels are a copy; once the
  // bitmap is deleted, that value no longer names it.
  EXPECT_EQ(brushOf(obj(pattern)).lbHatch, reinterpret_cast<ULONG_PTR>(mono));
  // The handle is live but belongs to a brush, so its kind has to be checked as well as its
  // existence.
  EXPECT_EQ(CreatePatternBrush(reinterpret_cast<HBITMAP>(solid)), nullptr);  // no bitmap

  EXPECT_EQ(GetObjectType(obj(mono)), DWORD(OBJ_BITMAP));
  EXPECT_EQ(GetObjectType(obj(pen)), DWORD(OBJ_PEN));
  for (HGDIOBJ o : {obj(solid), obj(pen), obj(mono), obj(colour), obj(pattern)}) EXPECT_TRUE(DeleteObject(o));
  EXPECT_EQ(platform::liveGdiObjects(), before);
  // Two deleted handles, null and a made-up value must fail without a crash, so a handle has to be
  // looked up and not read through as a pointer.
  for (HGDIOBJ o : {obj(solid), obj(mono), obj(nullptr), obj(reinterpret_cast<void*>(0x1234))}) {
    EXPECT_FALSE(DeleteObject(o));
    EXPECT_EQ(GetObjectW(o, sizeof bm, &bm), 0);
    EXPECT_EQ(GetObjectType(o), 0u);
  }
  EXPECT_EQ(GetBitmapBits(mono, 4, back), 0);
}

TEST(GdiObjects, BitmapsOfSizesAndLayoutsThatDoNotExist) {
  SetLastError(0);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 24, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), nullptr);
  // 2^14 x 2^14 pixels of 4 bytes are 2^30 bytes, which still fits a signed 32-bit int, so
  // catching an overflow of the byte count would not be enough to refuse it.
  EXPECT_EQ(CreateBitmap(1 << 14, 1 << 14, 1, 32, nullptr), nullptr);  // too large
  // A size of 0 gives the stock 1 x 1 monochrome bitmap, which deleting leaves.
  HBITMAP empty = CreateBitmap(0, 5, 1, 32, nullptr);
  BITMAP bm;
  ASSERT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(empty), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(empty)));
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(empty)), DWORD(OBJ_BITMAP));
  const BYTE rows[2] = {};
  EXPECT_EQ(SetBitmapBits(empty, 2, rows), 0);  // nothing draws into it
}

TEST(GdiObjects, SelectedObjectsAreNotDeletedUntilTheyAreFree) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), DWORD(OBJ_MEMDC));
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  HBRUSH brush = CreateSolidBrush(0xFF);
  HGDIOBJ stockBitmap = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
  EXPECT_EQ(GetObjectType(stockBitmap), DWORD(OBJ_BITMAP));
  // A new DC starts with the white stock brush, which is what the first selection of a brush hands
  // back.
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush)), GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(brush)));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap)));

  // A bitmap is selected into one DC at a time, and only into memory DCs.
  HDC other = CreateCompatibleDC(dc);
  EXPECT_EQ(SelectObject(other, reinterpret_cast<HGDIOBJ>(bitmap)), nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP loose = CreateBitmap(2, 2, 1, 1, nullptr);
  EXPECT_EQ(SelectObject(screen, reinterpret_cast<HGDIOBJ>(loose)), nullptr);
  EXPECT_EQ(GetCurrentObject(screen, OBJ_BITMAP), nullptr);
  EXPECT_EQ(GetCurrentObject(screen, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(screen, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(screen, 99), nullptr);
  EXPECT_FALSE(DeleteDC(screen));  // a screen DC goes with ReleaseDC
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  // The refused release leaves `other` alive, which is why DeleteDC still succeeds on the next
  // line.
  EXPECT_EQ(ReleaseDC(nullptr, other), 0);  // ... and a memory DC with DeleteDC
  EXPECT_TRUE(DeleteDC(other));

  // Deleting the DC frees what it had selected.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(brush)));
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap)));
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(loose)));
  // Null is accepted, as at the start of this test, but a value that is no DC is refused.
  EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(0x4440)), nullptr);  // no DC to be compatible with
}
