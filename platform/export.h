// Export markers of the module.
//
// The module is built with hidden visibility; only what carries one of these
// markers (and is listed by the bundle's version script) is exported.
#pragma once

#define QV_VISIBLE __attribute__((visibility("default")))

#ifdef __cplusplus
// A flat function of the common library: C linkage, exported.
#define QV_API extern "C" QV_VISIBLE
#else
#define QV_API QV_VISIBLE
#endif

// An exported class of the common library (C++ linkage).
#define QV_CLASS QV_VISIBLE
