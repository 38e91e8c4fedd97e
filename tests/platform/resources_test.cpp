/*
 * Checks resources from their text definitions to what a program reads back. Small helpers build
 * expected image bytes by hand and turn a string id or resource handle into a value that can be
 * compared. The tests run the resource compiler, look up the program's own resources and those of
 * a separately loaded image, and feed cut or damaged bytes to the parser. QV_TEST_DATAFILE is the
 * shared input: one test fixes its exact bytes, others load or shorten it. The UI language
 * outlives a test, so the tests that change it use a fixture that puts it back.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/library.h"
#include "platform/resource_image.h"
#include "platform/ui_language.h"
#include "tests/tools/temp_folder.h"

namespace {

std::vector<BYTE> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// A missing string and an empty one both come back as u"", because a count of 0 or less gives no
// text. Strings longer than 63 characters would be cut, since the buffer also holds the
// terminator.
std::u16string loadString(HMODULE module, UINT id) {
  WCHAR text[64];
  int n = LoadStringW(module, id, text, 64);
  return std::u16string(text, n > 0 ? n : 0);
}

// The {9, 9, 9} stands for a null pointer, so a failed load cannot pass for a resource without
// data, which gives an empty vector.
std::vector<BYTE> dataOf(HMODULE module, HRSRC r) {
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(module, r)));
  return p ? std::vector<BYTE>(p, p + SizeofResource(module, r)) : std::vector<BYTE>{9, 9, 9};
}

// One entry of the .res layout, written out field by field.
void entry(std::vector<BYTE>& image, WORD type, WORD name, WORD flags, WORD language, const std::vector<BYTE>& data) {
  // The shifts write the low byte first whatever the byte order of the host: 32 becomes 20 00 00
  // 00.
  auto u32 = [&](DWORD v) {
    for (int i = 0; i < 4; ++i) image.push_back(BYTE(v >> (8 * i)));
  };
  auto u16 = [&](WORD v) { image.push_back(BYTE(v)), image.push_back(BYTE(v >> 8)); };
  u32((DWORD)data.size());
  u32(32);  // header size
  // 0xFFFF says that a number follows where a text could stand, so type 10 is written FF FF 0A 00.
  // With both fields numeric the header is 32 bytes, the size given above; a text type or name
  // would need another size.
  u16(0xFFFF), u16(type), u16(0xFFFF), u16(name);
  u32(0);  // data version
  u16(flags), u16(language);
  u32(0), u32(0);  // version, characteristics
  // The size field counts the data alone. The zeros added after it bring the next entry to a
  // multiple of 4, and since each entry starts on such a multiple, the size of the whole image can
  // be tested: 66 bytes grow to 68.
  image.insert(image.end(), data.begin(), data.end());
  while (image.size() % 4) image.push_back(0);
}

std::vector<BYTE> utf16(const std::u16string& s) {
  std::vector<BYTE> out;
  for (char16_t c : s) out.push_back(BYTE(c)), out.push_back(BYTE(c >> 8));
  return out;
}

// The resource image file, by name.
LPCWSTR platformTestPath() {
  // Both strings are static because the caller gets a bare pointer into the second one. Each byte
  // of the path becomes one UTF-16 unit, which is right for ASCII paths.
  static const std::string path = QV_TEST_DATAFILE;
  static const std::u16string name(path.begin(), path.end());
  return name.c_str();
}

// Puts the thread's and the user's UI language back after each test, even one that stopped at a
// failed ASSERT. Other tests in the process count on the defaults, such as 0x0409 as the first
// answer.
struct ThreadLanguage : ::testing::Test {
  void TearDown() override {
    SetThreadUILanguage(0);
    platform::setUserDefaultUILanguage(0);
  }
};

}  // namespace

TEST(ResourceCompiler, WritesTheStandardLayoutWithTerminatedStringsInBlocksOfSixteen) {
  std::vector<BYTE> expected;
  entry(expected, 0, 0, 0, 0, {});                 // every image begins with the empty entry
  entry(expected, 10, 7, 0x0030, 0x0407, {7, 7});  // data, in the order defined
  std::vector<BYTE> block;
  // A string that is absent still takes its place as a count of 0, two bytes long. Without these
  // the reader, which finds a string by stepping over those before it, would arrive at the wrong
  // id.
  for (int i = 0; i < 5; ++i) block.push_back(0), block.push_back(0);  // strings 0 to 4 are absent
  block.push_back(5), block.push_back(0);                              // string 5: four characters and the terminator
  std::vector<BYTE> five = utf16(std::u16string(u"F\u00FCnf") + u'\0');
  block.insert(block.end(), five.begin(), five.end());
  for (int i = 6; i < 16; ++i) block.push_back(0), block.push_back(0);
  // Ids are grouped by sixteen and blocks are numbered from 1, so string 5 is in block 5 / 16 + 1
  // = 1. The data is 10 + 2 + 10 + 20 = 42 bytes.
  entry(expected, 6, 1, 0x1030, 0x0407, block);  // the block of strings 0 to 15 is named 1
  // The helper padded the image from 142 to 144 bytes; these two zeros are taken off again.
  expected.resize(expected.size() - 2);          // the last entry ends with its data
  EXPECT_EQ(readFile(QV_TEST_DATAFILE), expected);
}

// Each faulty text must give exit code 1, a message with the file and line, and no output file.
// The messages start at the colon because the path in front of them is known only at run time.
TEST(ResourceCompiler, RefusesFaultyDefinitionsWithTheirLine) {
  toolstest::TempFolder folder("qv-rescomp");
  std::filesystem::create_directories(folder.path);
  struct Case {
    const char* definitions;
    const char* message;
  } cases[] = {
      {"string 1 \"a\"\nstring 1 \"b\"\n", ":2: error: the string is defined twice"},
      {"# note\nstring 70000 \"a\"\n", ":2: error: a string id is a number below 0x10000"},
      {"string 1 \"open\n", ":1: error: the quoted text does not end"},
      {"string 1 \"\\q\"\n", ":1: error: unknown escape"},
      {"string 1 \"\xC3\"\n", ":1: error: malformed UTF-8"},
      {"data 10 1 0G\n", ":1: error: data bytes are two hex digits each"},
      {"data 6 1 00\n", ":1: error: string tables are made from string lines"},
      {"menu 1\n", ":1: error: unknown statement 'menu'"},
      {"language 0x10000\n", ":1: error: language needs a number"},
      {"string 2 \"x\" extra\n", ":1: error: unexpected text at the end of the line"},
  };
  for (const Case& c : cases) {
    const std::string defs = folder.file("faulty.resources"), out = folder.file("faulty.res");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the compiler opens it.
    std::ofstream(defs, std::ios::binary) << c.definitions;
    // The cases share one output name. Removing it first makes the check for its absence speak of
    // this run alone.
    std::filesystem::remove(out);
    // Errors may go to the error stream, which popen does not capture, so the shell joins it to
    // the output.
    FILE* p = popen((std::string(QV_RESOURCE_COMPILER) + " " + defs + " --res " + out + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    // The output is read to its end before pclose, so the compiler is not cut off while it still
    // writes.
    char buffer[512];
    std::string printed;
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) printed.append(buffer, n);
    // This is a wait status, not the exit code itself. The macros below take the code out and tell
    // a normal exit from a death by signal.
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.definitions;
    EXPECT_NE(printed.find(defs + c.message), std::string::npos) << printed;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.definitions;
  }
}

TEST_F(ThreadLanguage, TheProgramsOwnResourcesByNameTypeAndLanguage) {
  // Strings: the thread's UI language decides between the English and German tables.
  EXPECT_EQ(loadString(nullptr, 1), u"One");
  // String 17 is in block 17 / 16 + 1 = 2, at place 1. Block 1 exists in both languages and block
  // 2 only in English, which the checks with German set rely on.
  EXPECT_EQ(loadString(nullptr, 17), u"Seventeen");
  EXPECT_EQ(loadString(nullptr, 18), u"Eighteen \"quoted\" K\u00F6ln \u20AC");
  EXPECT_EQ(loadString(nullptr, 2), u"");   // in a block, but not defined
  EXPECT_EQ(loadString(nullptr, 40), u"");  // no such block
  SetThreadUILanguage(0x0407);
  EXPECT_EQ(loadString(nullptr, 1), u"Eins");
  EXPECT_EQ(loadString(nullptr, 17), u"Seventeen");  // only in English: the English block
  SetThreadUILanguage(0);

  // A row with an error of 0 must be found and have exactly this data; another value must be the
  // last error after a null result. 0xFFFF is used here only to choose the function and is not
  // passed on as a language.
  struct Lookup {
    LPCWSTR type, name;
    WORD language;  // FindResourceExW's, or 0xFFFF for FindResourceW
    std::vector<BYTE> data;
    DWORD error;  // when not found
  } lookups[] = {
      {RT_RCDATA, u"Blob", 0xFFFF, {1, 2, 3}, 0},
      {RT_RCDATA, u"bLOB", 0xFFFF, {1, 2, 3}, 0},  // names compare without case
      {RT_RCDATA, MAKEINTRESOURCEW(300), 0xFFFF, {0xAA}, 0},
      {RT_RCDATA, u"#300", 0xFFFF, {0xAA}, 0},  // "#300" is the number 300
      {RT_RCDATA, MAKEINTRESOURCEW(300), 0x0407, {0xBB}, 0},
      {RT_RCDATA, MAKEINTRESOURCEW(300), 0x0409, {0xAA}, 0},
      {RT_RCDATA, MAKEINTRESOURCEW(301), 0xFFFF, {0xCC}, 0},  // the language-neutral one first
      {RT_RCDATA, MAKEINTRESOURCEW(301), 0x0409, {0xDD}, 0},
      {RT_RCDATA, MAKEINTRESOURCEW(302), 0xFFFF, {}, 0},  // a resource without data
      {u"custom", u"NAMED", 0xFFFF, {0x0A, 0x0B}, 0},
      {RT_RCDATA, MAKEINTRESOURCEW(300), 0x040C, {}, ERROR_RESOURCE_LANG_NOT_FOUND},
      {RT_RCDATA, u"Nothing", 0xFFFF, {}, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_MENU, MAKEINTRESOURCEW(1), 0xFFFF, {}, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {RT_RCDATA, u"#", 0xFFFF, {}, ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Lookup& l : lookups) {
    // Clears what an earlier row left, so that the code checked below comes from this lookup.
    SetLastError(0);
    // The two functions take their arguments in different orders: name before type here, type
    // before name in the Ex form.
    HRSRC r = l.language == 0xFFFF ? FindResourceW(nullptr, l.name, l.type)
                                   : FindResourceExW(nullptr, l.type, l.name, l.language);
    if (l.error) {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(GetLastError(), l.error);
      continue;
    }
    // A numeric name is carried in the pointer itself and must not be read as text, so the failure
    // message prints the number, or -1 for a real text.
    ASSERT_NE(r, nullptr) << (IS_INTRESOURCE(l.name) ? (int)(ULONG_PTR)l.name : -1);
    EXPECT_EQ(dataOf(nullptr, r), l.data);
  }
  // With the thread's UI language German, the German one of two comes first.
  SetThreadUILanguage(0x0407);
  // The same lookup gave 0xAA in the table above, where no thread language was set.
  EXPECT_EQ(dataOf(nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(300), RT_RCDATA)), std::vector<BYTE>{0xBB});

  std::vector<WORD> languages;
  // The lambda captures nothing, as it must to become a plain callback pointer; the vector travels
  // through the LONG_PTR parameter instead. Returning TRUE asks for the next language.
  auto collect = [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) -> BOOL {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
  };
  ASSERT_TRUE(EnumResourceLanguagesW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(301), collect, (LONG_PTR)&languages));
  EXPECT_EQ(languages, (std::vector<WORD>{0, 0x0409}));
  EXPECT_FALSE(EnumResourceLanguagesW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(999), collect, (LONG_PTR)&languages));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(LoadStringW, BufferRules) {
  WCHAR text[8];
  // The filling shows that a terminator was really written: text[0] is 0 afterwards only if the
  // call put it there, also when it returns 0.
  std::fill(text, text + 8, u'#');
  EXPECT_EQ(LoadStringW(nullptr, 17, text, 5), 4);  // cut to what fits beside the terminator
  EXPECT_EQ(std::u16string(text), u"Seve");
  EXPECT_EQ(LoadStringW(nullptr, 17, text, 1), 0);
  EXPECT_EQ(text[0], 0);
  std::fill(text, text + 8, u'#');
  EXPECT_EQ(LoadStringW(nullptr, 2, text, 8), 0);
  EXPECT_EQ(text[0], 0);
  // Size 0: a pointer to the text where it lies, and its length.
  const WCHAR* inPlace = nullptr;
  // With size 0 the buffer argument is taken as the address of a pointer, hence the cast. The
  // length must be used with it, as in the comparison below, and not a search for a terminator.
  EXPECT_EQ(LoadStringW(nullptr, 1, reinterpret_cast<LPWSTR>(&inPlace), 0), 3);
  ASSERT_NE(inPlace, nullptr);
  EXPECT_EQ(std::u16string(inPlace, 3), u"One");
  // A null buffer with a size above 0, and a negative size, both give 0 characters.
  EXPECT_EQ(LoadStringW(nullptr, 1, nullptr, 8), 0);
  EXPECT_EQ(LoadStringW(nullptr, 1, text, -1), 0);
}

TEST(DataModules, LoadAsDataOnlyAndFreeOnce) {
  HMODULE m = LoadLibraryExW(platformTestPath(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(m) & 1, 1u);  // the data-module mark, as on Windows
  EXPECT_EQ(GetProcAddress(m, "main"), nullptr);
  EXPECT_EQ(loadString(m, 5), u"F\u00FCnf");  // German only: the only one there
  HRSRC r = FindResourceExW(m, RT_RCDATA, MAKEINTRESOURCEW(7), 0x0407);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(dataOf(m, r), (std::vector<BYTE>{7, 7}));
  // A resource handle belongs to its module. Asking the program, which is the null module, for one
  // found in m gives null and a size of 0.
  EXPECT_EQ(LoadResource(nullptr, r), nullptr);  // not a resource of the program
  EXPECT_EQ(SizeofResource(nullptr, r), 0u);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(7), RT_RCDATA), nullptr);
  // The same file loaded again gets a handle of its own, so freeing the first leaves the strings
  // of the second readable.
  HMODULE second = LoadLibraryExW(platformTestPath(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, m);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_FALSE(FreeLibrary(m));  // a module freed once is gone
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(loadString(second, 5), u"F\u00FCnf");
  EXPECT_TRUE(FreeLibrary(second));
}

TEST(DataModules, OnlyWellFormedImagesLoad) {
  toolstest::TempFolder folder("qv-datamodule");
  std::filesystem::create_directories(folder.path);
  const std::vector<BYTE> image = readFile(QV_TEST_DATAFILE);
  // The first case lacks one byte: the last entry announces 42 bytes of data and 41 are left. The
  // other two are shorter than a single 32-byte header.
  struct Case {
    std::vector<BYTE> bytes;
    DWORD error;
  } cases[] = {
      {std::vector<BYTE>(image.begin(), image.end() - 1), ERROR_BAD_EXE_FORMAT},  // cut short
      {std::vector<BYTE>{'M', 'Z', 0x90, 0}, ERROR_BAD_EXE_FORMAT},
      {{}, ERROR_BAD_EXE_FORMAT},
  };
  for (const Case& c : cases) {
    const std::string path = folder.file("bad.LNG");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    const std::u16string name(path.begin(), path.end());
    SetLastError(0);
    EXPECT_EQ(LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A missing path and a folder are told apart from a malformed image by their own error codes.
  const std::u16string missing = u"/no/such/folder/x.LNG", folderName(folder.path.u16string());
  EXPECT_EQ(LoadLibraryExW(missing.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadLibraryExW(folderName.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST(ResourceImage, EveryCutOfAnImageIsReadInsideIt) {
  const std::vector<BYTE> image = readFile(QV_TEST_DATAFILE);
  ASSERT_GT(image.size(), 64u);
  std::vector<platform::ResourceEntry> entries;
  std::string fault;
  // The image holds three entries, but the empty one at the start is not reported, which leaves
  // the data entry and the string block.
  ASSERT_TRUE(platform::parseResourceImage(image.data(), image.size(), &entries, &fault)) << fault;
  ASSERT_EQ(entries.size(), 2u);
  // Length 0 is among the cuts and is refused too, so an image needs at least the empty entry.
  for (size_t n = 0; n < image.size(); ++n) {
    std::vector<BYTE> cut(image.begin(), image.begin() + n);  // exactly n bytes: overreads show
    const bool ok = platform::parseResourceImage(cut.data(), cut.size(), &entries, &fault);
    // Whole images: the empty entry alone (32 bytes), and the first entry's end (66) with
    // or without the padding to the next entry.
    EXPECT_EQ(ok, n == 32 || (n >= 66 && n <= 68)) << n << ": " << fault;
  }
}

TEST(ResourceImage, MalformedEntriesAreRefusedWithTheirOffset) {
  std::vector<BYTE> good;
  entry(good, 0, 0, 0, 0, {});
  entry(good, 10, 1, 0, 0x409, {1, 2, 3, 4});
  // Copies the good image and overwrites bytes at one place, so each case has a single fault. The
  // second entry starts at 32, with its data size there, its header size at 36 and its type at 40.
  auto with = [&](size_t at, std::vector<BYTE> bytes) {
    std::vector<BYTE> v = good;
    std::copy(bytes.begin(), bytes.end(), v.begin() + at);
    return v;
  };
  struct Case {
    std::vector<BYTE> image;
    const char* fault;
  } cases[] = {
      {with(0, {1}), "offset 0: the image does not begin with the empty entry"},
      {with(32, {0xFF, 0xFF, 0xFF, 0x7F}), "offset 32: the data lies outside the image"},
      {with(36, {0xFF, 0, 0, 0}), "offset 32: the header size lies outside the image"},
      {with(36, {33, 0, 0, 0}), "offset 32: the header size is not a multiple of 4"},
      {with(36, {16, 0, 0, 0}), "offset 32: the header size lies outside the image"},
      // A type text that runs to the end of the header without a terminator.
      {with(40, {'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 'F', 0, 'G', 0, 'H', 0, 'I', 0, 'J', 0, 'K', 0, 'L', 0}),
       "offset 32: the type is malformed or not inside the header"},
  };
  // The exact text also fixes the order of the checks. From offset 32 there are 36 bytes left: a
  // header size of 255 is reported as outside the image although it is no multiple of 4 either,
  // while 33 fits and fails on the multiple. A size of 16 is less than the fixed fields need.
  for (const Case& c : cases) {
    std::vector<platform::ResourceEntry> entries;
    std::string fault;
    EXPECT_FALSE(platform::parseResourceImage(c.image.data(), c.image.size(), &entries, &fault));
    EXPECT_EQ(fault, c.fault);
  }
  std::vector<platform::ResourceEntry> entries;
  std::string fault;
  // A null image is refused even when the size claims 64 bytes.
  EXPECT_FALSE(platform::parseResourceImage(nullptr, 64, &entries, &fault));
}

TEST(ResourceImage, CountedStringsStayInsideTheirBlock) {
  // Two strings: "ab" (2) and "xyz" (3); a block cut anywhere never yields a string past its end.
  const std::vector<BYTE> block = {2, 0, 'a', 0, 'b', 0, 3, 0, 'x', 0, 'y', 0, 'z', 0};
  const WCHAR* text = nullptr;
  WORD count = 0;
  // Only the low four bits of the id choose the place in the block: 0x21 is place 1. The reader
  // steps over the 6 bytes of "ab" and finds the count 3.
  ASSERT_TRUE(platform::findCountedString(block.data(), (DWORD)block.size(), 0x21, &text, &count));
  EXPECT_EQ(std::u16string(text, count), u"xyz");
  // String 1 ends with the last of the 14 bytes, so no shorter block may yield it.
  for (size_t n = 0; n < block.size(); ++n) {
    std::vector<BYTE> cut(block.begin(), block.begin() + n);
    EXPECT_FALSE(platform::findCountedString(cut.data(), (DWORD)n, 1, &text, &count)) << n;
  }
  // Place 2 would begin exactly at the end of the block, where there is no count left to read.
  EXPECT_FALSE(platform::findCountedString(block.data(), (DWORD)block.size(), 2, &text, &count));
}

TEST_F(ThreadLanguage, ThreadAndProcessLanguageRecords) {
  // These defaults hold only while no earlier test has left another language behind.
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
  EXPECT_EQ(GetThreadUILanguage(), 0x0409);
  platform::setUserDefaultUILanguage(0x0411);
  EXPECT_EQ(GetThreadUILanguage(), 0x0411);  // follows the user's until set
  EXPECT_EQ(SetThreadUILanguage(0x0407), 0x0407);
  EXPECT_EQ(GetThreadUILanguage(), 0x0407);
  EXPECT_TRUE(SetThreadLocale(0x0407));
  EXPECT_EQ(GetThreadLocale(), 0x0407u);
  EXPECT_FALSE(SetThreadLocale(0));
  EXPECT_TRUE(SetThreadPreferredUILanguages(MUI_LANGUAGE_ID, nullptr, nullptr));
  EXPECT_TRUE(SetThreadPreferredUILanguages(MUI_RESET_FILTERS, nullptr, nullptr));
  // An unknown flag is refused, and so is a list of languages, although a null list was accepted
  // with the same flag above.
  EXPECT_FALSE(SetThreadPreferredUILanguages(0x10000, nullptr, nullptr));
  EXPECT_FALSE(SetThreadPreferredUILanguages(MUI_LANGUAGE_ID, u"0407\0", nullptr));
  // The 9 is not a layout in use here, so the value read back must have come from the call.
  DWORD layout = 9;
  EXPECT_TRUE(SetProcessDefaultLayout(LAYOUT_RTL));
  EXPECT_TRUE(GetProcessDefaultLayout(&layout));
  EXPECT_EQ(layout, (DWORD)LAYOUT_RTL);
  EXPECT_FALSE(SetProcessDefaultLayout(2));
  // The layout belongs to the process and the fixture does not reset it, so the test does.
  EXPECT_TRUE(SetProcessDefaultLayout(0));
  EXPECT_TRUE(GetProcessDefaultLayout(&layout));
  EXPECT_EQ(layout, 0u);
  InitMUILanguage(0x0411);
  EXPECT_EQ(platform::commonControlsLanguage(), 0x0411);
}
