/*
 * Drives the registry calls against a store kept as text files, one for the current user's root
 * and one for the machine's, in a temporary folder named by an environment variable. The fixture
 * gives each test an empty folder and a fresh in-memory store, and the helpers wrap the calls that
 * create keys and set or query values. Calling resetRegistry makes the next access read the files
 * again, which is how tests tell what was saved from what was only in memory. A separate probe
 * program works on the same files to check sharing between processes. Handles from create are
 * closed by the test that asked for them.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hresult.h"
#include "tests/tools/temp_folder.h"

namespace {

// Gives UTF-16 with the low byte first, so U+20AC becomes AC 20. With the terminator, empty text
// is two zero bytes and not an empty vector.
std::vector<BYTE> bytesOf(const std::u16string& text, bool terminate = true) {
  std::vector<BYTE> out;
  for (char16_t c : text) out.push_back(BYTE(c)), out.push_back(BYTE(c >> 8));
  if (terminate) out.push_back(0), out.push_back(0);
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode keeps the bytes exact, which the damaged-file cases and their comparisons depend on.
// An existing file is replaced.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Each test has a registry folder of its own and starts as a new process would.
struct Registry : ::testing::Test {
  toolstest::TempFolder folder{"qv-registry"};
  std::string userFile, machineFile;

  // The variables are set before the reset, so that the store starts on this test's folder. Taking
  // the reports empties the list, and a later count then covers this test alone.
  void SetUp() override {
    std::filesystem::create_directories(folder.path);
    setenv("QV_REGISTRY_DIR", folder.path.c_str(), 1);
    setenv("QV_REGISTRY_ADMIN", "0", 1);
    userFile = folder.file("user-registry.txt");
    machineFile = folder.file("machine-registry.txt");
    platform::resetRegistry();
    platform::takeRegistryReports();
  }
  // The store is dropped while the variables still name this test's folder, and nothing of it
  // carries over to the next test.
  void TearDown() override {
    platform::resetRegistry();
    unsetenv("QV_REGISTRY_DIR");
    unsetenv("QV_REGISTRY_ADMIN");
  }

  // Uses EXPECT because ASSERT cannot return from a function with a result. After a failure the
  // test goes on with whatever handle the call left, null at the start.
  static HKEY create(HKEY root, LPCWSTR path, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key, disposition), ERROR_SUCCESS);
    return key;
  }
  static LSTATUS set(HKEY key, LPCWSTR name, DWORD type, const std::vector<BYTE>& data) {
    return RegSetValueExW(key, name, 0, type, data.data(), (DWORD)data.size());
  }
  // The value's type and bytes, or the error.
  static LSTATUS get(HKEY key, LPCWSTR name, DWORD* type, std::vector<BYTE>* data) {
    // Asks for the size first with a null buffer, then fetches the bytes. The 0xCC filling makes
    // any byte the second call leaves unwritten show up in a comparison. For a value without bytes
    // the vector's pointer may be null, and the second call is then just another size query.
    DWORD size = 0;
    LSTATUS e = RegQueryValueExW(key, name, nullptr, type, nullptr, &size);
    if (e) return e;
    data->assign(size, 0xCC);
    return RegQueryValueExW(key, name, nullptr, type, data->data(), &size);
  }
  // Lays the number out low byte first: 0x407 becomes 07 04 00 00.
  static std::vector<BYTE> dword(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

  // Runs the second process; answers its exit status and what it printed.
  static int probe(const std::string& arguments, std::string* output = nullptr) {
    // The command goes through a shell, so callers put key paths in single quotes to keep the
    // backslashes. The child inherits the environment and therefore opens the same registry
    // folder.
    FILE* p = popen((std::string(QV_REGISTRY_PROBE) + " " + arguments).c_str(), "r");
    if (!p) return -1;
    char buffer[512];
    std::string text;
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) text.append(buffer, n);
    // Output has been read to its end by now, so the child cannot be stuck on a full pipe while
    // pclose waits for it.
    int status = pclose(p);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

struct TypedValue {
  const char16_t* name;
  DWORD type;
  std::vector<BYTE> data;
};

// Holds the awkward cases a text format could lose: text without a terminator or with an odd byte
// count, a surrogate without its partner, a number of three bytes, a type with no name, and a
// value name containing a line break, quotes and a backslash. The list is built anew on each call,
// so the values set and those compared come from the same source.
std::vector<TypedValue> typedValues() {
  return {
      {u"Text", REG_SZ, bytesOf(u"C:\\Program Files\\\"x\"\t\u00E9\u20AC\U0001F600")},
      {u"Empty text", REG_SZ, bytesOf(u"")},
      {u"Unterminated", REG_SZ, bytesOf(u"abc", false)},
      {u"Odd text", REG_SZ, {0x41, 0x00, 0x42}},
      {u"Lone surrogate", REG_SZ, bytesOf(std::u16string(1, char16_t(0xD800)) + u"z")},
      {u"Expand", REG_EXPAND_SZ, bytesOf(u"%TEMP%\\x")},
      {u"Multi", REG_MULTI_SZ, bytesOf(std::u16string(u"one\0two\0", 8))},
      {u"Empty multi", REG_MULTI_SZ, bytesOf(u"")},
      {u"Multi with a gap", REG_MULTI_SZ, bytesOf(std::u16string(u"a\0\0b\0", 5))},
      {u"Binary", REG_BINARY, {0x00, 0xFF, 0x10, 0x0A}},
      {u"No bytes", REG_BINARY, {}},
      {u"Number", REG_DWORD, {0x07, 0x04, 0x00, 0x80}},
      {u"Short number", REG_DWORD, {0x01, 0x02, 0x03}},
      {u"Wide number", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0xF8}},
      {u"Other type", 0x12345678u, {9, 8, 7}},
      {u"", REG_SZ, bytesOf(u"the default value")},
      {u"Line\nbreak \"name\" \\", REG_DWORD, {1, 0, 0, 0}},
  };
}

}  // namespace

TEST_F(Registry, TypedValuesComeBackByteForByteInTheProcessAndAfterALoad) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Quonmark\\Test\\1.2\\Metrics");
  for (const TypedValue& v : typedValues()) ASSERT_EQ(set(key, v.name, v.type, v.data), ERROR_SUCCESS);
  RegCloseKey(key);
  // The first pass reads the tree still in memory, the second what was parsed back from the file.
  // A value that passes only the first was lost in writing or reading the text.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass ? "after the store was read again from its file" : "in memory");
    if (pass) platform::resetRegistry();
    // The path differs in case from the one created, so the lookup must ignore case in both
    // passes.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\QUONMARK\\test\\1.2\\metrics", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    for (const TypedValue& v : typedValues()) {
      DWORD type = 0;
      std::vector<BYTE> data;
      ASSERT_EQ(get(key, v.name, &type, &data), ERROR_SUCCESS) << std::string(v.name, v.name + 4).c_str();
      EXPECT_EQ(type, v.type);
      EXPECT_EQ(data, v.data);
    }
    // Text comes first although Binary would precede it alphabetically. The second pass shows that
    // the file keeps this order too.
    DWORD index = 0;
    WCHAR name[64];
    DWORD chars = 64;
    ASSERT_EQ(RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Text");  // values enumerate in the order first set
    RegCloseKey(key);
  }
}

TEST_F(Registry, TheFileIsTextWithEveryKeyParentsFirst) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Quonmark\\App\\Lang");
  ASSERT_EQ(set(key, u"ULangID", REG_DWORD, dword(0x407)), ERROR_SUCCESS);
  ASSERT_EQ(set(key, u"Name", REG_SZ, bytesOf(u"K\u00F6ln \"1\"")), ERROR_SUCCESS);
  ASSERT_EQ(set(key, u"List", REG_MULTI_SZ, bytesOf(std::u16string(u"a\0b\0", 4))), ERROR_SUCCESS);
  ASSERT_EQ(set(key, u"Raw", REG_BINARY, {1, 0xAB}), ERROR_SUCCESS);
  ASSERT_EQ(set(key, u"Big", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0x80}), ERROR_SUCCESS);
  RegCloseKey(key);
  // A key without values must still get its own line, or it would vanish at the next load.
  RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\Empty"));
  // Missing parents are created and written too, starting with the root as an empty name.
  // Software\Empty stands before Software\Quonmark although it was created later, while values
  // stay in the order they were set. Numbers are written as numbers, not as bytes: 01 00 00 00 00
  // 00 00 80 becomes 8000000000000001. Text is UTF-8 with quotes and backslashes escaped.
  EXPECT_EQ(readFile(userFile),
            "Quonmark registry 1\n"
            "[\"\"]\n"
            "[\"Software\"]\n"
            "[\"Software\\\\Empty\"]\n"
            "[\"Software\\\\Quonmark\"]\n"
            "[\"Software\\\\Quonmark\\\\App\"]\n"
            "[\"Software\\\\Quonmark\\\\App\\\\Lang\"]\n"
            "\"ULangID\"=dword:00000407\n"
            "\"Name\"=sz:\"K\xC3\xB6ln \\\"1\\\"\"\n"
            "\"List\"=multi_sz:\"a\",\"b\"\n"
            "\"Raw\"=hex:01,AB\n"
            "\"Big\"=qword:8000000000000001\n");
  EXPECT_FALSE(std::filesystem::exists(machineFile));  // nothing was written there
}

TEST_F(Registry, ASecondProcessReadsWhatThisOneWroteAndTheOtherWayRound) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Quonmark\\Shared");
  ASSERT_EQ(set(key, u"FromParent", REG_DWORD, dword(1234)), ERROR_SUCCESS);
  std::string printed;
  // The probe prints the type number, then the bytes in hex. REG_DWORD is 4, and 1234 is 0x4D2,
  // hence d2,04,00,00.
  ASSERT_EQ(probe("get 'Software\\Quonmark\\Shared' FromParent", &printed), 0);
  EXPECT_EQ(printed, "4 d2,04,00,00\n");

  // The child writes while this process holds the tree in memory; both changes survive.
  ASSERT_EQ(probe("set-sz 'Software\\Quonmark\\Shared' FromChild hello"), 0);
  // Writing out the tree as it was before the child ran would erase FromChild. The store has to
  // take in the changed file before it adds this value and saves.
  ASSERT_EQ(set(key, u"AfterChild", REG_DWORD, dword(7)), ERROR_SUCCESS);
  DWORD type;
  std::vector<BYTE> data;
  ASSERT_EQ(get(key, u"FromChild", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_SZ);
  EXPECT_EQ(data, bytesOf(u"hello"));
  ASSERT_EQ(probe("get 'Software\\Quonmark\\Shared' AfterChild", &printed), 0);
  EXPECT_EQ(printed, "4 07,00,00,00\n");
  ASSERT_EQ(probe("get 'Software\\Quonmark\\Shared' FromParent", &printed), 0);
  EXPECT_EQ(printed, "4 d2,04,00,00\n");
  // The probe's exit status carries the registry error, here 2, which fits in the eight bits an
  // exit status has.
  EXPECT_EQ(probe("get 'Software\\Quonmark\\Shared' Missing"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, QueryBufferRules) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Q");
  ASSERT_EQ(set(key, u"V", REG_BINARY, {1, 2, 3, 4, 5}), ERROR_SUCCESS);
  // The 99 is no type in use here, so it shows whether a call really stored one. A query with a
  // null buffer gives the size and type and still succeeds.
  DWORD type = 99, size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  // One byte short of the five needed. The call fails but still reports the full size and the
  // type, so a caller can enlarge its buffer and try again.
  size = 4;
  type = 99;
  EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  EXPECT_EQ(small[0], 0xEE);  // nothing written
  // A buffer without a size is refused because its capacity is unknown. With both null the call
  // only tells whether the value exists.
  EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, small, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, u"W", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A null and an empty name both mean the default value.
  ASSERT_EQ(set(key, nullptr, REG_DWORD, dword(5)), ERROR_SUCCESS);
  std::vector<BYTE> data;
  EXPECT_EQ(get(key, u"", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(data, dword(5));
  EXPECT_EQ(RegDeleteValueW(key, u""), ERROR_SUCCESS);
  // Fails because the line above, using the empty name, already removed the value that was set
  // with a null name.
  EXPECT_EQ(RegDeleteValueW(key, nullptr), ERROR_FILE_NOT_FOUND);
  // Null data is refused when the length is not zero, since there would be nothing to copy three
  // bytes from.
  EXPECT_EQ(RegSetValueExW(key, u"N", 0, REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(Registry, PathsNamesAndHandles) {
  DWORD disposition = 0;
  // The trailing backslash is ignored: the next call, without it and in other case, opens this
  // same key instead of creating one.
  HKEY a = create(HKEY_CURRENT_USER, u"Software\\Mixed\\Case\\", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
  HKEY b = create(HKEY_CURRENT_USER, u"SOFTWARE\\mixed\\case", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);
  ASSERT_EQ(set(a, u"x", REG_DWORD, dword(1)), ERROR_SUCCESS);
  std::vector<BYTE> data;
  DWORD type;
  EXPECT_EQ(get(b, u"X", &type, &data), ERROR_SUCCESS);  // one key, two handles
  HKEY soft = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software", 0, KEY_READ, &soft), ERROR_SUCCESS);
  WCHAR name[8];
  // On entry the count is the room in the buffer with its terminator, on return the length without
  // it. Mixed has 5 letters and needs room for 6, so 5 fails below. Each call may change the
  // count, which is why it is set again.
  DWORD chars = 8;
  ASSERT_EQ(RegEnumKeyExW(soft, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Mixed");  // the case it was created with
  EXPECT_EQ(chars, 5u);
  chars = 5;
  EXPECT_EQ(RegEnumKeyExW(soft, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  chars = 8;
  EXPECT_EQ(RegEnumKeyExW(soft, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // A handle that only reads cannot write.
  EXPECT_EQ(set(soft, u"y", REG_DWORD, dword(2)), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExW(soft, u"New", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(sub, nullptr);
  RegCloseKey(soft);

  struct Refused {
    const char16_t* path;
    LSTATUS error;
  } refused[] = {
      {u"\\Software", ERROR_BAD_PATHNAME},
      {u"Software\\\\Mixed", ERROR_BAD_PATHNAME},
      {u"Software\\Nothing", ERROR_FILE_NOT_FOUND},
  };
  // Starts as a value that is not null and is never used as a handle, so the loop proves that a
  // failed open clears the output.
  HKEY k = reinterpret_cast<HKEY>(1);
  for (const Refused& r : refused) {
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, r.path, 0, KEY_READ, &k), r.error);
    EXPECT_EQ(k, nullptr);
  }
  // One character over the registry's limit of 255 for a key name.
  const std::u16string longName(256, u'n');
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
            ERROR_INVALID_PARAMETER);
  // This root is turned down as a handle, before the question whether the path exists can matter.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
  // Closing a predefined root succeeds and does nothing lasting: later tests use the same
  // constant. An ordinary handle can be closed only once.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(a), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(a), ERROR_INVALID_HANDLE);
  RegCloseKey(b);
}

TEST_F(Registry, DeletingKeys) {
  HKEY parent = create(HKEY_CURRENT_USER, u"Software\\P");
  HKEY child = create(parent, u"C");
  ASSERT_EQ(set(child, u"v", REG_DWORD, dword(3)), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\P"), ERROR_ACCESS_DENIED);  // it has a sub-key
  EXPECT_EQ(RegDeleteKeyW(parent, u"Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);  // a root stays
  // The nines make sure that the counts 1 and 0 were really written. The longest sub-key name is
  // that of C, one character.
  DWORD subKeys = 9, values = 9, longest = 0;
  ASSERT_EQ(RegQueryInfoKeyW(parent, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 1u);
  EXPECT_EQ(longest, 1u);
  EXPECT_EQ(values, 0u);
  // Deletion succeeds although a handle to the key is still open. That handle then answers
  // ERROR_KEY_DELETED to reads and writes, and still has to be closed.
  EXPECT_EQ(RegDeleteKeyW(parent, u"c"), ERROR_SUCCESS);
  EXPECT_EQ(set(child, u"w", REG_DWORD, dword(4)), ERROR_KEY_DELETED);
  std::vector<BYTE> data;
  DWORD type;
  EXPECT_EQ(get(child, u"v", &type, &data), ERROR_KEY_DELETED);
  RegCloseKey(child);
  platform::resetRegistry();  // the deletion is in the file too
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\P\\C", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  // Only C went; its parent must survive the reload even though it now has neither values nor
  // sub-keys.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\P", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

TEST_F(Registry, OnlyAnAdministratorChangesTheMachineRoot) {
  // Not an administrator: nothing there to read yet, and no way to write.
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Quonmark\\Shared Information", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &k, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\Quonmark", &k), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(std::filesystem::exists(machineFile));

  // The right takes effect without a reset, so it is not fixed when the store is first loaded.
  setenv("QV_REGISTRY_ADMIN", "1", 1);
  HKEY shared = create(HKEY_LOCAL_MACHINE, u"Software\\Quonmark\\Shared Information");
  ASSERT_EQ(set(shared, u"Locale", REG_DWORD, dword(0x409)), ERROR_SUCCESS);
  RegCloseKey(shared);
  EXPECT_TRUE(std::filesystem::exists(machineFile));
  // Each root has its own file, and a change under one must not bring the other into being.
  EXPECT_FALSE(std::filesystem::exists(userFile));

  setenv("QV_REGISTRY_ADMIN", "0", 1);
  platform::resetRegistry();
  // The same call failed above when the key had to be created. Now that it exists the call falls
  // back to opening it, and the handle it gives can read but not write.
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\Quonmark\\Shared Information", &k), ERROR_SUCCESS);
  std::vector<BYTE> data;
  DWORD type;
  EXPECT_EQ(get(k, u"Locale", &type, &data), ERROR_SUCCESS);  // an existing key opens for reading
  EXPECT_EQ(data, dword(0x409));
  EXPECT_EQ(set(k, u"Locale", REG_DWORD, dword(0x407)), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(k, u"Locale"), ERROR_ACCESS_DENIED);
  RegCloseKey(k);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Quonmark", 0, KEY_WRITE, &k), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Quonmark\\Shared Information"), ERROR_ACCESS_DENIED);
  // A missing key is reported as missing even to a caller who may not delete, so existence is
  // checked before the right. The existing key above gives ERROR_ACCESS_DENIED instead.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"x", 0, REG_DWORD, dword(1).data(), 4), ERROR_ACCESS_DENIED);
}

TEST_F(Registry, ADamagedFileIsSetAsideReportedAndNeverOverwritten) {
  const std::string good = "Quonmark registry 1\n[\"\"]\n[\"Software\"]\n\"v\"=dword:00000001\n";
  // Each text breaks a single rule of the format, so a reader that skips one check fails on one
  // recognisable case.
  const char* damaged[] = {
      "",                                                                 // not even the first line
      "Quonmark registry 2\n[\"\"]\n",                                    // another format
      "Quonmark registry 1\n\"v\"=dword:00000001\n",                      // a value before any key
      "Quonmark registry 1\n[\"\"]\n[\"A\\\\B\"]\n",                      // a key before its parent
      "Quonmark registry 1\n[\"\"]\n[\"A\"]\n[\"a\"]\n",                  // a key twice
      "Quonmark registry 1\n[\"\"]\n\"v\"=dword:0000001\n",               // seven digits
      "Quonmark registry 1\n[\"\"]\n\"v\"=sz:\"\\q\"\n",                  // an unknown escape
      "Quonmark registry 1\n[\"\"]\n\"v\"=sz:\"\xC3\x28\"\n",             // broken UTF-8
      "Quonmark registry 1\n[\"\"]\n\"v\"=dword:00000001",                // cut off mid-line
      "Quonmark registry 1\n[\"\"]\n\"v\"=dword:00000001\n\"V\"=hex:\n",  // a value twice
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // Clears what the previous case left, so that the search below can find only the file set
    // aside in this one.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) std::filesystem::remove(entry.path());
    writeFile(userFile, text);
    platform::resetRegistry();
    HKEY k = nullptr;
    // After damage the root counts as empty: even entries that came before the bad line are not
    // used, and the caller sees an ordinary missing key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    // Taking the reports also empties the list, so the check at the end of the loop shows that the
    // later change caused no second one.
    std::vector<std::string> reports = platform::takeRegistryReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(userFile + " is damaged"), std::string::npos) << reports[0];
    // The damaged text is kept aside unchanged, and a new change starts a new file.
    std::string aside;
    // Only the start of the name is compared, because the ending is chosen by the store. The
    // report must contain the full path found here.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
      if (entry.path().filename().string().rfind("user-registry.txt.damaged-", 0) == 0) aside = entry.path();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(readFile(aside), text);
    EXPECT_NE(reports[0].find(aside), std::string::npos);
    RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\New"));
    EXPECT_EQ(readFile(aside), text);
    // The new file holds the created key and its parents and nothing salvaged from the damaged
    // text.
    EXPECT_EQ(readFile(userFile), "Quonmark registry 1\n[\"\"]\n[\"Software\"]\n[\"Software\\\\New\"]\n");
    EXPECT_TRUE(platform::takeRegistryReports().empty());
  }
  writeFile(userFile, good);  // and a sound file is read as it stands
  platform::resetRegistry();
  std::vector<BYTE> data;
  DWORD type;
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(get(k, u"v", &type, &data), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_TRUE(platform::takeRegistryReports().empty());
}

TEST_F(Registry, AChangeThatCannotBeWrittenFailsAndIsNotKept) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\W");
  ASSERT_EQ(set(key, u"v", REG_DWORD, dword(1)), ERROR_SUCCESS);
  const std::string before = readFile(userFile);
  // The temporary file's place is taken by a folder, so the new file cannot be made.
  const std::string blocker = userFile + ".tmp-" + std::to_string(getpid());
  // The name has to match the store's own temporary file, the target followed by .tmp- and the
  // process id. If that scheme changes, this folder blocks nothing and the writes below succeed.
  std::filesystem::create_directory(blocker);
  // One write changes an existing value and the other adds a new one. Both must be undone in
  // memory as well, or readers would see data that the file never received.
  EXPECT_EQ(set(key, u"v", REG_DWORD, dword(2)), ERROR_WRITE_FAULT);
  EXPECT_EQ(set(key, u"w", REG_DWORD, dword(2)), ERROR_WRITE_FAULT);
  std::vector<BYTE> data;
  DWORD type;
  EXPECT_EQ(get(key, u"v", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(data, dword(1));
  EXPECT_EQ(get(key, u"w", &type, &data), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(readFile(userFile), before);
  std::filesystem::remove(blocker);
  // The same handle works again once the obstacle is gone, so a failed write leaves neither the
  // key nor the store unusable.
  EXPECT_EQ(set(key, u"w", REG_DWORD, dword(2)), ERROR_SUCCESS);
  RegCloseKey(key);
}
