#include "ofx-support/effect_descriptors.h"

namespace OFX {
namespace Private {

std::map<std::string, EffectContextMap> effectDescriptors;

}  // namespace Private
}  // namespace OFX
