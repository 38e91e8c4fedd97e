// Folders over Windows-form paths of up to 260 characters: creating a folder with its
// parents, deleting files and trees, testing and measuring folders, free names for
// sub-folders and temporary files, moving a folder tree, disk space, the special
// folders of the application and the folders shared by the maker's applications.
//
// Files are reached through the platform's drive mapping (platform/path_map.h). The tree
// walks never follow a symbolic link: a link is an entry of its own, deleted or moved as
// a link, so nothing outside the tree is ever reached through one. Copying a tree does
// not copy through a link either; such an entry fails the copy as a file that could not
// be written.
#pragma once

#include "platform/export.h"
#include "platform/file_io.h"
#include "platform/types.h"

// The copy's progress: the caller's data, the percentage done (0 to 100) and the source
// file just copied (null for the first call). A failure stops the copy.
typedef HRESULT (*QVMOVEFOLDERPROC)(void* data, double percent, const WCHAR* sourceFile);

// TRUE when the folder and all its missing parents exist afterwards. The root must be at
// least 3 characters and an existing folder, and no "\\" may follow it.
QV_API BOOL QvCreateDirectory(const WCHAR* path, LPSECURITY_ATTRIBUTES security);
// Deletes the files (never folders) of folder that match pattern, read-only ones too;
// with recursive, also in every sub-folder. TRUE when every deletion succeeded.
QV_API BOOL QvDeleteFiles(const WCHAR* folder, const WCHAR* pattern, BOOL recursive);
// Deletes everything below folder, and with removeFolder the folder itself.
QV_API BOOL QvDeleteDirectoryTree(const WCHAR* folder, BOOL removeFolder);
// TRUE for a folder without entries (or one that cannot be searched); FALSE for a path
// of 260 characters or more.
QV_API BOOL QvIsDirectoryEmpty(const WCHAR* folder);
// TRUE when the folder holds nothing but empty sub-folders and, with ignoreThumbnails,
// files named "thumbs.db" (in any case).
QV_API BOOL QvIsDirectoryEmptyRecursive(const WCHAR* folder, BOOL ignoreThumbnails);
// The parent folder with its trailing "\", in place. FALSE for a null path, one shorter
// than 4 characters or of 260 or more (within capacity), or one without a "\" left.
QV_API BOOL QvDirectoryUpOneLevel(WCHAR* path, UINT capacity);
// The bytes of all files in the tree. E_INVALIDARG for a null size; a folder that cannot
// be searched answers its Win32 error as an HRESULT.
QV_API HRESULT QvGetDirectorySize(const WCHAR* folder, ULONGLONG* size);
// The first of parent\name, parent\name1 ... parent\name65535 that is no existing folder.
// E_INVALIDARG for a null argument, a capacity below 260 or a name that does not fit;
// E_FAIL when all are taken.
QV_API HRESULT QvGetUniqueSubFolder(const WCHAR* parent, const WCHAR* name, WCHAR* out, UINT capacity);
// Creates the new empty file folder\prefix + number + suffix with the first free number
// from 1, the number written by format (null: "%d"). folder null: the current folder.
QV_API HRESULT QvCreateTempFileAndNameEx(const WCHAR* folder, const WCHAR* prefix, const WCHAR* suffix,
                                         const WCHAR* format, WCHAR* out, UINT capacity);
QV_API HRESULT QvCreateTempFileAndName(const WCHAR* prefix, const WCHAR* suffix, WCHAR* out, UINT capacity);
// TRUE when the folder exists and a new file can be made in it (it is deleted again).
QV_API BOOL QvIsDirectoryWritable(const WCHAR* folder);
// Moves the source tree into the destination: renaming the files on one volume, copying
// and then deleting the source across volumes. *count (optional) receives the files
// moved. A copy that fails leaves the source as it was, the count at 0, and a detail
// line in the error handler's details block that says what the destination holds.
QV_API HRESULT QvMoveFolder(const WCHAR* destination, const WCHAR* source, UINT* count, QVMOVEFOLDERPROC callback,
                            void* data);
// S_OK when every file of the tree opens for reading while sharing only deletion, else
// 0x8004E16E. Only this process's handles are seen here.
QV_API HRESULT QvCanMoveFolder(const WCHAR* source);
// Free bytes for the caller (total bytes) of the path's volume divided by unit (0: bytes),
// 0xFFFFFFFF above that range. A failed query answers 0xFFFFFFFF for a "\\" root, else 0.
QV_API DWORD QvGetDiskFreeSpace(const WCHAR* path, DWORD unit);
QV_API DWORD QvGetDiskTotalSpace(const WCHAR* path, DWORD unit);
// The free space as "512.0 Megabytes", "10.2 Gigabytes" or "-- Megabytes" in the user's
// language; out holds 64 characters.
QV_API void QvFormatDiskFreeSpace(const WCHAR* path, WCHAR* out);

// Special folders by CSIDL (flag bits 0xFF00 ignored): 0 for the folders users see by
// default (5, 12, 16, 25, 40, 46, 53, 54, 55), else 1.
QV_API BOOL QvIsHiddenFolderByDefault(int csidl);
// The special folder with "Quon\<application>\<major>.<minor>\" (hidden by default) or
// "<application>\<major>.<minor>\" appended, created. E_INVALIDARG for a capacity below
// 260 or a result that does not fit, the shell's failure, or E_FAIL when it cannot be
// created.
QV_API HRESULT QvGetSpecialFolderVer(WCHAR* out, UINT capacity, int csidl, const WCHAR* application, int major,
                                     int minor);
QV_API HRESULT QvGetSpecialFolderNoVer(WCHAR* out, UINT capacity, int csidl, const WCHAR* application);

// The folders shared by the maker's applications, recorded per machine under
// "Software\Quonmark\Shared Information". Index 0: "MelodrinThemesFolder" (default
// sub-folder "Melodrin Themes"), 1: "AudioTransitionsFolder" ("Audio Transitions").
QV_API HRESULT QvGetSharedComponentsFolder(WCHAR* out, UINT capacity);
QV_API HRESULT QvGetSpecialQuonFolder(WCHAR* out, UINT capacity, int index);
QV_API HRESULT QvGetSpecialQuonDefaultFolderName(WCHAR* out, UINT capacity, int index);
// Writing needs administrator rights: any failure answers QV_E_NEEDADMIN.
QV_API HRESULT QvSetSpecialQuonFolder(const WCHAR* folder, int index);
