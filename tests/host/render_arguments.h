// The in-arguments of a render action for one whole frame as the test hosts send it:
// the time (also as the host's time code), render scale 1, the render window, no
// field, the number of views and the view to render, best quality.
#pragma once

#include "ofx-support/api/ofx.h"
#include "tests/host/property_store.h"

namespace ofxtest {

void defineRenderArguments(PropertySet& args, double time, const OfxRectI& window, int viewsToRender, int view);

}  // namespace ofxtest
