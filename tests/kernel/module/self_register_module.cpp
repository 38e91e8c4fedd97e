// A module whose version information offers self-registration
// (data/self_register.resources). Its two exports answer codes of their own, so that a
// test sees which one ran.
#include "platform/hresult.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 0x201);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 0x202);
}
