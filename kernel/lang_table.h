// The built-in entries of the localized string table, each named after what it says.
//
// Column 1 of every entry holds its English text; columns 2 to 18 hold the entry's string
// identifier, which a language module (or the module's own resources,
// kernel/resources/kernel.resources) translates into that column's language. A column
// whose translation is missing shows the English text.
#pragma once

#include "kernel/lang.h"

// Size and value labels.
extern QVLANGSTRINGID qvls_NoMegabytes;    // "-- Megabytes"
extern QVLANGSTRINGID qvls_Megabytes;      // "$.1z Megabytes"
extern QVLANGSTRINGID qvls_Gigabytes;      // "$.1z Gigabytes"
extern QVLANGSTRINGID qvls_Err;            // "Err."
extern QVLANGSTRINGID qvls_MinusInfinity;  // "-Inf."
// Byte units, "%1" standing for the number.
extern QVLANGSTRINGID qvls_UnitB;        // "%1 B"
extern QVLANGSTRINGID qvls_UnitBytes;    // "%1 bytes"
extern QVLANGSTRINGID qvls_UnitKB;       // "%1 KB"
extern QVLANGSTRINGID qvls_UnitMB;       // "%1 MB"
extern QVLANGSTRINGID qvls_UnitGB;       // "%1 GB"
extern QVLANGSTRINGID qvls_UnitTB;       // "%1 TB"
extern QVLANGSTRINGID qvls_UnitPB;       // "%1 PB"
extern QVLANGSTRINGID qvls_UnitEB;       // "%1 EB"
extern QVLANGSTRINGID qvls_UnitZB;       // "%1 ZB"
extern QVLANGSTRINGID qvls_UnitYB;       // "%1 YB"
extern QVLANGSTRINGID qvls_MoreThan9YB;  // "> 9 YB"
// Time-code and music-time labels, "%s" standing for the separators.
extern QVLANGSTRINGID qvls_TimeCodeLabel;       // "hr%smn%ssc%sfr"
extern QVLANGSTRINGID qvls_TimeCodeLabelFull;   // "hours%sminutes%sseconds%sframes"
extern QVLANGSTRINGID qvls_MusicTimeLabel;      // "ms%sbt%stk"
extern QVLANGSTRINGID qvls_MusicTimeLabelFull;  // "measures%sbeats%sticks"
// Short interface words.
extern QVLANGSTRINGID qvls_dB;                 // " dB"
extern QVLANGSTRINGID qvls_On;                 // "On"
extern QVLANGSTRINGID qvls_Off;                // "Off"
extern QVLANGSTRINGID qvls_Left;               // "Left"
extern QVLANGSTRINGID qvls_Right;              // "Right"
extern QVLANGSTRINGID qvls_Center;             // "Center"
extern QVLANGSTRINGID qvls_PlusInfinity;       // "+Inf."
extern QVLANGSTRINGID qvls_Default;            // "Default"
extern QVLANGSTRINGID qvls_None;               // "None"
extern QVLANGSTRINGID qvls_Untitled;           // "Untitled"
extern QVLANGSTRINGID qvls_NoneBracketed;      // "(None)"
extern QVLANGSTRINGID qvls_UntitledBracketed;  // "(Untitled)"
extern QVLANGSTRINGID qvls_DefaultBracketed;   // "(Default)"
// The error handler.
extern QVLANGSTRINGID qvls_ErrorMessageMissing;  // "\n\nError 0x%08x (message missing)"
extern QVLANGSTRINGID qvls_ErrorWarning;         // "Warning: "
// Folders: "%1" the source, "%2" the destination.
extern QVLANGSTRINGID qvls_FolderMoveLeftCopy;  // "The folder %1 was left as it was; ..."
// The custom message box.
extern QVLANGSTRINGID qvls_MsgBoxOK;             // "OK"
extern QVLANGSTRINGID qvls_MsgBoxCancel;         // "Cancel"
extern QVLANGSTRINGID qvls_MsgBoxAbort;          // "&Abort"
extern QVLANGSTRINGID qvls_MsgBoxRetry;          // "&Retry"
extern QVLANGSTRINGID qvls_MsgBoxIgnore;         // "&Ignore"
extern QVLANGSTRINGID qvls_MsgBoxYes;            // "&Yes"
extern QVLANGSTRINGID qvls_MsgBoxNo;             // "&No"
extern QVLANGSTRINGID qvls_MsgBoxYesToAll;       // "Yes to &All"
extern QVLANGSTRINGID qvls_MsgBoxDelete;         // "D&elete"
extern QVLANGSTRINGID qvls_MsgBoxNoToAll;        // "N&o to All"
extern QVLANGSTRINGID qvls_MsgBoxDetailsOpen;    // "&Details >>"
extern QVLANGSTRINGID qvls_MsgBoxDetailsClose;   // "No &Details"
extern QVLANGSTRINGID qvls_MsgBoxDontShowAgain;  // "Do no&t show this message again."
