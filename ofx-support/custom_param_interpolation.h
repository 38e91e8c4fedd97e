// The custom-parameter interpolation entry. A custom parameter descriptor that asks
// for custom interpolation gives the host this function's address; the host calls it
// directly, outside the main entry, to interpolate the parameter's text value between
// two keys. It has the OpenFX custom-parameter interpolation type (version 1).
#pragma once

#include "ofx-support/api/ofx.h"

// Reads the time, the two key values and times, the amount and the parameter's name
// from inArgs, asks the effect instance of `instance` (its effect handle) for the
// interpolated value and writes it to outArgs as "OfxParamPropCustomValue". Answers
// kOfxStatReplyDefault on success and the main entry's status for any failure.
OfxStatus customParamIterpolationV1Entry(OfxParamSetHandle instance, OfxPropertySetHandle inArgs,
                                         OfxPropertySetHandle outArgs);
