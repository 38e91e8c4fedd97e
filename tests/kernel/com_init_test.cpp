// COM initialisation watched by the library's spy, the process's OLE initialisation and
// objects made from a module's class objects.
#include "kernel/com_init.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_mode.h"
#include "platform/library.h"
#include "tests/kernel/module/counter.h"
#include "tests/kernel/root_drive.h"
#include "tests/tools/temp_folder.h"

namespace {

// Runs f on a thread of its own, whose COM state starts uninitialised.
template <class F>
void onFreshThread(F f) {
  // COM counts initialisations per thread, so a new thread shields each test from the others. The
  // join keeps captured locals alive until f has finished.
  std::thread(f).join();
}

// A spy that writes down each call it sees.
struct RecordingSpy : IInitializeSpy {
  // Several spies can share one log, which then shows the order in which COM called them. The log
  // must outlive the spies.
  std::vector<std::string>* log;
  std::string name;
  RecordingSpy(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid != IID_IInitializeSpy && iid != IID_IUnknown) return E_NOINTERFACE;
    *object = static_cast<IInitializeSpy*>(this);
    return S_OK;
  }
  // The count is fixed because the spy is a local of the test: a Release must not delete it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT PreInitialize(DWORD coInit, DWORD refs) override {
    return note("PreInitialize " + std::to_string(coInit) + " " + std::to_string(refs)), S_OK;
  }
  HRESULT PostInitialize(HRESULT hr, DWORD coInit, DWORD refs) override {
    note("PostInitialize " + std::to_string(hr) + " " + std::to_string(coInit) + " " + std::to_string(refs));
    // COM hands the spy's return value to the caller as the result of the initialisation, so a
    // passive spy has to return hr itself.
    return hr;
  }
  HRESULT PreUninitialize(DWORD refs) override { return note("PreUninitialize " + std::to_string(refs)), S_OK; }
  HRESULT PostUninitialize(DWORD refs) override { return note("PostUninitialize " + std::to_string(refs)), S_OK; }
  void note(const std::string& call) { log->push_back(name + ": " + call); }
};

// The library's object, watched: its own spy calls are written down as it answers them.
struct WatchedMonitor : CMonitored_CoInitializeEx {
  // Shared with the other spies of a test, so the entries of both interleave in call order.
  std::vector<std::string>* log;
  explicit WatchedMonitor(std::vector<std::string>* l) : log(l) {}
  HRESULT PreInitialize(DWORD coInit, DWORD refs) override {
    log->push_back("monitor: PreInitialize " + std::to_string(coInit) + " " + std::to_string(refs));
    return CMonitored_CoInitializeEx::PreInitialize(coInit, refs);
  }
  HRESULT PostInitialize(HRESULT hr, DWORD coInit, DWORD refs) override {
    // The library answers first and its answer is logged, not the hr passed in. A result changed
    // by the library would therefore show in the log.
    const HRESULT answer = CMonitored_CoInitializeEx::PostInitialize(hr, coInit, refs);
    log->push_back("monitor: PostInitialize " + std::to_string(answer) + " " + std::to_string(coInit) + " " +
                   std::to_string(refs));
    return answer;
  }
  // Logged so that an uninitialise reaching this spy would be visible: the expected log holds no
  // such entry, because the registration is revoked beforehand.
  HRESULT PreUninitialize(DWORD refs) override {
    log->push_back("monitor: PreUninitialize " + std::to_string(refs));
    return S_OK;
  }
  HRESULT PostUninitialize(DWORD refs) override {
    log->push_back("monitor: PostUninitialize " + std::to_string(refs));
    return S_OK;
  }
};

}  // namespace

