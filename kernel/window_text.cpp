// Window and control texts set through the formatter, and lines appended to a
// multi-line edit control.
#include <cstdarg>
#include <string>

#include "kernel/printf.h"
#include "kernel/printf_internal.h"
#include "kernel/strings.h"
#include "kernel/window_placement.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/string_compare.h"

namespace {

// Formats texts to a bounded length and hands them to a window, a dialog control or an edit
// control. The F and Id setters gather their variable arguments and meet in setWindowText or
// setItemText, while the NoF setters go through the F ones with their text as the argument of
// "%s", so format signs inside it stay literal. Nothing is remembered between calls.
const UINT kTextChars = 2048;
const int kCurrentTextChars = 8192;

std::u16string formatted(const WCHAR* format, va_list args) { return qvprint::formattedText(format, args, kTextChars); }

// A null format, such as a null answer for a string identifier, leaves the window untouched and
// gives 0. Setting an empty text gives 0 as well, so 0 alone doesn't prove a failure.
INT32 setWindowText(HWND window, const WCHAR* format, va_list args) {
  if (!format) return 0;
  const std::u16string text = formatted(format, args);
  return SetWindowTextW(window, text.c_str()) ? INT32(text.size()) : 0;
}

INT32 setItemText(HWND dialog, int id, bool noFlash, const WCHAR* format, va_list args) {
  if (!format) return 0;
  const std::u16string text = formatted(format, args);
  if (noFlash) {
    HWND control = GetDlgItem(dialog, id);
    // The buffer must also hold the terminator, so at most 8191 characters are compared. A control
    // with a longer text is set without comparing.
    if (control && GetWindowTextLengthW(control) < kCurrentTextChars) {
      WCHAR current[kCurrentTextChars];
      GetDlgItemTextW(dialog, id, current, kCurrentTextChars);
      // An equal text counts as set: its length is returned, but the control gets no new text and
      // has no reason to repaint.
      if (lstrcmpW(current, text.c_str()) == 0) return INT32(text.size());
    }
  }
  return SetDlgItemTextW(dialog, id, text.c_str()) ? INT32(text.size()) : 0;
}

}  // namespace

INT32 QvSetWindowTextF(HWND window, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const INT32 n = setWindowText(window, format, args);
  va_end(args);
  return n;
}

INT32 QvSetWindowTextId(HQVLANG lang, HWND window, UINT id, ...) {
  va_list args;
  va_start(args, id);
  const INT32 n = setWindowText(window, QvGetString(lang, id), args);
  va_end(args);
  return n;
}

INT32 QvSetDlgItemTextF(HWND dialog, int id, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const INT32 n = setItemText(dialog, id, false, format, args);
  va_end(args);
  return n;
}

INT32 QvSetDlgItemTextId(HQVLANG lang, HWND dialog, int id, UINT stringId, ...) {
  va_list args;
  va_start(args, stringId);
  const INT32 n = setItemText(dialog, id, false, QvGetString(lang, stringId), args);
  va_end(args);
  return n;
}

INT32 QvSetDlgItemTextNoFlashF(HWND dialog, int id, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const INT32 n = setItemText(dialog, id, true, format, args);
  va_end(args);
  return n;
}

// A null text becomes an empty one, so it clears the window, whereas a null format given to
// QvSetWindowTextF changes nothing.
INT32 QvSetWindowTextNoF(HWND window, const WCHAR* text) { return QvSetWindowTextF(window, u"%s", text ? text : u""); }

INT32 QvSetDlgItemTextNoF(HWND dialog, int id, const WCHAR* text) {
  return QvSetDlgItemTextF(dialog, id, u"%s", text ? text : u"");
}

INT32 QvSetDlgItemTextNoFlashNoF(HWND dialog, int id, const WCHAR* text) {
  return QvSetDlgItemTextNoFlashF(dialog, id, u"%s", text ? text : u"");
}

INT32 QvMEditPrintF(HWND edit, const WCHAR* format, ...) {
  if (!format) {
    SetWindowTextW(edit, u"");
    return 0;
  }
  bool lineBreak = true;
  // One '~' is enough to drop the line break, and further ones are only skipped: "~~Done" appends
  // "Done" and stays on the line.
  while (*format == u'~') {
    lineBreak = false;
    ++format;
  }
  va_list args;
  va_start(args, format);
  WCHAR text[kTextChars];
  UINT n = 0;
  QvNVPrintF(text, kTextChars, &n, format, args);
  va_end(args);
  // EM_REPLACESEL overwrites whatever is selected, so the selection is dropped first to keep the
  // user's marked text.
  SendMessageW(edit, EM_SETSEL, WPARAM(-1), LPARAM(-1));
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
  if (lineBreak) {
    SendMessageW(edit, EM_SETSEL, WPARAM(-1), LPARAM(-1));
    // The break follows the text, so it is the next append that starts on a new line. It isn't
    // part of the returned length.
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"\r\n"));
  }
  return INT32(n);
}
