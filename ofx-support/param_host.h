// How the parameter classes reach the host's parameter suite.
#pragma once

#include "ofx-support/api/ofx.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace Private {

// The parameter suite of the load, or the report of a suite the load did not obtain.
inline const OfxParameterSuiteV1& paramSuite() { return requireSuite(parameterSuite, kOfxParameterSuite); }

// One of the suite's optional functions, or the missing-function report naming it.
template <typename Function>
Function requireParamFunction(Function function, const char* name) {
  if (!function) throwHostMissingSuiteException(name);
  return function;
}

}  // namespace Private
}  // namespace OFX
