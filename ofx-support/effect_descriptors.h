// The effect descriptors made by the describe actions, per plug-in uid and context.
// The describe action files under context 0, each describe-in-context under its
// context; the plug-in's unload action deletes them. Defined with the main entry
// (main_entry.cpp), which files them.
#pragma once

#include <map>
#include <string>

#include "ofx-support/enums.h"

namespace OFX {

class ImageEffectDescriptor;

namespace Private {

typedef std::map<ContextEnum, ImageEffectDescriptor*> EffectContextMap;
extern std::map<std::string, EffectContextMap> effectDescriptors;

}  // namespace Private
}  // namespace OFX
