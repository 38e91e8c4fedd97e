// COM and OLE initialisation of the calling thread watched by a spy of the library's
// own, one process-wide OLE initialisation, and COM objects made straight from a
// module's class objects without the system's class registration.
#pragma once

#include "platform/com.h"
#include "platform/export.h"
#include "platform/types.h"

// Wraps the thread's COM and OLE initialisation with itself registered as the thread's
// initialisation spy for exactly that span: every initialise call registers it first
// (while it is registered, the one registration is kept), every uninitialise call
// revokes it first. As a spy it changes nothing: it answers each initialisation's result
// unchanged. The object is not reference counted (AddRef and Release answer 1): it lives
// in static or caller storage, and is uninitialised on the thread that initialised it
// before it goes. A copy has the same cookie.
class QV_CLASS CMonitored_CoInitializeEx : public IInitializeSpy {
 public:
  CMonitored_CoInitializeEx();

  // Registers the object as the calling thread's spy, keeping the cookie; nothing when
  // it is registered already.
  void Initialize();
  // Revokes the registration (the cookie is 0 again).
  void UnInitialize();
  HRESULT CoInitialize(LPVOID reserved);
  HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
  void CoUninitialize();
  HRESULT OleInitialize(LPVOID reserved);
  void OleUninitialize();

  // IInitializeSpy and IUnknown itself; E_NOINTERFACE, the output untouched, for any
  // other interface.
  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT PreInitialize(DWORD coInit, DWORD apartmentRefs) override;
  HRESULT PostInitialize(HRESULT result, DWORD coInit, DWORD newApartmentRefs) override;
  HRESULT PreUninitialize(DWORD apartmentRefs) override;
  HRESULT PostUninitialize(DWORD newApartmentRefs) override;

  ULARGE_INTEGER m_cookie;  // the spy registration; 0 while not registered
};

// One OLE initialisation for the process, through one CMonitored_CoInitializeEx made on
// first use: with initialise and OLE not yet initialised through it, OleInitialize (the
// flag becomes 1 when that succeeds); without initialise and OLE initialised through
// it, OleUninitialize (the flag becomes 0). Answers the flag. The flag is the process's,
// unguarded: call from one thread, the application's main thread.
QV_API BOOL QvOleInit(BOOL initialise);

// The module's DllGetClassObject for IClassFactory, then the factory's CreateInstance
// with outer, iid and object, then the factory's Release. Answers CreateInstance's
// result, DllGetClassObject's failure, E_FAIL when the module has no such export (a
// null module among them) or its code throws, E_POINTER for a null object address.
QV_API HRESULT QvDllCreateInstance(HMODULE module, REFCLSID clsid, IUnknown* outer, REFIID iid, void** object);
// Loads the module file (made a full path first; the process's current folder is never
// changed, and the libraries the module needs are found from its own folder as its run
// path says) and creates the object as QvDllCreateInstance; the module stays loaded for
// the object, and is freed again when no object is made. E_FAIL when the file does not
// load. The process error mode keeps SEM_FAILCRITICALERRORS and SEM_NOOPENFILEERRORBOX
// from then on. The module's code runs: pass only files that are trusted.
QV_API HRESULT QvDllCreateInstanceFromFile(const WCHAR* file, REFCLSID clsid, IUnknown* outer, REFIID iid,
                                           void** object);
