// The C runtime's wide file streams of Windows: opening a buffered standard stream by a
// Windows-form path, with or without a share mode, and writing wide text to it.
//
// A stream is a real buffered FILE of the C library over a file handle of this layer
// (platform/file_io.h), so the file is found through the drive mapping and its share
// mode is honoured against the other handles of this process. Modes are those of the
// runtime: "r", "w" or "a", optionally "+", optionally "t" (text, the default) or "b"
// (binary). Append streams write every block at the file's end and start positioned
// there, so that ftell answers the file's size before the first write. In text mode
// each "\n" written goes to the file as "\r\n", and "\r\n" read comes back as "\n", as
// the runtime's text mode does. Positions (fseek, ftell) are the file's byte positions.
//
// Wide text is written in the runtime's multibyte encoding, which is UTF-8 here.
#pragma once

#include <cstdio>

#include "platform/types.h"

// The share modes of _wfsopen.
#define _SH_DENYRW 0x10  // no other open of the file
#define _SH_DENYWR 0x20  // others may read
#define _SH_DENYRD 0x30  // others may write
#define _SH_DENYNO 0x40  // others may read and write

// The secure open: for reading alone others may read; otherwise no other open. 0 with
// *stream set, or the errno value (*stream null): EINVAL for a null argument or an
// unknown mode, ENOENT for a missing file or folder, EACCES for a file that cannot be
// opened so (its rights, a read-only file written, or a share mode in the way).
int _wfopen_s(FILE** stream, const WCHAR* path, const WCHAR* mode);
// The shared open with one of the share modes above: the stream, or null with errno
// set as _wfopen_s answers it.
FILE* _wfsopen(const WCHAR* path, const WCHAR* mode, int shareFlag);

// Writes the text (without its terminator) in the multibyte encoding: 0, or EOF when
// the stream refused it (or for a null argument).
int fputws(const WCHAR* text, FILE* stream);
