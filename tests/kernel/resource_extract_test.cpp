// Resources written into files through the drive mapping, byte for byte, over longer
// files, and the failures of each step.
#include "kernel/resource_extract.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "kernel/error_codes.h"
#include "kernel/lang_resources.h"
#include "tests/kernel/lang_fixture.h"
#include "tests/platform/mapped_drive.h"

namespace {

std::vector<BYTE> resourceBytes(HQVLANG h, UINT name, LPCWSTR type) {
  DWORD size = 0;
  const BYTE* data =
      static_cast<const BYTE*>(LockResource(QvLoadResourceCustom(h, MAKEINTRESOURCEW(name), type, &size)));
  return std::vector<BYTE>(data, data + size);
}

struct ResourceExtract : MappedDrive {
  HQVLANG lang = nullptr;
  void SetUp() override {
    MappedDrive::SetUp();
    ASSERT_EQ(QvLang_Open(&lang, programModule(), 0, 0), S_OK);
  }
  void TearDown() override {
    QvLang_Close(lang);
    MappedDrive::TearDown();
  }
  std::vector<BYTE> file(const char* relative) const {
    std::ifstream in(posix(relative), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

}  // namespace

TEST_F(ResourceExtract, TheFileHoldsTheResourceExactly) {
  const std::vector<BYTE> bitmap = resourceBytes(lang, 301, RT_BITMAP);
  ASSERT_EQ(bitmap.size(), 112u);
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(301), RT_BITMAP, u"C:\\bitmap.bmp"), S_OK);
  EXPECT_EQ(file("bitmap.bmp"), bitmap);
  // Over a longer file: nothing of it is left after the resource.
  std::ofstream(posix("longer.bin"), std::ios::binary) << std::string(500, 'x');
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(301), RT_BITMAP, u"C:\\longer.bin"), S_OK);
  EXPECT_EQ(file("longer.bin"), bitmap);
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(500), RT_RCDATA, u"C:\\longer.bin"), S_OK);
  EXPECT_EQ(file("longer.bin"), (std::vector<BYTE>{'A', 0}));
}

TEST_F(ResourceExtract, TheLanguageModulesResourceWhileItIsInUse) {
  HMODULE module = LoadLibraryExW(wideOf(QV_LANGUAGE_MODULE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  lang->languageModule = module;
  lang->languageInUse = 1;
  lang->languageId = 0x407;
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(500), RT_RCDATA, u"C:\\de.bin"), S_OK);
  EXPECT_EQ(file("de.bin"), (std::vector<BYTE>{'E', 0}));
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(502), RT_RCDATA, u"C:\\base.bin"), S_OK);
  EXPECT_EQ(file("base.bin"), (std::vector<BYTE>{'D', 0}));
  lang->languageModule = lang->baseModule;
  lang->languageInUse = 0;
  FreeLibrary(module);
}

TEST_F(ResourceExtract, EachStepsFailure) {
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(999), RT_RCDATA, u"C:\\x"), QV_E_NOTFOUND);
  EXPECT_EQ(QvExtractResourceToFile(nullptr, MAKEINTRESOURCEW(500), RT_RCDATA, u"C:\\x"), QV_E_NOTFOUND);
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(700), RT_RCDATA, u"C:\\x"), E_UNEXPECTED);  // empty
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(500), RT_RCDATA, u"C:\\no\\such\\x"), QV_E_OPENFAILED);
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(500), RT_RCDATA, u"Q:\\x"), QV_E_OPENFAILED);  // no drive
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(500), RT_RCDATA, nullptr), QV_E_OPENFAILED);
  EXPECT_TRUE(file("x").empty());
  // A device that takes no bytes: the write fails and is reported.
  mapDrive('D', "/dev");
  EXPECT_EQ(QvExtractResourceToFile(lang, MAKEINTRESOURCEW(301), RT_BITMAP, u"D:\\full"), QV_E_WRITEFAILED);
}
