// The built-in entries of the localized string table (kernel/lang_table.h). Their string
// identifiers run from 0xF000 in the order below; a language module translates an entry
// by holding a string of that identifier in its column's language.
#include "kernel/lang_table.h"

#define QVLS_ID(id) reinterpret_cast<const WCHAR*>(static_cast<ULONG_PTR>(id))
#define QVLS_17(x) x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x
#define QVLS_ENTRY(name, id, english) \
  QVLANGSTRINGID name = {QVLANG_MARK, QVLANG_COLUMNS, {0, 0, 0, 0, 0}, {english, QVLS_17(QVLS_ID(id))}}

QVLS_ENTRY(qvls_NoMegabytes, 0xF000, u"-- Megabytes");
QVLS_ENTRY(qvls_Megabytes, 0xF001, u"$.1z Megabytes");
QVLS_ENTRY(qvls_Gigabytes, 0xF002, u"$.1z Gigabytes");
QVLS_ENTRY(qvls_Err, 0xF003, u"Err.");
QVLS_ENTRY(qvls_MinusInfinity, 0xF004, u"-Inf.");
QVLS_ENTRY(qvls_UnitB, 0xF005, u"%1 B");
QVLS_ENTRY(qvls_UnitBytes, 0xF006, u"%1 bytes");
QVLS_ENTRY(qvls_UnitKB, 0xF007, u"%1 KB");
QVLS_ENTRY(qvls_UnitMB, 0xF008, u"%1 MB");
QVLS_ENTRY(qvls_UnitGB, 0xF009, u"%1 GB");
QVLS_ENTRY(qvls_UnitTB, 0xF00A, u"%1 TB");
QVLS_ENTRY(qvls_UnitPB, 0xF00B, u"%1 PB");
QVLS_ENTRY(qvls_UnitEB, 0xF00C, u"%1 EB");
QVLS_ENTRY(qvls_UnitZB, 0xF00D, u"%1 ZB");
QVLS_ENTRY(qvls_UnitYB, 0xF00E, u"%1 YB");
QVLS_ENTRY(qvls_MoreThan9YB, 0xF00F, u"> 9 YB");
QVLS_ENTRY(qvls_TimeCodeLabel, 0xF010, u"hr%smn%ssc%sfr");
QVLS_ENTRY(qvls_TimeCodeLabelFull, 0xF011, u"hours%sminutes%sseconds%sframes");
QVLS_ENTRY(qvls_MusicTimeLabel, 0xF012, u"ms%sbt%stk");
QVLS_ENTRY(qvls_MusicTimeLabelFull, 0xF013, u"measures%sbeats%sticks");
QVLS_ENTRY(qvls_dB, 0xF014, u" dB");
QVLS_ENTRY(qvls_On, 0xF015, u"On");
QVLS_ENTRY(qvls_Off, 0xF016, u"Off");
QVLS_ENTRY(qvls_Left, 0xF017, u"Left");
QVLS_ENTRY(qvls_Right, 0xF018, u"Right");
QVLS_ENTRY(qvls_Center, 0xF019, u"Center");
QVLS_ENTRY(qvls_PlusInfinity, 0xF01A, u"+Inf.");
QVLS_ENTRY(qvls_Default, 0xF01B, u"Default");
QVLS_ENTRY(qvls_None, 0xF01C, u"None");
QVLS_ENTRY(qvls_Untitled, 0xF01D, u"Untitled");
QVLS_ENTRY(qvls_NoneBracketed, 0xF01E, u"(None)");
QVLS_ENTRY(qvls_UntitledBracketed, 0xF01F, u"(Untitled)");
QVLS_ENTRY(qvls_DefaultBracketed, 0xF020, u"(Default)");
// The error handler's own texts.
QVLS_ENTRY(qvls_ErrorMessageMissing, 0xF021, u"\n\nError 0x%08x (message missing)");
QVLS_ENTRY(qvls_ErrorWarning, 0xF022, u"Warning: ");
// The detail line of a folder move that failed across volumes: %1 the source, %2 the
// destination.
QVLS_ENTRY(qvls_FolderMoveLeftCopy, 0xF023,
           u"The folder %1 was left as it was; %2 holds the files copied before the move failed.");
// The custom message box's buttons, details button and check box.
QVLS_ENTRY(qvls_MsgBoxOK, 0xF024, u"OK");
QVLS_ENTRY(qvls_MsgBoxCancel, 0xF025, u"Cancel");
QVLS_ENTRY(qvls_MsgBoxAbort, 0xF026, u"&Abort");
QVLS_ENTRY(qvls_MsgBoxRetry, 0xF027, u"&Retry");
QVLS_ENTRY(qvls_MsgBoxIgnore, 0xF028, u"&Ignore");
QVLS_ENTRY(qvls_MsgBoxYes, 0xF029, u"&Yes");
QVLS_ENTRY(qvls_MsgBoxNo, 0xF02A, u"&No");
QVLS_ENTRY(qvls_MsgBoxYesToAll, 0xF02B, u"Yes to &All");
QVLS_ENTRY(qvls_MsgBoxDelete, 0xF02C, u"D&elete");
QVLS_ENTRY(qvls_MsgBoxNoToAll, 0xF02D, u"N&o to All");
QVLS_ENTRY(qvls_MsgBoxDetailsOpen, 0xF02E, u"&Details >>");
QVLS_ENTRY(qvls_MsgBoxDetailsClose, 0xF02F, u"No &Details");
QVLS_ENTRY(qvls_MsgBoxDontShowAgain, 0xF030, u"Do no&t show this message again.");
