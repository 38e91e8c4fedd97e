// The kernel's drawing tests draw on the platform tests' canvas.
#pragma once

#include "tests/platform/dc_picture.h"

using UiCanvas = DcCanvas;
