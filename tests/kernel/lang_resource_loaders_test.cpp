// Resources through a language handle: the language rule with a language module in use
// and not, the resource found among several types, the module a resource loads from,
// accelerator tables read within their resource, and the bitmaps, icons, images, cursors
// and image lists of the base module or of the system.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/kernel_globals.h"
#include "kernel/lang_resources.h"
#include "platform/cursor_resources.h"
#include "platform/image_load.h"
#include "tests/kernel/lang_fixture.h"
#include "tests/platform/dc_picture.h"

// Found by the vectors' comparison beside the global ACCEL.
bool operator==(const ACCEL& a, const ACCEL& b) { return a.fVirt == b.fVirt && a.key == b.key && a.cmd == b.cmd; }

namespace {

LPCWSTR number(UINT id) { return MAKEINTRESOURCEW(id); }

// The handles of the tests, each with the language module its name says.
enum class Handle {
  Plain,             // no language module: the program is its own, not in use
  ProgramInGerman,   // the program as its own language module, in use in German
  ModuleInGerman,    // the test language module, in use in German
  ModuleInJapanese,  // the test language module, in use in Japanese (it has nothing in it)
  ModuleNotInUse,    // the test language module, not in use (English)
};

const char* nameOf(Handle s) {
  switch (s) {
    case Handle::Plain:
      return "plain";
    case Handle::ProgramInGerman:
      return "program in German";
    case Handle::ModuleInGerman:
      return "language module in German";
    case Handle::ModuleInJapanese:
      return "language module in Japanese";
    case Handle::ModuleNotInUse:
      return "language module not in use";
  }
  return "";
}

struct LangResources : LangTest {
  HMODULE module = nullptr;

  // Also between the cases of a test, which start again from nothing.
  void TearDown() override {
    LangTest::TearDown();  // the handles first, then the module they used
    opened = 0;
    if (module) FreeLibrary(module);
    module = nullptr;
    g_qvAppInstance = nullptr;
  }

  HQVLANG handle(Handle s) {
    if (s == Handle::Plain) return open();
    HQVLANG h = openKernel();
    if (s != Handle::ProgramInGerman) {
      static const std::u16string path = wideOf(QV_LANGUAGE_MODULE);
      if (!module) module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
      EXPECT_NE(module, nullptr);
      EXPECT_TRUE(QvLang_ChangeLangInst(h, module));
    }
    const LANGID language = s == Handle::ModuleInJapanese ? 0x411 : s == Handle::ModuleNotInUse ? 0x409 : 0x407;
    EXPECT_TRUE(QvLang_UpdateKernelLCID(h, language));
    return h;
  }
};

// The UTF-16 letter that each raw-data resource of the tests holds; 0 for none.
WCHAR letterOf(HGLOBAL data) { return data ? *static_cast<const WCHAR*>(LockResource(data)) : 0; }

std::vector<ACCEL> entriesOf(HACCEL table) {
  std::vector<ACCEL> v(size_t(CopyAcceleratorTableW(table, nullptr, 0)));
  if (!v.empty()) CopyAcceleratorTableW(table, v.data(), int(v.size()));
  return v;
}

}  // namespace

