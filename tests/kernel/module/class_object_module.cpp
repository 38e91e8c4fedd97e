// A module with one class, kCounterClass, whose objects answer kCounterValue: an
// in-process server as a host's COM would load it, through DllGetClassObject.
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "tests/kernel/module/counter.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The standard interfaces' ids, the module's own copies (it links no library).
const IID kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool same(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// Filled once, by the constructor of g_recordFolder below, so a later change of the process's
// folder does not show here.
char g_folder[4096];
std::atomic<int> g_factories{0};

// Its constructor runs with the module's static initialisers, before a host can look up an export.
// A failed getcwd leaves an empty text.
struct RecordFolder {
  RecordFolder() {
    if (!getcwd(g_folder, sizeof g_folder)) g_folder[0] = 0;
  }
} g_recordFolder;

// Starts with one reference, which belongs to whoever called new; the last Release deletes the
// object.
struct Counter final : ICounter {
  std::atomic<ULONG> refs{1};
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!same(iid, kUnknown) && !same(iid, kCounterInterface)) return *object = nullptr, E_NOINTERFACE;
    AddRef();
    *object = static_cast<ICounter*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    // The count is kept in a local because refs is gone once the object has deleted itself.
    const ULONG left = --refs;
    if (!left) delete this;
    return left;
  }
  int Value() override { return kCounterValue; }
};

struct Factory final : IClassFactory {
  std::atomic<ULONG> refs{1};
  // The count follows the object's lifetime, not its references: a factory held three times still
  // counts as one.
  Factory() { ++g_factories; }
  ~Factory() { --g_factories; }
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!same(iid, kUnknown) && !same(iid, kClassFactory)) return *object = nullptr, E_NOINTERFACE;
    AddRef();
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    const ULONG left = --refs;
    if (!left) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // The new counter holds one reference. If the query succeeds there are two, and the Release
    // leaves one for the caller; if it fails, the same Release takes the count to zero and deletes
    // the counter.
    Counter* counter = new Counter;
    const HRESULT hr = counter->QueryInterface(iid, object);
    counter->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!same(clsid, kCounterClass)) return CLASS_E_CLASSNOTAVAILABLE;
  // As in CreateInstance, a refused iid destroys the factory here, so g_factories is back at its
  // former value on return.
  Factory* factory = new Factory;
  const HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

EXPORT const char* ClassObjectModule_FolderAtLoad() { return g_folder; }
EXPORT int ClassObjectModule_LiveFactories() { return g_factories.load(); }
