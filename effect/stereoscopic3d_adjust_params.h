// The effect's parameters as it declares them to the host.
#pragma once

#include "ofx-support/param_set.h"

// Defines, in this order, Horizontal, the group AdjustmentsGroup with the vertical
// offset, Zoom, Keystone, Rotation, the Auto Align button and the two flip choices,
// AutoCrop, Crop, the group FloatingWindowsGroup with the two floating windows, and
// the page Controls with the twelve controls as its children. A host failure throws
// as the descriptor's setters do, and ends the description at that call.
void describeStereoscopic3DAdjustParams(OFX::ParamSetDescriptor& desc);
