// The crash reporter's trap-bypass calls, imported from "Wrenfold.dll".
//
// The CPU probe brackets its floating-point control trial with them, so that a crash
// reporter does not treat an expected processor exception as a crash. No crash reporter
// is loaded on this platform, and the probe raises no exception, so both do nothing.
#pragma once

inline void Wrenfold_StartTrapBypass() {}
inline void Wrenfold_EndTrapBypass() {}

struct _EXCEPTION_POINTERS;
// Records an unhandled exception for the crash reporter; with none loaded, nothing.
inline void Wrenfold_UnmanagedException(_EXCEPTION_POINTERS*) {}
