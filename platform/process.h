// Processes of the Windows API: identity, opening another process, reading and writing
// its memory and bringing its handles into this process, over pidfds and
// process_vm_readv/process_vm_writev.
//
// A process handle (a kernel-object handle, closed with CloseHandle) holds a pidfd of the
// process and the access rights it was opened with; each call checks the right it needs
// (else ERROR_ACCESS_DENIED). Whether this process may open another is the system's
// rule for debugging it (same user and not made undumpable, or the right to trace any
// process): OpenProcess asks for it when it opens, and every memory and handle call is
// checked again by the system. GetCurrentProcess answers the pseudo-handle (HANDLE)-1,
// which holds every right on this process.
//
// Handles of another process are its descriptor numbers: DuplicateHandle takes the
// descriptor numbered sourceHandle out of the source process (pidfd_getfd) and answers a
// handle of this process over it. Shared-memory descriptors (memfd, shm_open) become
// file-mapping objects that MapViewOfFile maps (platform/file_mapping.h).
#pragma once

#include "platform/handle.h"
#include "platform/types.h"

#define PROCESS_VM_OPERATION 0x0008
#define PROCESS_VM_READ 0x0010
#define PROCESS_VM_WRITE 0x0020
#define PROCESS_DUP_HANDLE 0x0040

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

DWORD GetCurrentProcessId();
HANDLE GetCurrentProcess();

// Null on failure: ERROR_INVALID_PARAMETER for a process that does not exist (or id 0),
// ERROR_ACCESS_DENIED for one this process may not open. The handle is never inherited.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);

// Copy size bytes between the process's memory at baseAddress and buffer. TRUE only when
// every byte moved; *transferred (optional) counts those that did. A range that ends in
// memory the process has not mapped (or may not be written) moves its first bytes and
// answers FALSE with ERROR_PARTIAL_COPY, as does a process that ended meanwhile. Reading
// needs PROCESS_VM_READ, writing PROCESS_VM_WRITE and PROCESS_VM_OPERATION.
BOOL ReadProcessMemory(HANDLE process, LPCVOID baseAddress, LPVOID buffer, SIZE_T size, SIZE_T* transferred);
BOOL WriteProcessMemory(HANDLE process, LPVOID baseAddress, LPCVOID buffer, SIZE_T size, SIZE_T* transferred);

// Brings the source process's descriptor sourceHandle into this process: the source
// handle needs PROCESS_DUP_HANDLE; the target must be this process (else
// ERROR_NOT_SUPPORTED); only DUPLICATE_SAME_ACCESS is served (other options
// ERROR_NOT_SUPPORTED); a number that names no descriptor there answers
// ERROR_INVALID_HANDLE.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE sourceHandle, HANDLE targetProcess, HANDLE* targetHandle,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);
