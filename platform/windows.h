// The Windows API surface that the library calls, as provided by this platform layer.
// Include this (or one area header) instead of any system header it stands for.
#pragma once

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/gdi_types.h"
#include "platform/heap.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/library.h"
#include "platform/memory.h"
#include "platform/message.h"
#include "platform/muldiv.h"
#include "platform/nls.h"
#include "platform/pointer_check.h"
#include "platform/rect.h"
#include "platform/string_compare.h"
#include "platform/sync.h"
#include "platform/system_info.h"
#include "platform/threads.h"
#include "platform/types.h"
