/*
 * Exercises the Windows module calls on top of the system's own loader: loading by name, looking
 * up functions, finding modules already loaded, and freeing them. A handle from a load goes to the
 * lookup, and a successful load is paired with a free, because the loader's counts are shared by
 * the whole process. Tests that expect a library to be absent at first depend on nothing else
 * having loaded it, so the libraries named there must stay out of the program's own dependencies.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include <string>

namespace {

typedef double (*UnaryMath)(double);

TEST(Library, OpenCLRuntimeLoadsUnderItsWindowsNameInAnyCase) {
  for (LPCWSTR name : {u"OpenCL.dll", u"OPENCL.DLL", u"opencl.dll"}) {
    HMODULE module = LoadLibraryW(name);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "clGetPlatformIDs"), nullptr);
    EXPECT_NE(GetProcAddress(module, "clEnqueueNDRangeKernel"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST(Library, OtherNamesGoToTheSystemLoaderUnchanged) {
  HMODULE module = LoadLibraryW(u"libm.so.6");
  ASSERT_NE(module, nullptr);
  // The cast passes through a plain void function type, which GCC accepts as a match for every
  // function type, so the change of signature raises no cast warning.
  auto cosine = reinterpret_cast<UnaryMath>(reinterpret_cast<void (*)()>(GetProcAddress(module, "cos")));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_TRUE(FreeLibrary(module));

  EXPECT_EQ(LoadLibraryW(u"no-such-library.dll"), nullptr);
  EXPECT_EQ(LoadLibraryW(u"OpenCL"), nullptr);  // only the full Windows name is mapped
  EXPECT_EQ(LoadLibraryW(u""), nullptr);
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
}

TEST(Library, PathsWithNonAsciiNamesAreHandedOverAsUtf8) {
  // Held until the end of the test, so that the library is mapped while its path is looked up in
  // the process's memory map.
  HMODULE libm = LoadLibraryW(u"libm.so.6");
  ASSERT_NE(libm, nullptr);
  // Find libm's file through the loader and give it a non-ASCII alias.
  std::string target;
  {
    char line[4096];
    FILE* maps = fopen("/proc/self/maps", "r");
    ASSERT_NE(maps, nullptr);
    while (fgets(line, sizeof line, maps)) {
      std::string s(line);
      size_t slash = s.find('/');
      if (slash != std::string::npos && s.find("libm.so.6") != std::string::npos) {
        // The path is the last field of a map line, so it runs from the first slash up to the
        // newline.
        target = s.substr(slash, s.find('\n') - slash);
        break;
      }
    }
    fclose(maps);
  }
  ASSERT_FALSE(target.empty());
  // The escapes are the UTF-8 bytes of U+00E8 (C3 A8) and U+20AC (E2 82 AC), the same two
  // characters the wide name below spells as single UTF-16 units. The load succeeds only if the
  // conversion yields exactly these bytes.
  std::string link = std::string(QV_BINARY_DIR) + "/biblioth\xC3\xA8que-\xE2\x82\xAC.so";
  // An alias left by an interrupted run would make symlink fail, as it does not replace an
  // existing name.
  unlink(link.c_str());
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // Widens byte by byte, which is right as long as the build folder's path is ASCII.
  std::u16string name(QV_BINARY_DIR, QV_BINARY_DIR + std::char_traits<char>::length(QV_BINARY_DIR));
  name += u"/biblioth\u00E8que-\u20AC.so";
  HMODULE module = LoadLibraryW(name.c_str());
  // Does not end the test on failure, so the alias is still removed and libm still released below.
  EXPECT_NE(module, nullptr);
  if (module) {
    EXPECT_NE(GetProcAddress(module, "cos"), nullptr);
    FreeLibrary(module);
  }
  unlink(link.c_str());
  FreeLibrary(libm);
}

TEST(Library, LoadLibraryExWAcceptsOnlyTheSystemSearchFlag) {
  HMODULE module = LoadLibraryExW(u"OpenCL.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  module = LoadLibraryExW(u"OpenCL.dll", nullptr, 0);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(FreeLibrary(module));

  int dummy = 0;
  EXPECT_EQ(LoadLibraryExW(u"OpenCL.dll", &dummy, 0), nullptr);     // the file handle is reserved
  EXPECT_EQ(LoadLibraryExW(u"OpenCL.dll", nullptr, 0x2), nullptr);  // a flag this layer does not serve
}

TEST(Library, GetProcAddressAnswersNullForWhatIsNotThere) {
  HMODULE module = LoadLibraryW(u"OpenCL.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "clNoSuchFunction"), nullptr);
  // Windows reads a name pointer this small as an ordinal, here 12, and not as the address of a
  // string. The call must answer null without following the pointer.
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(12))), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "clGetPlatformIDs"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(nullptr));
}

// A module is found only while it is loaded; each handle found counts as a load.
TEST(Library, GetModuleHandleExFindsLoadedModulesWithoutLoadingThem) {
  const LPCWSTR name = u"libtbb.so.12";  // a library nothing else in this program loads
  // Starts as a non-null value, so the null seen after the failed search must have been written by
  // the call.
  HMODULE found = reinterpret_cast<HMODULE>(1);
  ASSERT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &found));
  EXPECT_EQ(found, nullptr);
  HMODULE loaded = LoadLibraryW(name);
  ASSERT_NE(loaded, nullptr);
  // Without the unchanged-count flag a find adds a reference, so the module now has two: one from
  // the load and one from this call.
  ASSERT_TRUE(GetModuleHandleExW(0, name, &found));
  EXPECT_EQ(found, loaded);
  // From an address inside it, uncounted.
  const FARPROC function = GetProcAddress(loaded, "TBB_runtime_interface_version");
  ASSERT_NE(function, nullptr);
  HMODULE holder = nullptr;
  // With the address flag the name parameter carries an address inside the module, not a string.
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(function), &holder));
  EXPECT_EQ(holder, loaded);
  // Two counted loads: two frees unload it.
  EXPECT_TRUE(FreeLibrary(found));
  // The first free took the count from 2 to 1, so the module is still found. This search adds
  // nothing, which leaves the next free to bring the count to 0 and unload it.
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &found));
  EXPECT_TRUE(FreeLibrary(loaded));
  EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &found));

  // The program itself, by a null name or an address of its own.
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &found));
  EXPECT_NE(found, nullptr);
  // Static, so that its address lies in the program's own image; a local variable would be on the
  // stack, in no module.
  static int inTheProgram = 0;
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&inTheProgram), &holder));
  EXPECT_EQ(holder, found);
}

TEST(Library, APinnedModuleStaysLoadedWhenFreed) {
  const LPCWSTR name = u"libgomp.so.1";  // not linked into this program
  HMODULE found = nullptr;
  ASSERT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &found));
  HMODULE loaded = LoadLibraryW(name);
  ASSERT_NE(loaded, nullptr);
  const FARPROC function = GetProcAddress(loaded, "omp_get_max_threads");
  ASSERT_NE(function, nullptr);
  HMODULE pinned = nullptr;
  // Pins through an address inside the module, which keeps it loaded for the rest of the process
  // whatever the number of frees. No later test in the same process can expect this library to be
  // absent.
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                 reinterpret_cast<LPCWSTR>(function), &pinned));
  EXPECT_EQ(pinned, loaded);
  EXPECT_TRUE(FreeLibrary(loaded));
  // One load was made, yet both frees succeed, and the search below still finds the module.
  EXPECT_TRUE(FreeLibrary(pinned));
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &found));
}

TEST(Library, GetModuleHandleExRefusesWhatWindowsRefuses) {
  HMODULE found = reinterpret_cast<HMODULE>(1);
  int onTheStack = 0;
  struct Case {
    DWORD flags;
    LPCWSTR name;
  };
  // Each row has one reason to fail. A null name alone would mean the program itself, so the first
  // two rows fail by their flags, while in the fourth the null is taken as an address.
  const Case cases[] = {
      {GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr},
      {0x8, nullptr},                                                                    // no such flag
      {GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&onTheStack)},  // in no module
      {GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, nullptr},
      {0, u"no-such-library.dll"},
  };
  for (const Case& c : cases) {
    // Set again for each row, since the row before left null there and would hide a call that
    // writes nothing.
    found = reinterpret_cast<HMODULE>(1);
    EXPECT_FALSE(GetModuleHandleExW(c.flags, c.name, &found)) << c.flags;
    EXPECT_EQ(found, nullptr) << c.flags;
  }
  EXPECT_FALSE(GetModuleHandleExW(0, nullptr, nullptr));
}

}  // namespace
