/*
 * Builds dialogs from templates, runs them modally without waiting for a user, and gives the
 * dialog class its default message handling. Creation reads the template, measures its font for
 * the dialog units, creates the hidden window and its controls, and then sends WM_INITDIALOG
 * before showing anything. A modal run lets an installed responder act on the dialog, presses the
 * default button if it is still open, and returns the result that EndDialog stored. The dialog
 * procedure gets each message first through DefDlgProcW, which handles what it declines. The
 * per-window DialogState ties these together, carrying the units, the font, the default button and
 * the end of the modal run.
 */
#include "platform/dialog.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_text.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/muldiv.h"
#include "platform/resources.h"
#include "platform/window_classes.h"
#include "platform/window_input.h"

namespace {

// Found through dialogState. The modal loop holds a shared pointer to it, so ended and result can
// still be read after the window is gone.
struct DialogState {
  SIZE units = {};
  HFONT ownFont = nullptr;  // made for the template's font, freed with the dialog
  WORD defaultId = 0;
  bool modal = false, ended = false;
  INT_PTR result = 0;
};

// The function and its context change together under the lock, so a reader cannot pair one with
// the other's predecessor.
struct Responder {
  std::mutex lock;
  platform::ModalResponder responder = nullptr;
  void* context = nullptr;
} g_responder;

// Bounds the responder's calls per dialog, so one that keeps answering true without ending the
// dialog cannot hang the run.
const int kMostTurns = 1000;

// Dialogs made from templates in a class of their own (handles are never reused, so an
// entry left by a destroyed one names nothing).
std::mutex g_classedLock;
std::set<HWND> g_classed;

// The dialog state of a window of the dialog class, or of a dialog made from a template.
std::shared_ptr<DialogState> dialogState(HWND dialog) {
  // Eight characters hold "#32770" and its terminator. A longer class name is cut to seven
  // characters and so cannot match by accident.
  WCHAR name[8] = {};
  if (!GetClassNameW(dialog, name, 8)) return nullptr;
  if (std::u16string(name) != u"#32770") {
    std::lock_guard<std::mutex> hold(g_classedLock);
    if (!g_classed.count(dialog)) return nullptr;
  }
  return platform::stateOf<DialogState>(dialog);
}

// The numbers a template may use in place of a control's class name. Any other number gives null,
// which makes createDialog give up the whole dialog.
LPCWSTR systemClassOf(WORD number) {
  switch (number) {
    case 0x0080:
      return u"Button";
    case 0x0081:
      return u"Edit";
    case 0x0082:
      return u"Static";
    case 0x0083:
      return u"ListBox";
    case 0x0084:
      return u"ScrollBar";
    case 0x0085:
      return u"ComboBox";
    default:
      return nullptr;
  }
}

// The text is copied out by its character count, since the template bytes need not be aligned for
// WCHAR. A field that is not text gives an empty string.
std::u16string textAt(const BYTE* base, const platform::TemplateField& f) {
  if (f.kind != platform::TemplateField::Text) return std::u16string();
  std::u16string s(f.chars, u'\0');
  if (f.chars) std::memcpy(&s[0], base + f.offset, f.chars * sizeof(WCHAR));
  return s;
}

// Converts the edges rather than the width and height, so controls that touch in dialog units
// still touch in pixels. With units 6 wide, x = 1 and cx = 1 give edges 2 and 3, a width of 1,
// where 1 converted alone would round to 2.
RECT pixels(const SIZE& units, int x, int y, int cx, int cy) {
  return {MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(x + cx, units.cx, 4), MulDiv(y + cy, units.cy, 8)};
}

HWND firstTabStop(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return c;
  }
  return nullptr;
}

