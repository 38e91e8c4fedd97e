#include "ofx-support/host_description.h"

namespace OFX {
namespace Private {

// Made by the first load that fetches the suites; read by the effect descriptor and
// the effect services through getHostDescription.
ImageEffectHostDescription *hostDescription = nullptr;
bool hostDescriptionMade = false;

}  // namespace Private
}  // namespace OFX
