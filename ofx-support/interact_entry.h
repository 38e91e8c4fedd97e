// The entry through which the host drives an overlay interact. An effect's overlay
// interact descriptor answers, as its main entry, a function of its own that calls
// this one with the descriptor.
#pragma once

#include "ofx-support/api/ofx.h"

namespace OFX {
class InteractDescriptor;
}

// The describe action hands the interact's property set to the descriptor and asks
// it to describe (kOfxStatReplyDefault); the create-instance action has the
// descriptor make the interact object on its effect instance (kOfxStatOK); every
// other action goes to the interact object (OFX::Private::interactMainEntry). Any
// failure answers kOfxStatFailed. The call is traced between a START and a STOP line.
OfxStatus overlayInteractMainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                                   OfxPropertySetHandle outArgs, OFX::InteractDescriptor& desc);
