// COM and OLE initialisation watched by the library's own spy, and the process's one
// OLE initialisation.
#include "kernel/com_init.h"

// Keeps a spy registered around the thread's COM and OLE initialisation, with m_cookie as the
// object's only state: nonzero means registered. The initialise methods register before calling
// the system, and the uninitialise methods revoke before it. QvOleInit adds a process-wide flag
// over one shared object, so that once OLE is initialised, further requests to initialise it do
// nothing more.
CMonitored_CoInitializeEx::CMonitored_CoInitializeEx() { m_cookie.QuadPart = 0; }

void CMonitored_CoInitializeEx::Initialize() {
  // A second registration would overwrite the cookie of the first, which could then
  // never be revoked and would outlive the object.
  if (m_cookie.QuadPart) return;
  ULARGE_INTEGER cookie;
  cookie.QuadPart = 0;
  // On failure the cookie stays 0: the initialisation goes ahead unwatched and the next initialise
  // call tries again.
  if (SUCCEEDED(CoRegisterInitializeSpy(this, &cookie))) m_cookie = cookie;
}

void CMonitored_CoInitializeEx::UnInitialize() {
  if (!m_cookie.QuadPart) return;
  CoRevokeInitializeSpy(m_cookie);
  m_cookie.QuadPart = 0;
}

HRESULT CMonitored_CoInitializeEx::CoInitialize(LPVOID reserved) {
  Initialize();
  // Without the leading :: this would call the method itself without end.
  return ::CoInitialize(reserved);
}

HRESULT CMonitored_CoInitializeEx::CoInitializeEx(LPVOID reserved, DWORD coInit) {
  Initialize();
  return ::CoInitializeEx(reserved, coInit);
}

void CMonitored_CoInitializeEx::CoUninitialize() {
  // After two initialise calls the first uninitialise call already ends the watching, as
  // registrations are not counted.
  UnInitialize();
  ::CoUninitialize();
}

HRESULT CMonitored_CoInitializeEx::OleInitialize(LPVOID reserved) {
  Initialize();
  return ::OleInitialize(reserved);
}

void CMonitored_CoInitializeEx::OleUninitialize() {
  UnInitialize();
  ::OleUninitialize();
}

HRESULT CMonitored_CoInitializeEx::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid != IID_IInitializeSpy && iid != IID_IUnknown) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IInitializeSpy*>(this);
  return S_OK;
}

ULONG CMonitored_CoInitializeEx::AddRef() { return 1; }
ULONG CMonitored_CoInitializeEx::Release() { return 1; }
HRESULT CMonitored_CoInitializeEx::PreInitialize(DWORD, DWORD) { return S_OK; }
HRESULT CMonitored_CoInitializeEx::PostInitialize(HRESULT result, DWORD, DWORD) { return result; }
HRESULT CMonitored_CoInitializeEx::PreUninitialize(DWORD) { return S_OK; }
HRESULT CMonitored_CoInitializeEx::PostUninitialize(DWORD) { return S_OK; }

namespace {
BOOL g_oleInitialised = FALSE;

CMonitored_CoInitializeEx& oleObject() {
  static CMonitored_CoInitializeEx* object = new CMonitored_CoInitializeEx;  // never destroyed
  return *object;
}
}  // namespace

BOOL QvOleInit(BOOL initialise) {
  if (initialise && !g_oleInitialised) {
    // S_FALSE, for a thread that has OLE already, counts as success too and needs its own
    // OleUninitialize.
    if (SUCCEEDED(oleObject().OleInitialize(nullptr))) g_oleInitialised = TRUE;
  } else if (!initialise && g_oleInitialised) {
    oleObject().OleUninitialize();
    g_oleInitialised = FALSE;
  }
  return g_oleInitialised;
}
