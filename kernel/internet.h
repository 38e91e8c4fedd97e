// Opening the maker's web pages and other addresses, and mail handed to the system's
// Simple MAPI client ("MAPI32.DLL", loaded when mail is sent).
#pragma once

#include "platform/export.h"
#include "platform/hresult.h"
#include "platform/types.h"

// Page ids of the maker's product-information site.
#define QV_WEBPAGE_NEWS 101
#define QV_WEBPAGE_FAQ 102
#define QV_WEBPAGE_SUPPORT 103
#define QV_WEBPAGE_HOME 104
#define QV_WEBPAGE_PRODUCT 105
#define QV_WEBPAGE_PRIVACY 106

// Opens a page id above (MAKEINTRESOURCEW) or an address or file text with the shell's
// "open" (platform/shell.h: http, https and mailto addresses, existing documents and
// folders), from the Windows folder with the desktop as parent. Answers ShellExecuteW's
// result (above 32: opened); SE_ERR_FNF for null or an id that names no page. The window
// is not used.
QV_API HINSTANCE Internet_BrowseWebPage(HWND window, const WCHAR* page);

// Mail composed by the user in the MAPI client's own dialog, prefilled with the subject
// and one "To" recipient (name and address). Texts go to the client in the ANSI code
// page, cut to 254 bytes. While the dialog runs, the wait cursor shows and the owner
// window (may be null) is disabled with the mouse captured and no focus; afterwards it
// is enabled, made active and given the focus. S_OK when the mail was handed over or the
// user cancelled; E_FAIL when there is no MAPI client or it failed, its logon failure
// among them.
QV_API HRESULT Internet_SendMail(HWND owner, const WCHAR* subject, const WCHAR* name, const WCHAR* address);
// Mail with the file attached (path and title cut to 259 bytes; an empty title leaves
// the client to name it), the subject when not empty, and no recipient: the user picks
// them in the dialog. Results as Internet_SendMail.
QV_API HRESULT Internet_MailFile(HWND owner, const WCHAR* path, const WCHAR* title, const WCHAR* subject);
// Internet_SendMail to the maker's technical support.
QV_API HRESULT Internet_SendFeedback(HWND owner, const WCHAR* subject);
