// The Auto Align command of an effect instance, and the rule that ties the manual
// Crop to AutoCrop.
//
// Auto Align fetches both eye views of the source clip at the action's time, has the
// analysis (autoCorrectSettings) find the vertical offset, zoom, keystone and rotation
// that align them, and writes the four values inside one edit block "Auto Align", so
// that they form one undo step; a parameter that is animated gets a key at the
// action's time instead of a new constant value.
#pragma once

#include "effect/auto_correct_settings.h"
#include "ofx-support/clip.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/params.h"

// What the command reads and writes; all of them belong to the effect instance.
struct AutoAlignParams {
  OFX::Clip* source;
  OFX::ChoiceParam* flipHorizontal;
  OFX::ChoiceParam* flipVertical;
  OFX::BooleanParam* autoCrop;
  OFX::DoubleParam* vertical;
  OFX::DoubleParam* zoom;
  OFX::DoubleParam* keystone;
  OFX::DoubleParam* rotation;
};

// The Auto Align button pressed at `time`. Without both views nothing is analysed and
// the edit block stays empty. On success keystone and rotation are snapped to 0 when
// both are negligible, then vertical offset, zoom, keystone and rotation are written in
// that order. Whatever leaves the command (an exception included), the edit block is
// closed and both views are released, the right one first.
void autoAlign(OFX::ImageEffect& effect, const AutoAlignParams& params, double time);

// Crop is enabled exactly while AutoCrop is off.
void enableCropWhileAutoCropIsOff(const OFX::BooleanParam& autoCrop, OFX::Param& crop);
