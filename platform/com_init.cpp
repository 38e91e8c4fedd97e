// COM initialisation of threads: each thread's count, the model of its first
// initialisation, OLE's own count and the spies registered on it.
#include <atomic>
#include <vector>

#include "platform/com.h"

namespace {

struct Spy {
  ULONGLONG cookie;
  IInitializeSpy* spy;
};

struct ThreadCom {
  DWORD count = 0;  // initialisations not yet taken back
  DWORD model = 0;  // COINIT_APARTMENTTHREADED or COINIT_MULTITHREADED of the first
  DWORD ole = 0;    // OleInitialize calls not yet taken back
  std::vector<Spy> spies;
};

ThreadCom& thread() {
  thread_local ThreadCom state;
  return state;
}

std::atomic<ULONGLONG> g_nextCookie{1};

// The spies as they are when a call starts, the last registered first; a spy revoked
// by another's callback is still called for this one call, as it held a reference.
std::vector<IInitializeSpy*> spies() {
  std::vector<IInitializeSpy*> out;
  const auto& all = thread().spies;
  for (auto it = all.rbegin(); it != all.rend(); ++it) out.push_back(it->spy);
  return out;
}

}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD coInit) {
  ThreadCom& t = thread();
  const std::vector<IInitializeSpy*> watching = spies();
  for (IInitializeSpy* spy : watching) spy->PreInitialize(coInit, t.count);
  const DWORD model = coInit & COINIT_APARTMENTTHREADED;
  HRESULT hr;
  if (t.count && model != t.model) {
    hr = RPC_E_CHANGED_MODE;
  } else {
    hr = t.count ? S_FALSE : S_OK;
    if (!t.count) t.model = model;
    ++t.count;
  }
  for (IInitializeSpy* spy : watching) hr = spy->PostInitialize(hr, coInit, t.count);
  return hr;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  ThreadCom& t = thread();
  const std::vector<IInitializeSpy*> watching = spies();
  for (IInitializeSpy* spy : watching) spy->PreUninitialize(t.count);
  if (t.count) --t.count;
  for (IInitializeSpy* spy : watching) spy->PostUninitialize(t.count);
}

HRESULT OleInitialize(LPVOID reserved) {
  const HRESULT hr = CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return hr;
  ++thread().ole;
  return hr;
}

void OleUninitialize() {
  ThreadCom& t = thread();
  if (!t.ole) return;
  --t.ole;
  CoUninitialize();
}

HRESULT CoRegisterInitializeSpy(IInitializeSpy* spy, ULARGE_INTEGER* cookie) {
  if (!spy || !cookie) return E_INVALIDARG;
  void* object = nullptr;
  if (FAILED(spy->QueryInterface(IID_IInitializeSpy, &object)) || !object) return E_NOINTERFACE;
  Spy entry;
  entry.cookie = g_nextCookie.fetch_add(1);
  entry.spy = static_cast<IInitializeSpy*>(object);
  thread().spies.push_back(entry);
  cookie->QuadPart = entry.cookie;
  return S_OK;
}

HRESULT CoRevokeInitializeSpy(ULARGE_INTEGER cookie) {
  auto& all = thread().spies;
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->cookie != cookie.QuadPart) continue;
    IInitializeSpy* spy = it->spy;
    all.erase(it);
    spy->Release();
    return S_OK;
  }
  return E_INVALIDARG;
}
