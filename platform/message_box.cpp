// MessageBoxW as a dialog built in memory: the text in a static control above a row of
// the style's buttons, run modal by the dialog layer (platform/dialog.h).
#include "platform/message_box.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

struct Button {
  int id;
  const char16_t* label;
};

// The buttons of each set, left to right.
const std::vector<Button> kSets[7] = {
    {{IDOK, u"OK"}},
    {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}},
    {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}},
    {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}},
    {{IDYES, u"&Yes"}, {IDNO, u"&No"}},
    {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}},
    {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}},
};

// Dialog units of the layout.
const short kMargin = 7, kButtonWidth = 50, kButtonHeight = 14, kGap = 4, kLineHeight = 8, kCharWidth = 4;

// Builds the dialog template in memory, low byte first. Positions count from the start of bytes,
// so the dialog header has to be written before the items.
struct Writer {
  std::vector<BYTE> bytes;
  void word(WORD w) { bytes.push_back(BYTE(w)), bytes.push_back(BYTE(w >> 8)); }
  void dword(DWORD d) { word(WORD(d)), word(WORD(d >> 16)); }
  void text(const char16_t* t) {
    for (; t && *t; ++t) word(*t);
    word(0);
  }
  // An item starts on a 4-byte boundary counted from the start of the template; after a text that
  // ends at byte 30, two zero bytes follow.
  void align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  // The word 0xFFFF announces a predefined class atom in place of a class name: 0x0080 is the
  // button, 0x0082 the static control. The order of the fields is fixed by the template format.
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const char16_t* title) {
    align();
    dword(style);
    dword(0);
    word(WORD(x)), word(WORD(y)), word(WORD(cx)), word(WORD(cy));
    word(id);
    word(0xFFFF), word(atom);
    text(title);
    word(0);  // no creation data
  }
};

// Reaches boxProc through the dialog's creation parameter. It lives on MessageBoxW's stack, which
// outlasts the dialog because that call is modal.
struct Box {
  const std::vector<Button>* buttons;
};

INT_PTR boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  // Relies on WM_INITDIALOG having stored the pointer before a command arrives.
  const auto* box = reinterpret_cast<const Box*>(GetWindowLongPtrW(dialog, DWLP_USER));
  const int id = LOWORD(wParam);
  for (const Button& b : *box->buttons)
    if (b.id == id) return EndDialog(dialog, id);
  // Escape and the close box: the set's only button when it has no Cancel.
  if (id == IDCANCEL && box->buttons->size() == 1) return EndDialog(dialog, box->buttons->front().id);
  // An identifier outside the set leaves the box open: Escape does nothing in a Yes/No box.
  return TRUE;
}

}  // namespace

INT32 MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const UINT set = type & MB_TYPEMASK;
  // Values 7 to 15 pass the mask but have no row in kSets.
  if (set >= 7) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::vector<Button>& buttons = kSets[set];
  const std::u16string message = text ? text : u"";
  // "Hi\nthere" gives two lines and a longest of 5. The line feed itself is not counted.
  short lines = 1, longest = 0, current = 0;
  for (char16_t c : message) {
    if (c == u'\n') {
      ++lines;
      current = 0;
    } else if (++current > longest) {
      longest = current;
    }
  }
  // No gap follows the last button: three buttons take 3 * 54 - 4 = 158 units.
  const short row = short(buttons.size()) * (kButtonWidth + kGap) - kGap;
  // The wider of text and button row decides. OK/Cancel under a five-character text compares 20
  // with 104, so the width is 118.
  const short width = short(2 * kMargin + (longest * kCharWidth > row ? longest * kCharWidth : row));
  const short textHeight = short(lines * kLineHeight);
  const short height = short(3 * kMargin + textHeight + kButtonHeight);
  // MB_DEFBUTTON2 (0x100) becomes index 1. An index beyond the set falls back to the first button,
  // as MB_DEFBUTTON3 does with OK/Cancel.
  size_t defaultIndex = (type & MB_DEFMASK) >> 8;
  if (defaultIndex >= buttons.size()) defaultIndex = 0;

  Writer w;
  w.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  w.dword(0);
  // Must equal the number of items written below: the static text and one per button.
  w.word(WORD(1 + buttons.size()));
  w.word(0), w.word(0), w.word(WORD(width)), w.word(WORD(height));
  w.word(0);  // no menu
  w.word(0);  // the dialog class
  w.text(caption ? caption : u"Error");
  w.item(WS_CHILD | WS_VISIBLE | SS_LEFT, kMargin, kMargin, short(width - 2 * kMargin), textHeight, 0xFFFF, 0x0082,
         message.c_str());
  short x = short((width - row) / 2);
  for (size_t i = 0; i < buttons.size(); ++i, x = short(x + kButtonWidth + kGap))
    w.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x,
           short(2 * kMargin + textHeight), kButtonWidth, kButtonHeight, WORD(buttons[i].id), 0x0080, buttons[i].label);
  Box box{&buttons};
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(w.bytes.data()), owner,
                                                 boxProc, reinterpret_cast<LPARAM>(&box));
  // A negative result means that the dialog could not be run, which callers see as 0.
  return result < 0 ? 0 : INT32(result);
}
