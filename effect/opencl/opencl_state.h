// The effect's process-wide OpenCL state: its binding to the OpenCL runtime, and the
// one program and kernel that every instance of the effect renders with.
//
// The binding is zero from module start-up until the first load action reloads it; it
// is released when the module leaves the process. The program and kernel are made
// through the host's OpenCL program suite, by the load action or, when that made none,
// by the next instance creation, and released by the unload action. A host may create
// an instance while other instances render with OpenCL, so the functions here read and
// change the program and kernel under the binding's critical section (the one that
// renders hold around each launch). The binding itself is reloaded only by the load
// action, which the host runs while no other action runs.
#pragma once

#include "dib/opencl_binding.h"

// The effect's binding. The load action reloads it (COpenCLBinding::Load) before it
// makes the program; renders hold its critical section around each launch.
COpenCLBinding& Stereoscopic3DAdjust_OpenCL_Binding();

// The shared program and kernel, null until made.
cl_program Stereoscopic3DAdjust_OpenCL_Program();
cl_kernel Stereoscopic3DAdjust_OpenCL_Kernel();

// Makes the program and the kernel when the host offered its OpenCL program suite and
// neither exists yet: the program text is assembled into a block of global memory and
// handed to the host's build with `buildFlag` (1 from the load action, 0 from instance
// creation); from the program the host built, the kernel "kb65dd6090" is created.
// Nothing is reported: when the text block cannot be allocated or the host does not
// build the program nothing is made (a later call tries again); when the kernel cannot
// be created the program stays and the kernel null.
void Stereoscopic3DAdjust_OpenCL_Initialize(int buildFlag);

// Releases the kernel, then the program, each when it exists, and clears both handles.
void Stereoscopic3DAdjust_OpenCL_Shutdown();
