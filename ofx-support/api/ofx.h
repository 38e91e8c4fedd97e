/* All of our declarations of the OpenFX C API and of the host's private extensions. */
#pragma once

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/api/ofx_host_extensions.h"
#include "ofx-support/api/ofx_image_effect.h"
#include "ofx-support/api/ofx_interact.h"
#include "ofx-support/api/ofx_memory.h"
#include "ofx-support/api/ofx_message.h"
#include "ofx-support/api/ofx_multithread.h"
#include "ofx-support/api/ofx_param.h"
#include "ofx-support/api/ofx_pixels.h"
#include "ofx-support/api/ofx_progress.h"
#include "ofx-support/api/ofx_property.h"
#include "ofx-support/api/ofx_timeline.h"