TEST_F(LangResources, TheLanguageRulePicksTheModuleAndTheLanguage) {
  // Raw data 500 is in the program in English ('A') and German ('B') and in the language
  // module in German ('E'); 501 only in the program in German ('C'); 502 only in the
  // program in English ('D').
  const struct {
    Handle setup;
    WCHAR letters[3];  // of 500, 501, 502
  } cases[] = {
      // A module that is its own language module serves English first, then any language.
      {Handle::Plain, {u'A', u'C', u'D'}},
      {Handle::ProgramInGerman, {u'B', u'C', u'D'}},
      // The language module's own first, then the program's by the ordinary choice.
      {Handle::ModuleInGerman, {u'E', u'C', u'D'}},
      {Handle::ModuleInJapanese, {u'A', u'C', u'D'}},
      {Handle::ModuleNotInUse, {u'A', u'C', u'D'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(nameOf(c.setup));
    HQVLANG h = handle(c.setup);
    for (int i = 0; i < 3; ++i) {
      DWORD size = 99;
      HGLOBAL data = QvLoadResourceCustom(h, number(500 + i), RT_RCDATA, &size);
      EXPECT_EQ(letterOf(data), c.letters[i]) << 500 + i;
      EXPECT_EQ(size, c.letters[i] ? 2u : 0u) << 500 + i;
      EXPECT_EQ(letterOf(QvLoadResourceCustom(h, number(500 + i), RT_RCDATA, nullptr)), c.letters[i]);
    }
    TearDown();
  }
  DWORD size = 99;
  EXPECT_EQ(QvLoadResourceCustom(open(), number(999), RT_RCDATA, &size), nullptr);
  EXPECT_EQ(size, 0u);
  size = 99;
  EXPECT_EQ(QvLoadResourceCustom(nullptr, number(500), RT_RCDATA, &size), nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(LangResources, SeveralTypesAreTriedInTheLanguageModuleFirst) {
  // 600 is a "PAIR" in the program ('P') and raw data in the language module ('Q').
  const LPCWSTR types[] = {u"PAIR", RT_RCDATA};
  HQVLANG german = handle(Handle::ModuleInGerman);
  UINT index = 77;
  HRSRC r = QvFindResourceMulti(german, number(600), types, 2, &index);
  EXPECT_EQ(index, 1u);  // the second type, in the language module, before the first in the program
  EXPECT_EQ(letterOf(QvLoadResource(german, r)), u'Q');
  EXPECT_EQ(QvFindResInstance(german, number(600), RT_RCDATA), module);
  EXPECT_EQ(QvFindResInstance(german, number(600), u"PAIR"), programModule());
  EXPECT_EQ(QvFindResInstance(german, number(999), RT_RCDATA), programModule());  // held or not
  EXPECT_EQ(QvFindResourceMulti(german, number(600), types, 2, nullptr), r);
  index = 77;
  EXPECT_EQ(QvFindResourceMulti(german, number(999), types, 2, &index), nullptr);
  EXPECT_EQ(QvFindResourceMulti(german, number(600), types, 0, &index), nullptr);
  EXPECT_EQ(QvFindResourceMulti(german, number(600), nullptr, 2, &index), nullptr);
  EXPECT_EQ(QvFindResourceMulti(nullptr, number(600), types, 2, &index), nullptr);
  EXPECT_EQ(index, 77u);
  TearDown();

  HQVLANG plain = handle(Handle::Plain);
  r = QvFindResourceMulti(plain, number(600), types, 2, &index);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(letterOf(QvLoadResource(plain, r)), u'P');
  EXPECT_EQ(QvFindResInstance(plain, number(600), RT_RCDATA), programModule());
  EXPECT_EQ(QvFindResInstance(nullptr, number(600), RT_RCDATA), nullptr);
}

TEST_F(LangResources, AcceleratorTablesAreReadWithinTheirResource) {
  const size_t before = platform::liveAcceleratorTables();
  const std::vector<ACCEL> program300 = {{FVIRTKEY | FCONTROL, 'S', 1001}, {FVIRTKEY, 0x70, 1002}};
  const std::vector<ACCEL> program302 = {{FVIRTKEY, 'H', 3003}};
  const struct {
    Handle setup;
    UINT name;
    std::vector<ACCEL> entries;
  } cases[] = {
      {Handle::Plain, 300, program300},
      // The language module's table ends at its last entry; the one after it is not read.
      {Handle::ModuleInGerman, 300, {{FVIRTKEY | FCONTROL, 'D', 2001}, {FVIRTKEY, 0x71, 2002}}},
      // Without the last-entry flag the table ends with its last whole entry.
      {Handle::ModuleInGerman, 301, {{FVIRTKEY | FSHIFT, 'F', 2004}}},
      // A resource without a whole entry gives no table: the program's serves.
      {Handle::ModuleInGerman, 302, program302},
      {Handle::ModuleInJapanese, 300, program300},
      {Handle::ModuleNotInUse, 300, program300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(nameOf(c.setup));
    HQVLANG h = handle(c.setup);
    HACCEL table = QvLoadAccelerators(h, number(c.name));
    ASSERT_NE(table, nullptr) << c.name;
    EXPECT_EQ(entriesOf(table), c.entries) << c.name;
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_EQ(QvLoadAccelerators(h, number(999)), nullptr);
    TearDown();
  }
  EXPECT_EQ(QvLoadAccelerators(nullptr, number(300)), nullptr);
  EXPECT_EQ(platform::liveAcceleratorTables(), before);
}

TEST_F(LangResources, ImagesComeFromTheBaseModuleOrTheSystem) {
  // The language module is in use, and holds a bitmap 301 of its own: images still come
  // from the base module.
  HQVLANG h = handle(Handle::ModuleInGerman);
  HBITMAP b = QvLoadBitmap(h, number(301));
  ASSERT_NE(b, nullptr);
  BITMAP bm = {};
  ASSERT_EQ(GetObjectW((HGDIOBJ)b, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bitmapPixel(b, 0, 0), 0x102030u);  // colour 0 of the program's bitmap
  EXPECT_EQ(bitmapPixel(b, 3, 1), 0x1F2F3Fu);  // colour 15
  EXPECT_TRUE(DeleteObject((HGDIOBJ)b));
  EXPECT_EQ(QvLoadBitmap(nullptr, number(301)), nullptr);  // the system has no bitmaps here

  HICON icon = QvLoadIcon(h, number(400));
  platform::CursorImage image;
  ASSERT_TRUE(platform::cursorImage(icon, &image));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.hotspotX, 1);
  EXPECT_EQ(image.hotspotY, 1);
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu}));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(platform::systemIconId(QvLoadIcon(nullptr, IDI_HAND)), 32513);
  EXPECT_EQ(QvLoadIcon(nullptr, IDI_QUESTION), LoadIconW(nullptr, IDI_QUESTION));
  EXPECT_EQ(QvLoadIcon(nullptr, number(400)), nullptr);

  HANDLE i = QvLoadImage(h, number(400), IMAGE_ICON, 0, 0, 0);
  ASSERT_TRUE(platform::cursorImage(static_cast<HICON>(i), &image));
  EXPECT_FALSE(image.shared);
  EXPECT_TRUE(DestroyIcon(static_cast<HICON>(i)));
  i = QvLoadImage(h, number(120), IMAGE_CURSOR, 0, 0, LR_SHARED);
  ASSERT_TRUE(platform::cursorImage(static_cast<HCURSOR>(i), &image));
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.hotspotX, 3);
  EXPECT_EQ(image.hotspotY, 5);
  EXPECT_TRUE(image.shared);
  EXPECT_TRUE(DestroyCursor(static_cast<HCURSOR>(i)));
  i = QvLoadImage(h, number(301), IMAGE_BITMAP, 0, 0, 0);
  ASSERT_EQ(GetObjectW(static_cast<HGDIOBJ>(i), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_TRUE(DeleteObject(static_cast<HGDIOBJ>(i)));
  EXPECT_EQ(QvLoadImage(nullptr, IDC_WAIT, IMAGE_CURSOR, 0, 0, LR_SHARED), LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(QvLoadImage(nullptr, IDI_ASTERISK, IMAGE_ICON, 0, 0, LR_SHARED), LoadIconW(nullptr, IDI_ASTERISK));
  EXPECT_EQ(QvLoadImage(h, number(400), 7, 0, 0, 0), nullptr);
  EXPECT_EQ(QvLoadImage(h, number(400), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(LangResources, CursorsOfTheSystemTheApplicationAndTheBaseModule) {
  EXPECT_EQ(QvLoadCursor(nullptr, number(32512)), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_NE(QvLoadCursor(nullptr, number(32512)), nullptr);
  EXPECT_EQ(QvLoadCursor(nullptr, IDC_HAND), LoadCursorW(nullptr, IDC_HAND));
  // Below 32512 the application instance holds the cursor: none before start-up.
  EXPECT_EQ(QvLoadCursor(nullptr, number(120)), nullptr);
  g_qvAppInstance = programModule();
  for (HCURSOR c : {QvLoadCursor(nullptr, number(120)), QvLoadCursor(open(), number(120))}) {
    platform::CursorImage image;
    ASSERT_TRUE(platform::cursorImage(c, &image));
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.hotspotX, 3);
    EXPECT_EQ(image.hotspotY, 5);
    EXPECT_TRUE(DestroyCursor(c));
  }
  EXPECT_EQ(QvLoadCursor(nullptr, number(121)), nullptr);
}

TEST_F(LangResources, ImageListsHoldTheBitmapsImages) {
  HQVLANG h = open();
  HIMAGELIST list = QvImageList_LoadImage(h, number(301), 2, 4, CLR_DEFAULT, IMAGE_BITMAP, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 2);
  platform::ImageListRecord r;
  ASSERT_TRUE(platform::imageListRecord(list, &r));
  EXPECT_EQ(r.mask, 0x102030u);  // the top-left pixel's colour
  EXPECT_EQ(r.grow, 4);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));

  list = QvImageList_LoadImage(h, number(301), 3, 0, CLR_NONE, IMAGE_BITMAP, 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 1);  // whole images only
  ASSERT_TRUE(platform::imageListRecord(list, &r));
  EXPECT_EQ(r.mask, CLR_NONE);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_EQ(QvImageList_LoadImage(h, number(301), 5, 0, CLR_NONE, IMAGE_BITMAP, 0), nullptr);  // narrower than cx
  EXPECT_EQ(QvImageList_LoadImage(h, number(301), 0, 0, CLR_NONE, IMAGE_BITMAP, 0), nullptr);
  EXPECT_EQ(QvImageList_LoadImage(h, number(999), 2, 0, CLR_NONE, IMAGE_BITMAP, 0), nullptr);
  EXPECT_EQ(QvImageList_LoadImage(nullptr, number(301), 2, 0, CLR_NONE, IMAGE_BITMAP, 0), nullptr);
}
