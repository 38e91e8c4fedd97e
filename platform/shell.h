// The shell's "open" of the Windows API: web and mail addresses, documents and folders
// handed to the desktop's opener, "xdg-open" (or "xdg-email" for a mail address),
// started with an argument vector and never through a shell, so no character of the
// address or path can make it run anything else.
//
// Only what opening is for is opened: "http:" and "https:" addresses, "mailto:"
// addresses, and an existing folder or document. Any other scheme, a file that may be
// run (an execute permission, a ".desktop" launcher) or that is not a plain file, and
// an address holding control characters are refused.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// ShellExecuteW's failures (answers of 32 or below).
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// Opens file with verb (null or "open"; another verb answers SE_ERR_NOASSOC) and no
// parameters (any answer SE_ERR_ACCESSDENIED). The opener starts in directory when it
// names a folder, else in "/". Answers a value above 32 when the opener started:
// SE_ERR_FNF for a null or empty file or one not there, SE_ERR_PNF for a folder not
// there, SE_ERR_ACCESSDENIED for what is refused, SE_ERR_NOASSOC when no opener can be
// started. The window and show command are taken for the caller's sake.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);

namespace platform {

// What the shell starts: the program (found on PATH), its arguments after its name,
// and the folder it starts in.
struct Launch {
  std::string program;
  std::vector<std::string> arguments;
  std::string folder;
};
// Starts a launch; true when the program started.
typedef bool (*Launcher)(const Launch& launch);

// The launcher of ShellExecuteW; null restores the real one (startProgram). Answers the
// one it replaces. Tests set one that records.
Launcher setLauncher(Launcher launcher);
// Starts the program detached from the caller (it is not the caller's child, so it
// never has to be waited for), with the caller's environment; true when it was found and
// its program image started.
bool startProgram(const Launch& launch);

}  // namespace platform
