// The shell's special folders (SHGetFolderPathW) over the XDG folders of the desktop.
//
// Each CSIDL that the library names maps to one folder, in one table (shell_folders.cpp):
//   personal and documents (5, 12)   $XDG_DOCUMENTS_DIR, else $HOME/Documents
//   desktop (0, 16)                  $XDG_DESKTOP_DIR, else $HOME/Desktop
//   music, pictures, video (13, 39, 14)  $XDG_MUSIC_DIR, $XDG_PICTURES_DIR, $XDG_VIDEOS_DIR,
//                                    else $HOME/Music, $HOME/Pictures, $HOME/Videos
//   application data (26)            $XDG_CONFIG_HOME, else $HOME/.config
//   local application data (28)      $XDG_DATA_HOME, else $HOME/.local/share
//   internet cache (32)              $XDG_CACHE_HOME, else $HOME/.cache
//   profile (40)                     $HOME
//   common application data (35)     the first folder of $XDG_CONFIG_DIRS, else /etc/xdg
//   common desktop, documents, music, pictures, video (25, 46, 53, 54, 55)
//                                    Desktop, Documents, Music, Pictures and Videos in the
//                                    first folder of $XDG_DATA_DIRS, else /usr/local/share
// Environment values that are not absolute paths are passed over, as the XDG rules say.
// The folder comes back in its Windows form (platform/path_map.h).
#pragma once

#include "platform/types.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS 0x000C
#define CSIDL_MYMUSIC 0x000D
#define CSIDL_MYVIDEO 0x000E
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_COMMON_DESKTOPDIRECTORY 0x0019
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_INTERNET_CACHE 0x0020
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_PROFILE 0x0028
#define CSIDL_COMMON_DOCUMENTS 0x002E
#define CSIDL_COMMON_MUSIC 0x0035
#define CSIDL_COMMON_PICTURES 0x0036
#define CSIDL_COMMON_VIDEO 0x0037
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0

// The folder of csidl (its flag bits aside) into path (MAX_PATH characters), without a
// trailing "\". With CSIDL_FLAG_CREATE a missing folder is made with its parents;
// without it the folder is answered whether it exists or not. The window and token must
// be null here (a user's token names nobody else's folders). E_INVALIDARG for an
// unknown CSIDL, a null path or a token; E_FAIL when $HOME is needed and not set, or no
// drive holds the folder; the Win32 error as an HRESULT when it cannot be made.
HRESULT SHGetFolderPathW(HWND window, int csidl, HANDLE token, DWORD flags, LPWSTR path);
