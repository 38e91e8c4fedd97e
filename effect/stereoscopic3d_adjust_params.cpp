// The parameters, groups and page of the effect's description.
#include "effect/stereoscopic3d_adjust_params.h"

#include <new>

#include "effect/stereoscopic3d_adjust_names.h"

namespace {

// What one double parameter declares; the script name is its name.
struct DoubleParamLayout {
  const char* name;
  // One step of the host's control, in the parameter's own unit. It matches digits in each layout
  // below, 0.0001 with 4 and 0.001 with 3, so a single step is visible in the displayed number.
  double increment;
  int digits;
  // The span of the host's slider. It has to lie inside min to max; a typed or animated value may
  // go beyond it.
  double displayMin, displayMax;
  // The limits of the value itself. They must include 0, since defineDouble gives every parameter
  // the default 0.0.
  double min, max;
  OFX::DoubleTypeEnum type;
};

// A normalised X value is declared to the host as a fraction of the project's width: on a project
// 1920 wide, the slider's end at 0.1 stands for 192 pixels and the limit 0.5 for 960.
const DoubleParamLayout kHorizontal = {kParamHorizontal, 0.0001, 4, -0.1, 0.1, -0.5, 0.5, OFX::eDoubleTypeNormalisedX};
const DoubleParamLayout kVertical = {kParamVertical, 0.0001, 4, -0.1, 0.1, -0.5, 0.5, OFX::eDoubleTypeNormalisedX};
const DoubleParamLayout kZoom = {kParamZoom, 0.0001, 4, -0.1, 0.1, -0.5, 0.5, OFX::eDoubleTypeNormalisedX};
const DoubleParamLayout kKeystone = {kParamKeystone, 0.0001, 4, -0.1, 0.1, -0.15, 0.15, OFX::eDoubleTypeNormalisedX};
// Angles are in degrees. The limits stop 0.001, one increment, short of 45 degrees on either side.
const DoubleParamLayout kRotation = {kParamRotation, 0.001, 3, -15, 15, -44.999, 44.999, OFX::eDoubleTypeAngle};
const DoubleParamLayout kCrop = {kParamCrop, 0.001, 3, 0, 0.5, 0, 0.5, OFX::eDoubleTypeNormalisedX};
// The slider ends at 0.25, half of the accepted maximum. Both window layouts use the same numbers,
// so the two eyes' controls behave alike; change them together.
const DoubleParamLayout kWindowLeft = {kParamFloatingWindowLeft,   0.0001, 4, 0, 0.25, 0, 0.5,
                                       OFX::eDoubleTypeNormalisedX};
const DoubleParamLayout kWindowRight = {kParamFloatingWindowRight,  0.0001, 4, 0, 0.25, 0, 0.5,
                                        OFX::eDoubleTypeNormalisedX};

// The layer answers null only when memory is exhausted (our names never clash).
template <class D>
D& defined(D* descriptor) {
  if (!descriptor) throw std::bad_alloc();
  return *descriptor;
}

// Declares one double from its layout and returns the descriptor, which the caller keeps for the
// page. A null parent leaves the parameter at the top level, outside the groups.
OFX::DoubleParamDescriptor& defineDouble(OFX::ParamSetDescriptor& desc, const DoubleParamLayout& layout,
                                         const OFX::GroupParamDescriptor* parent) {
  OFX::DoubleParamDescriptor& p = defined(desc.defineDoubleParam(layout.name));
  p.setScriptName(layout.name);
  p.setDefault(0.0);
  p.setIncrement(layout.increment);
  p.setDigits(layout.digits);
  p.setDisplayRange(layout.displayMin, layout.displayMax);
  p.setRange(layout.min, layout.max);
  p.setDoubleType(layout.type);
  if (parent) p.setParent(*parent);
  return p;
}

// A flip choice: 0 neither eye, 1 the left eye, 2 the right eye, 3 both; the options
// carry empty labels.
OFX::ChoiceParamDescriptor& defineFlip(OFX::ParamSetDescriptor& desc, const char* name,
                                       const OFX::GroupParamDescriptor& parent) {
  OFX::ChoiceParamDescriptor& p = defined(desc.defineChoiceParam(name));
  p.setScriptName(name);
  // A choice's value is the index of its option, so the four appends are what make the codes 0 to
  // 3 valid. Adding or reordering options changes what a stored value means.
  for (int option = 0; option < 4; ++option) p.appendOption("");
  p.setDefault(0);
  p.setParent(parent);
  return p;
}

}  // namespace

void describeStereoscopic3DAdjustParams(OFX::ParamSetDescriptor& desc) {
  OFX::DoubleParamDescriptor& horizontal = defineDouble(desc, kHorizontal, nullptr);

  // The group comes before its members, because each of them is given it as parent while being
  // defined.
  const OFX::GroupParamDescriptor& adjustments = defined(desc.defineGroupParam(kParamAdjustmentsGroup));
  OFX::DoubleParamDescriptor& vertical = defineDouble(desc, kVertical, &adjustments);
  OFX::DoubleParamDescriptor& zoom = defineDouble(desc, kZoom, &adjustments);
  OFX::DoubleParamDescriptor& keystone = defineDouble(desc, kKeystone, &adjustments);
  OFX::DoubleParamDescriptor& rotation = defineDouble(desc, kRotation, &adjustments);
  OFX::PushButtonParamDescriptor& autoAlign = defined(desc.definePushButtonParam(kParamAutoAlignButton));
  autoAlign.setScriptName(kParamAutoAlignButton);
  autoAlign.setEnabled(true);
  autoAlign.setParent(adjustments);
  OFX::ChoiceParamDescriptor& flipHorizontal = defineFlip(desc, kParamFlipHorizontal, adjustments);
  OFX::ChoiceParamDescriptor& flipVertical = defineFlip(desc, kParamFlipVertical, adjustments);

  // No parent is set, so this switch stands at the top level beside Horizontal and Crop. It is the
  // one control that starts switched on.
  OFX::BooleanParamDescriptor& autoCrop = defined(desc.defineBooleanParam(kParamAutoCrop));
  autoCrop.setScriptName(kParamAutoCrop);
  autoCrop.setDefault(true);
  OFX::DoubleParamDescriptor& crop = defineDouble(desc, kCrop, nullptr);

  const OFX::GroupParamDescriptor& windows = defined(desc.defineGroupParam(kParamFloatingWindowsGroup));
  OFX::DoubleParamDescriptor& windowLeft = defineDouble(desc, kWindowLeft, &windows);
  OFX::DoubleParamDescriptor& windowRight = defineDouble(desc, kWindowRight, &windows);

  OFX::PageParamDescriptor& page = defined(desc.definePageParam(kParamControlsPage));
  // The page lists controls only; the two groups are not children. The order here is the order in
  // which they are added, and a new control has to be entered here as well as defined above.
  const OFX::ParamDescriptor* children[] = {&horizontal, &vertical,  &zoom,           &keystone,
                                            &rotation,   &autoAlign, &flipHorizontal, &flipVertical,
                                            &autoCrop,   &crop,      &windowLeft,     &windowRight};
  for (const OFX::ParamDescriptor* child : children) page.addChild(*child);
}
