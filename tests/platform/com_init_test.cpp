// Each thread's COM initialisation count and model, OLE's own count, and the spies.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/com.h"

namespace {

// Runs f on a new thread and waits for it. COM's count and model belong to a thread, so each use
// starts from nothing, and the join keeps locals captured by reference alive until f is done.
template <class F>
void onFreshThread(F f) {
  std::thread(f).join();
}

// Writes each notification to a shared log. It lives on the stack and its reference counts are
// constant, so nothing deletes it; it must be revoked before it goes out of scope.
struct Spy : IInitializeSpy {
  std::vector<std::string>* log;
  const char* name;
  HRESULT changeTo = S_OK;  // S_OK: answers the result as it is
  Spy(std::vector<std::string>* l, const char* n) : log(l), name(n) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid != IID_IInitializeSpy && iid != IID_IUnknown) return E_NOINTERFACE;
    *object = static_cast<IInitializeSpy*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT PreInitialize(DWORD, DWORD refs) override { return note("pre", refs); }
  HRESULT PostInitialize(HRESULT hr, DWORD, DWORD refs) override {
    // Logged before the result is chosen, so a spy that changes the answer still leaves its entry.
    note("post", refs);
    return changeTo == S_OK ? hr : changeTo;
  }
  HRESULT PreUninitialize(DWORD refs) override { return note("preUn", refs); }
  HRESULT PostUninitialize(DWORD refs) override { return note("postUn", refs); }
  HRESULT note(const char* what, DWORD refs) {
    log->push_back(std::string(name) + " " + what + " " + std::to_string(refs));
    return S_OK;
  }
};

struct NotASpy : IUnknown {
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

}  // namespace

TEST(ComInit, EachThreadCountsItsOwnInitialisationsOfOneModel) {
  onFreshThread([] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // The extra flag does not alter the model, so this counts as a repeat: S_FALSE, and a second
    // CoUninitialize is owed.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE), S_FALSE);
    // A refused call adds nothing to the count, so only the two successful calls above need
    // balancing.
    EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
    EXPECT_EQ(OleInitialize(nullptr), RPC_E_CHANGED_MODE);
    onFreshThread([] {  // another thread starts from nothing
      EXPECT_EQ(CoInitialize(nullptr), S_OK);
      CoUninitialize();
    });
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();                        // one too many: nothing happens
    EXPECT_EQ(CoInitialize(nullptr), S_OK);  // the model is chosen again
    CoUninitialize();
    OleUninitialize();  // without OleInitialize: nothing
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    OleUninitialize();
    OleUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);  // all taken back
    CoUninitialize();
  });
}

TEST(ComInit, SpiesSeeEveryCallLastRegisteredFirstUntilRevoked) {
  std::vector<std::string> log;
  onFreshThread([&] {
    Spy a(&log, "a"), b(&log, "b");
    ULARGE_INTEGER ca, cb;
    ASSERT_EQ(CoRegisterInitializeSpy(&a, &ca), S_OK);
    ASSERT_EQ(CoRegisterInitializeSpy(&b, &cb), S_OK);
    EXPECT_NE(ca.QuadPart, 0u);
    EXPECT_NE(ca.QuadPart, cb.QuadPart);
    b.changeTo = E_ABORT;  // a spy's PostInitialize answers the call
    // The caller sees E_ABORT, yet the initialisation counts: the log has "post 1", and the later
    // CoUninitialize goes from 1 to 0.
    EXPECT_EQ(CoInitialize(nullptr), E_ABORT);
    EXPECT_EQ(CoRevokeInitializeSpy(cb), S_OK);
    EXPECT_EQ(CoRevokeInitializeSpy(cb), E_INVALIDARG);
    CoUninitialize();
    EXPECT_EQ(CoRevokeInitializeSpy(ca), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
  });
  // b is missing from the last two entries because it was revoked before CoUninitialize. The final
  // pair of calls leaves no entry, as both spies are gone by then.
  EXPECT_EQ(log, (std::vector<std::string>{"b pre 0", "a pre 0", "b post 1", "a post 1", "a preUn 1", "a postUn 0"}));
  NotASpy other;
  ULARGE_INTEGER cookie;
  // An arbitrary value that shows a refused registration leaves the cookie alone.
  cookie.QuadPart = 7;
  EXPECT_EQ(CoRegisterInitializeSpy(reinterpret_cast<IInitializeSpy*>(&other), &cookie), E_NOINTERFACE);
  EXPECT_EQ(cookie.QuadPart, 7u);
  EXPECT_EQ(CoRegisterInitializeSpy(nullptr, &cookie), E_INVALIDARG);
}