TEST(MonitoredCoInitialize, AnswersAsASpyThatChangesNothing) {
  CMonitored_CoInitializeEx monitor;
  // A cookie of 0 means that no spy is registered.
  EXPECT_EQ(monitor.m_cookie.QuadPart, 0u);
  // A recognisable non-null value, so that a refused query that overwrote the output, even with
  // null, would be noticed.
  void* object = reinterpret_cast<void*>(0x5EED);
  EXPECT_EQ(monitor.QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, reinterpret_cast<void*>(0x5EED));  // untouched
  for (const IID* iid : {&IID_IInitializeSpy, &IID_IUnknown}) {
    object = nullptr;
    EXPECT_EQ(monitor.QueryInterface(*iid, &object), S_OK);
    EXPECT_EQ(object, static_cast<IInitializeSpy*>(&monitor));
  }
  EXPECT_EQ(monitor.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(monitor.AddRef(), 1u);
  EXPECT_EQ(monitor.Release(), 1u);
  EXPECT_EQ(monitor.PreInitialize(COINIT_APARTMENTTHREADED, 0), S_OK);
  // Success, the already-initialised answer and two failures each have to come back unchanged.
  for (HRESULT result : {S_OK, S_FALSE, RPC_E_CHANGED_MODE, E_OUTOFMEMORY})
    EXPECT_EQ(monitor.PostInitialize(result, COINIT_MULTITHREADED, 1), result);
  EXPECT_EQ(monitor.PreUninitialize(1), S_OK);
  EXPECT_EQ(monitor.PostUninitialize(0), S_OK);
}

TEST(MonitoredCoInitialize, IsTheThreadsSpyFromEachInitialiseToItsUninitialise) {
  std::vector<std::string> log;
  onFreshThread([&] {
    RecordingSpy other(&log, "other");
    ULARGE_INTEGER cookie;
    // This spy stays registered throughout, so the log also shows the COM calls that the monitor
    // does not hear.
    ASSERT_EQ(CoRegisterInitializeSpy(&other, &cookie), S_OK);
    WatchedMonitor monitor(&log);
    EXPECT_EQ(monitor.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_NE(monitor.m_cookie.QuadPart, 0u);
    // A second initialise keeps the one registration: the monitor sees the call once.
    EXPECT_EQ(monitor.CoInitialize(nullptr), S_FALSE);
    // Uninitialising revokes the spy first, so it sees none of it.
    monitor.CoUninitialize();
    // The cookie returns to 0, which lets a later initialise register the spy anew.
    EXPECT_EQ(monitor.m_cookie.QuadPart, 0u);
    // The monitor has no registration left here, but the call still reaches COM and takes the
    // thread's count from 1 to 0.
    monitor.CoUninitialize();
    // OLE initialisation registers the monitor again, as its second group of entries in the
    // expected log shows.
    EXPECT_EQ(monitor.OleInitialize(nullptr), S_OK);
    monitor.OleUninitialize();
    EXPECT_EQ(CoRevokeInitializeSpy(cookie), S_OK);
  });
  // Pre entries give the threading model and the count before the call; Post entries give the
  // result, the model and the count after it. So "PostInitialize 1 2 2" is S_FALSE, apartment
  // threading and a count of 2, from the second initialise.
  const std::vector<std::string> expected = {
      // The monitor, registered last, hears each call first.
      "monitor: PreInitialize 2 0",    "other: PreInitialize 2 0",    "monitor: PostInitialize 0 2 1",
      "other: PostInitialize 0 2 1",   "monitor: PreInitialize 2 1",  "other: PreInitialize 2 1",
      "monitor: PostInitialize 1 2 2", "other: PostInitialize 1 2 2", "other: PreUninitialize 2",
      "other: PostUninitialize 1",     "other: PreUninitialize 1",    "other: PostUninitialize 0",
      "monitor: PreInitialize 2 0",    "other: PreInitialize 2 0",    "monitor: PostInitialize 0 2 1",
      "other: PostInitialize 0 2 1",   "other: PreUninitialize 1",    "other: PostUninitialize 0"};
  EXPECT_EQ(log, expected);
}

TEST(MonitoredCoInitialize, PassesCOMsAnswersThrough) {
  onFreshThread([] {
    CMonitored_CoInitializeEx monitor;
    // The first initialise fixes the thread's model as multithreaded, and the two apartment
    // requests that follow are refused. Refused calls do not raise the count, so a single
    // uninitialise is enough at the end.
    EXPECT_EQ(monitor.CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(monitor.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(monitor.OleInitialize(nullptr), RPC_E_CHANGED_MODE);
    // A copy holds the same registration, and either revokes it.
    CMonitored_CoInitializeEx copy(monitor);
    EXPECT_EQ(copy.m_cookie.QuadPart, monitor.m_cookie.QuadPart);
    copy.UnInitialize();
    // The copy has already revoked the shared registration, so COM no longer knows this cookie.
    EXPECT_EQ(CoRevokeInitializeSpy(monitor.m_cookie), E_INVALIDARG);
    // Revoking through the copy does not reset the cookie held here. It is cleared by hand so that
    // the uninitialise below does not try to revoke a spent registration.
    monitor.m_cookie.QuadPart = 0;
    monitor.CoUninitialize();
    // S_OK for the other threading model shows that the count had reached 0. A leftover
    // multithreaded initialisation would give RPC_E_CHANGED_MODE.
    EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);  // all taken back
    ::CoUninitialize();
  });
}

TEST(OleInit, InitialisesOLEOnceAndTakesItBackOnce) {
  std::vector<std::string> log;
  onFreshThread([&] {
    RecordingSpy spy(&log, "spy");
    ULARGE_INTEGER cookie;
    ASSERT_EQ(CoRegisterInitializeSpy(&spy, &cookie), S_OK);
    // Both calls answer TRUE, but only the first initialises: a second one would add two more log
    // entries.
    EXPECT_EQ(QvOleInit(TRUE), TRUE);
    EXPECT_EQ(QvOleInit(TRUE), TRUE);
    EXPECT_EQ(log.size(), 2u);  // one initialisation: its Pre and Post
    // S_FALSE shows that the thread is already initialised. This pair raises the count to 2 and
    // back to 1, so the uninitialise checked below starts from 1.
    EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    ::CoUninitialize();
    // Drops the entries of the initialisation and of the direct pair, leaving only what the next
    // call causes.
    log.clear();
    EXPECT_EQ(QvOleInit(FALSE), FALSE);
    EXPECT_EQ(log, (std::vector<std::string>{"spy: PreUninitialize 1", "spy: PostUninitialize 0"}));
    // With nothing left to take back, the call gives the same answer and leaves COM alone.
    EXPECT_EQ(QvOleInit(FALSE), FALSE);
    EXPECT_EQ(log.size(), 2u);  // nothing more
    log.clear();
    EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);  // no longer initialised
    ::CoUninitialize();
    EXPECT_EQ(CoRevokeInitializeSpy(cookie), S_OK);
  });
}

namespace {

// Gives each test its own copy of the module in a temporary folder. Whether that path is loaded
// then depends only on what the test itself did.
struct ClassObjects : RootDriveTest {
  toolstest::TempFolder folder{"qv-class-objects"};
  std::string module;  // a copy of the test module of this test's own

  void SetUp() override {
    RootDriveTest::SetUp();
    std::filesystem::create_directories(folder.path / "lib");
    module = folder.file("lib/counter.so");
    std::filesystem::copy_file(QV_CLASS_OBJECT_MODULE, module);
  }
  bool loaded() const {
    // RTLD_NOLOAD yields a handle only when the module is already in the process. Such a handle
    // adds a reference, which has to be given back, or the check itself would keep the module
    // loaded.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }
};

}  // namespace

TEST_F(ClassObjects, CreatesObjectsThroughTheModulesClassFactory) {
  HMODULE library = LoadLibraryW(windowsPath(module).c_str());
  ASSERT_NE(library, nullptr);
  // Counts the class factories still alive in the module, which shows whether a creation released
  // the one it used.
  auto liveFactories = reinterpret_cast<LiveFactoriesEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "ClassObjectModule_LiveFactories")));
  ICounter* counter = nullptr;
  EXPECT_EQ(QvDllCreateInstance(library, kCounterClass, nullptr, kCounterInterface, reinterpret_cast<void**>(&counter)),
            S_OK);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->Value(), kCounterValue);
  EXPECT_EQ(liveFactories(), 0);  // the factory was released
  // A count of 0 shows that the caller held the only reference: creation kept none for itself.
  EXPECT_EQ(counter->Release(), 0u);

  // The factory's and DllGetClassObject's failures are the answers.
  void* object = nullptr;
  // An identifier made up for the test, which the module does not serve.
  const CLSID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(QvDllCreateInstance(library, other, nullptr, kCounterInterface, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(QvDllCreateInstance(library, kCounterClass, counter, kCounterInterface, &object), CLASS_E_NOAGGREGATION);
  // The class is known, but its object lacks the requested interface. The factory has to be
  // released on this path too, as the count below checks.
  EXPECT_EQ(QvDllCreateInstance(library, kCounterClass, nullptr, IID_IStream, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(liveFactories(), 0);
  // A null output is refused with an error of its own.
  EXPECT_EQ(QvDllCreateInstance(library, kCounterClass, nullptr, kCounterInterface, nullptr), E_POINTER);
  FreeLibrary(library);
}

TEST_F(ClassObjects, AModuleWithoutClassObjectsAnswersFail) {
  // This module loads normally, so the failure below comes from its lack of class objects and not
  // from loading.
  HMODULE probe = LoadLibraryW(windowsPath(QV_PROBE_MODULE).c_str());
  ASSERT_NE(probe, nullptr);
  void* object = nullptr;
  EXPECT_EQ(QvDllCreateInstance(probe, kCounterClass, nullptr, kCounterInterface, &object), E_FAIL);
  // A null module gives the same answer as one without class objects.
  EXPECT_EQ(QvDllCreateInstance(nullptr, kCounterClass, nullptr, kCounterInterface, &object), E_FAIL);
  // The test's own load is given back first; the call by file name below then loads the module for
  // itself.
  FreeLibrary(probe);
  EXPECT_EQ(QvDllCreateInstanceFromFile(windowsPath(QV_PROBE_MODULE).c_str(), kCounterClass, nullptr, kCounterInterface,
                                        &object),
            E_FAIL);
  EXPECT_EQ(object, nullptr);
}

TEST_F(ClassObjects, FromAFileLoadsByFullPathWithoutChangingTheCurrentFolder) {
  const std::string before = std::filesystem::current_path().string();
  // Starts from a known error mode, so that the flags checked after the creation can only come
  // from that call.
  SetErrorMode(0);
  ICounter* counter = nullptr;
  ASSERT_EQ(QvDllCreateInstanceFromFile(windowsPath(module).c_str(), kCounterClass, nullptr, kCounterInterface,
                                        reinterpret_cast<void**>(&counter)),
            S_OK);
  EXPECT_EQ(counter->Value(), kCounterValue);
  EXPECT_TRUE(loaded());  // kept loaded for the object
  // Takes a reference to the copy that is already loaded, to look up its entry point. Loading it
  // anew could not tell which folder was current during the first load.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  auto folderAtLoad = reinterpret_cast<FolderAtLoadEntry>(dlsym(handle, "ClassObjectModule_FolderAtLoad"));
  // The module noted the current folder while it was being loaded. Comparing the folder only after
  // the call would miss a change that was undone again.
  EXPECT_EQ(std::string(folderAtLoad()), before);  // never the module's folder
  EXPECT_EQ(std::filesystem::current_path().string(), before);
  // Both flags are still set once the call has returned: the mode of 0 set above does not come
  // back.
  EXPECT_EQ(GetErrorMode(), UINT(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
  // The object's code lives in the module, so the object is released before the handle is closed.
  counter->Release();
  dlclose(handle);
}

TEST_F(ClassObjects, FromAFileFreesTheModuleWhenNoObjectIsMade) {
  void* object = nullptr;
  const CLSID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(QvDllCreateInstanceFromFile(windowsPath(module).c_str(), other, nullptr, kCounterInterface, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  // The file loaded, but the class was refused. With no object depending on the module, its load
  // is undone.
  EXPECT_FALSE(loaded());
  // A path to no file and an empty path both end in the general failure, as does the null path
  // below.
  for (const std::u16string& missing : {windowsPath(folder.file("lib/none.so")), std::u16string()})
    EXPECT_EQ(QvDllCreateInstanceFromFile(missing.c_str(), kCounterClass, nullptr, kCounterInterface, &object), E_FAIL);
  EXPECT_EQ(QvDllCreateInstanceFromFile(nullptr, kCounterClass, nullptr, kCounterInterface, &object), E_FAIL);
  // Module and class are good here, so the null output alone decides the answer: E_POINTER, not
  // the E_FAIL of a failed load.
  EXPECT_EQ(
      QvDllCreateInstanceFromFile(windowsPath(module).c_str(), kCounterClass, nullptr, kCounterInterface, nullptr),
      E_POINTER);
}