// Shared by the resource and the indirect entry points. Returns null if the template cannot be
// read, a window cannot be created, or the procedure destroys the dialog during WM_INITDIALOG.
HWND createDialog(HINSTANCE instance, const void* dialogTemplate, size_t size, HWND parent, DLGPROC proc,
                  LPARAM param) {
  platform::DialogTemplateFields t;
  if (!dialogTemplate || !platform::readDialogTemplate(dialogTemplate, size, true, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BYTE* base = static_cast<const BYTE*>(dialogTemplate);

  // The font and its units.
  HFONT font = nullptr;
  SIZE units = {};
  if (t.style & DS_SETFONT) {
    HDC screen = GetDC(nullptr);
    LOGFONTW lf = {};
    // The point size becomes a character height in pixels, which a negative lfHeight stands for: 8
    // points at 96 dots per inch give -11.
    lf.lfHeight = -MulDiv(t.pointSize, screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96, 72);
    if (screen) ReleaseDC(nullptr, screen);
    lf.lfWeight = t.weight;
    lf.lfItalic = t.italic;
    lf.lfCharSet = t.charset;
    const std::u16string face = textAt(base, t.face);
    for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    font = CreateFontIndirectW(&lf);
    if (font) platform::dialogUnitsOfFont(font, &units);
  }
  // Without a template font, or when it could not be measured, the system font's units are used.
  // Zero units would collapse every rectangle.
  if (!units.cx || !units.cy) {
    const LONG base = GetDialogBaseUnits();
    units = {LOWORD(base), HIWORD(base)};
  }

  std::u16string className = u"#32770";
  LPCWSTR classArg = className.c_str();
  // An empty class name keeps the standard dialog class.
  if (t.windowClass.kind == platform::TemplateField::Text && t.windowClass.chars) {
    className = textAt(base, t.windowClass);
    classArg = className.c_str();
  } else if (t.windowClass.kind == platform::TemplateField::Number) {
    classArg = MAKEINTATOM(t.windowClass.number);
  }
  const std::u16string title = textAt(base, t.title);

  // A popup counts from its owner's client origin.
  POINT origin = {0, 0};
  const bool child = (t.style & WS_CHILD) != 0;
  // A child's position is already relative to its parent, so only a popup is shifted.
  if (!child && parent && parent != GetDesktopWindow()) ClientToScreen(parent, &origin);
  const RECT r = pixels(units, t.x, t.y, t.cx, t.cy);
  // The window is created hidden, so it is not seen before its controls exist and WM_INITDIALOG
  // has run.
  const DWORD style = t.style & ~DWORD(WS_VISIBLE);
  HWND dialog = CreateWindowExW(t.exStyle, classArg, title.c_str(), style, origin.x + r.left, origin.y + r.top,
                                r.right - r.left, r.bottom - r.top, parent, nullptr, instance, nullptr);
  if (!dialog) {
    // No dialog state owns the font yet, so it has to be freed here.
    if (font) DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    return nullptr;
  }
  // Must come before the dialogState call below, which finds a dialog of another class only
  // through this set. During its creation messages such a dialog has no state yet.
  if (classArg != className.c_str() || className != u"#32770") {
    std::lock_guard<std::mutex> hold(g_classedLock);
    g_classed.insert(dialog);
  }
  if (auto state = dialogState(dialog)) {
    state->units = units;
    // From here the font belongs to the dialog and is deleted on WM_NCDESTROY, also when a control
    // fails below.
    state->ownFont = font;
  }
  // Set only after the window exists, so the procedure does not see the messages sent while it is
  // created. The first one it gets from here is WM_SETFONT, if there is a font, ahead of
  // WM_INITDIALOG.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (font) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const platform::DialogItemFields& item : t.items) {
    std::u16string itemClass;
    LPCWSTR itemClassArg = nullptr;
    if (item.windowClass.kind == platform::TemplateField::Number) {
      itemClassArg = systemClassOf(item.windowClass.number);
    } else {
      itemClass = textAt(base, item.windowClass);
      itemClassArg = itemClass.c_str();
    }
    const std::u16string text = textAt(base, item.title);
    const RECT c = pixels(units, item.x, item.y, item.cx, item.cy);
    // The identifier travels in the menu argument, as child windows take it. Creation data points
    // straight into the template, so it is good only as long as the template is.
    HWND control = itemClassArg ? CreateWindowExW(item.exStyle, itemClassArg, text.c_str(), item.style | WS_CHILD,
                                                  c.left, c.top, c.right - c.left, c.bottom - c.top, dialog,
                                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                                  item.dataSize ? const_cast<BYTE*>(base + item.dataOffset) : nullptr)
                                : nullptr;
    // One missing control fails the whole dialog. The error is set after DestroyWindow, so that
    // the destruction cannot overwrite it.
    if (!control) {
      DestroyWindow(dialog);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  HWND focus = firstTabStop(dialog);
  // The procedure answers TRUE to accept the proposed focus, or FALSE when it has set the focus
  // itself.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) && focus) SetFocus(focus);
  if (!IsWindow(dialog)) return nullptr;  // the procedure destroyed it
  if (t.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

// The default button's identifier: DM_GETDEFID's, else IDOK.
int defaultButton(HWND dialog) {
  const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

// One line on standard error: the title, the texts of the controls, and the button.
void reportUnanswered(HWND dialog, int id) {
  // The buffer has room for the terminator and is then cut to the characters actually copied.
  auto textOf = [](HWND w) {
    std::u16string s(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, u'\0');
    s.resize(static_cast<size_t>(GetWindowTextW(w, &s[0], static_cast<int>(s.size()))));
    return s;
  };
  // A dialog titled Save with a text "Keep it?" and an OK button of identifier 1 prints: dialog
  // "Save": [Keep it?] [OK] -> OK (1). Controls without text are left out.
  std::u16string line = u"dialog \"" + textOf(dialog) + u"\":";
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const std::u16string text = textOf(c);
    if (!text.empty()) line += u" [" + text + u"]";
  }
  HWND button = GetDlgItem(dialog, id);
  line += u" -> " + (button ? textOf(button) : std::u16string()) + u" (";
  for (char c : std::to_string(id)) line += static_cast<char16_t>(c);
  line += u")";
  std::fprintf(stderr, "%s\n", platform::utf8FromWide(line.c_str()).c_str());
}

// A disabled button is left alone. When there is no such control the command is sent directly, so
// a dialog without a Cancel button still hears IDCANCEL from WM_CLOSE.
void pressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && IsWindowEnabled(button)) {
    SendMessageW(button, BM_CLICK, 0, 0);
  } else if (!button) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
}

}  // namespace

namespace platform {

void setModalResponder(ModalResponder responder, void* context) {
  std::lock_guard<std::mutex> hold(g_responder.lock);
  g_responder.responder = responder;
  g_responder.context = context;
}

// Returns -1 for a window without dialog state, otherwise the result given to EndDialog, or 0 if
// the dialog was destroyed without it. The dialog no longer exists on return.
INT_PTR runModalLoop(HWND dialog) {
  auto state = dialogState(dialog);
  if (!state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  // Tells EndDialog to leave the window to this loop, which destroys it at the end. The ended flag
  // is not reset, so an EndDialog during WM_INITDIALOG skips the responder and the default button.
  state->modal = true;
  ShowWindow(dialog, SW_SHOWNORMAL);
  ModalResponder responder;
  void* context;
  {
    // Both values are copied and the lock released before any call, so a responder may install
    // another one or run a nested dialog without deadlock.
    std::lock_guard<std::mutex> hold(g_responder.lock);
    responder = g_responder.responder;
    context = g_responder.context;
  }
  for (int turn = 0; responder && turn < kMostTurns && !state->ended && IsWindow(dialog); ++turn)
    if (!responder(dialog, context)) break;
  // Reached with the dialog open when there is no responder, it gave up, or its turns ran out. If
  // pressing the default button does not end the dialog either, its identifier becomes the result,
  // so the loop always finishes.
  if (!state->ended && IsWindow(dialog)) {
    const int id = defaultButton(dialog);
    if (!responder) reportUnanswered(dialog, id);
    pressButton(dialog, id);
    if (!state->ended && IsWindow(dialog)) EndDialog(dialog, id);
  }
  const INT_PTR result = state->result;
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

// Measures the average letter width and the line height. On failure units is left at zero, which
// callers can test for.
BOOL dialogUnitsOfFont(HFONT font, SIZE* units) {
  if (!units) return FALSE;
  units->cx = units->cy = 0;
  HDC dc = font ? GetDC(nullptr) : nullptr;
  if (!dc) return FALSE;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  static const WCHAR kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent = {};
  TEXTMETRICW tm = {};
  if (old && GetTextExtentPoint32W(dc, kLetters, 52, &extent) && GetTextMetricsW(dc, &tm)) {
    // Adding half of 52 rounds to the nearest pixel: an extent of 338 gives 364 / 52 = 7, and 320
    // gives 6.
    units->cx = (extent.cx + 26) / 52;
    units->cy = tm.tmHeight + tm.tmExternalLeading;
  }
  // The caller's font must be out of the device context before it is released, as the caller may
  // delete the font afterwards.
  if (old) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return units->cx != 0;
}

}  // namespace platform

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param) {
  // A bare pointer carries no length, so the bound for reading is worked out from the template
  // itself.
  return createDialog(instance, dialogTemplate, platform::dialogTemplateBound(dialogTemplate), parent, proc, param);
}

namespace {
// The dialog resource's template and size, or null.
const void* dialogResource(HINSTANCE instance, LPCWSTR name, size_t* size) {
  HRSRC r = FindResourceW(instance, name, RT_DIALOG);
  if (!r) return nullptr;
  *size = SizeofResource(instance, r);
  return LockResource(LoadResource(instance, r));
}

// The owner is disabled only while the loop runs, and enabled again only if it was enabled before;
// an owner already disabled by an outer dialog stays so. A dialog that could not be created gives
// -1 and leaves the owner untouched.
INT_PTR modal(HWND dialog, HWND owner) {
  if (!dialog) return -1;
  const bool disable = owner && owner != GetDesktopWindow() && IsWindowEnabled(owner);
  if (disable) EnableWindow(owner, FALSE);
  const INT_PTR result = platform::runModalLoop(dialog);
  if (disable) EnableWindow(owner, TRUE);
  return result;
}
}  // namespace

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  size_t size = 0;
  const void* t = dialogResource(instance, name, &size);
  return t ? createDialog(instance, t, size, parent, proc, param) : nullptr;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param) {
  return modal(CreateDialogIndirectParamW(instance, dialogTemplate, parent, proc, param), parent);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  return modal(CreateDialogParamW(instance, name, parent, proc, param), parent);
}

// Only records the end: a modal dialog is destroyed later by runModalLoop, so the caller can go on
// using the window. A modeless one is hidden, and destroying it is left to its user. A second call
// replaces the result.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto state = dialogState(dialog);
  if (!state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  state->ended = true;
  state->result = result;
  if (!state->modal) ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

namespace {
// Moves the focus to the next (or previous) WS_TABSTOP control after the focused one.
void nextControl(HWND dialog, bool previous) {
  std::vector<HWND> stops;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED) && IsWindowEnabled(c))
      stops.push_back(c);
  }
  if (stops.empty()) return;
  HWND focus = GetFocus();
  size_t at = stops.size();
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == focus) at = i;
  const size_t n = stops.size();
  // When none of the stops has the focus, the first one gets it in either direction. Otherwise it
  // wraps: with three stops, previous from 0 gives (0 + 3 - 1) % 3 = 2. Adding n keeps the
  // unsigned value from going below zero.
  const size_t next = at == n ? 0 : previous ? (at + n - 1) % n : (at + 1) % n;
  SetFocus(stops[next]);
}
}  // namespace

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  if (proc) {
    // Cleared before each call, so that a procedure which handles a message without setting a
    // result answers 0 and not the value of an earlier message.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(dialog, message, wParam, lParam);
    // The answer to WM_INITDIALOG is the procedure's own return value, which createDialog reads to
    // decide on the focus.
    if (message == WM_INITDIALOG) return handled;
    // The procedure may have destroyed the dialog, and then there is no window left to read the
    // result from.
    if (handled) return IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : 0;
  }
  auto state = dialogState(dialog);
  switch (message) {
    case DM_GETDEFID:
      // An identifier set by DM_SETDEFID wins over the styles; otherwise the first default push
      // button among the children counts. The 0 returned when there is neither lacks DC_HASDEFID,
      // and defaultButton then takes IDOK.
      if (state && state->defaultId) return MAKELONG(state->defaultId, DC_HASDEFID);
      for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR name[8] = {};
        GetClassNameW(c, name, 8);
        if (std::u16string(name) == u"Button" && (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
          return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
      }
      return 0;
    case DM_SETDEFID:
      if (state) state->defaultId = static_cast<WORD>(wParam);
      return TRUE;
    case WM_CLOSE:
      pressButton(dialog, IDCANCEL);
      return 0;
    case WM_NEXTDLGCTL:
      // The low word of lParam selects the meaning of wParam: a control's handle, or the
      // direction, where nonzero means previous.
      if (LOWORD(lParam))
        SetFocus(reinterpret_cast<HWND>(wParam));
      else
        nextControl(dialog, wParam != 0);
      return 0;
    case WM_NCDESTROY:
      // The controls were handed this font without owning it, so it is freed only at the dialog's
      // last message.
      if (state && state->ownFont) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(state->ownFont));
        state->ownFont = nullptr;
      }
      return 0;
    case WM_INITDIALOG:
      return FALSE;
  }
  return DefWindowProcW(dialog, message, wParam, lParam);
}

namespace platform {
LRESULT dialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(window, message, wParam, lParam);
}
}  // namespace platform

// Scales with the units measured when the dialog was created: at 6 by 13, the point (4, 8) becomes
// (6, 13). The rectangle is changed in place.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  auto state = dialogState(dialog);
  if (!state || !rect) return FALSE;
  *rect = {MulDiv(rect->left, state->units.cx, 4), MulDiv(rect->top, state->units.cy, 8),
           MulDiv(rect->right, state->units.cx, 4), MulDiv(rect->bottom, state->units.cy, 8)};
  return TRUE;
}

// Width in the low word and height in the high word, as createDialog unpacks them. Both are 0 if
// the system font cannot be measured.
LONG GetDialogBaseUnits() {
  SIZE units = {};
  platform::dialogUnitsOfFont(reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)), &units);
  return MAKELONG(units.cx, units.cy);
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) {
    // A missing control leaves an empty string, so the caller's buffer can be read either way.
    if (text && size > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, text, size));
}

// A missing control answers 0, which a caller cannot tell from a control's own 0;
// IsDlgButtonChecked therefore reports it as unchecked.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}
