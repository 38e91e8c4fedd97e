// The custom message box's dialog: made from a template in memory, laid out around its
// icon, text, hyperlink, check box and button row, with a details section that opens
// below, and answering its buttons.
#include <algorithm>
#include <string>
#include <vector>

#include "kernel/dialog_templates.h"
#include "kernel/internet.h"
#include "kernel/lang_resources.h"
#include "kernel/lang_table.h"
#include "kernel/msgbox_internal.h"
#include "kernel/ui_fonts.h"
#include "kernel/window_placement.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/icons.h"
#include "platform/memory.h"
#include "platform/menu.h"
#include "platform/notify.h"
#include "platform/window_input.h"

namespace {

// Controls of the template, and those made at run time.
const int kPrototype = 1002, kIcon = 1001, kText = 1003;
// These numbers stay clear of the answering buttons (1 to 7 and 100 to 102), which lets dialogProc
// tell a click on them from an answer.
const int kDetailsButton = 200, kDetailsEdit = 201, kCheckBox = 300, kLink = 310;
// Converted to UINT because NMHDR::code is unsigned and the two are compared directly.
const UINT kLinkClick = UINT(-105);
const DWORD kNoPrefix = 0x0080L;    // SS_NOPREFIX
const DWORD kMultiLine = 0x2000L;   // BS_MULTILINE
const DWORD kClientEdge = 0x0200L;  // WS_EX_CLIENTEDGE
const WCHAR kLinkClass[] = u"QvKrn_Static_Class";

// Any identifier not listed gets the No-to-All label. That is meant for 102, but kDetailsButton
// lands there too, so setUp picks that button's caption itself.
QVLANGSTRINGID* labelOf(int id) {
  switch (id) {
    case 1:
      return &qvls_MsgBoxOK;
    case 2:
      return &qvls_MsgBoxCancel;
    case 3:
      return &qvls_MsgBoxAbort;
    case 4:
      return &qvls_MsgBoxRetry;
    case 5:
      return &qvls_MsgBoxIgnore;
    case 6:
      return &qvls_MsgBoxYes;
    case 7:
      return &qvls_MsgBoxNo;
    case 100:
      return &qvls_MsgBoxYesToAll;
    case 101:
      return &qvls_MsgBoxDelete;
    default:
      return &qvls_MsgBoxNoToAll;
  }
}
const WCHAR* text(QVLANGSTRINGID* entry) { return QvGetString(g_qvKernelLang, entry); }

// Null means no icon: setUp then hides the icon control and reserves no room for it.
const WCHAR* iconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
      return IDI_ASTERISK;
    default:
      return nullptr;
  }
}

bool hasDetails(const qvmsgbox::Request& r) { return (r.style & QV_MB_DETAILS) == QV_MB_DETAILS && r.details; }
// The pointer is part of the test, so code that runs under it may read and write *checkState
// without a check of its own.
bool hasCheckBox(const qvmsgbox::Request& r) { return (r.style & 0x3000) == QV_MB_CHECKBOX && r.checkState; }

SIZE measure(HDC dc, const std::u16string& s) {
  SIZE size = {0, 0};
  GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &size);
  return size;
}

// Breaks at '\n' and drops '\r', so "a\r\nb" gives "a" and "b". Null or empty text still gives one
// empty line, which keeps line counts at 1 or more.
std::vector<std::u16string> linesOf(const WCHAR* t) {
  std::vector<std::u16string> lines(1);
  for (; t && *t; ++t) {
    if (*t == u'\n')
      lines.emplace_back();
    else if (*t != u'\r')
      lines.back() += *t;
  }
  return lines;
}

HWND makeControl(HWND dialog, const WCHAR* cls, const WCHAR* title, DWORD style, DWORD exStyle, int id, HFONT font) {
  // Created with no size, since the layout is known only after measuring; place sets it later. For
  // a child window the menu argument carries the control's identifier.
  HWND w = CreateWindowExW(exStyle, cls, title, WS_CHILD | style, 0, 0, 0, 0, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), qvmsgbox::app().instance, nullptr);
  if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return w;
}

void place(HWND w, LONG x, LONG y, LONG cx, LONG cy) {
  // A control that could not be created is skipped, and the rest of the layout goes on.
  if (w) SetWindowPos(w, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void setUp(HWND dialog, qvmsgbox::Request& r) {
  const qvmsgbox::ButtonSet set = qvmsgbox::buttonsOf(r.style);
  // Only the default set has one button, so type 7, for example, becomes 0 here. dialogProc relies
  // on that when it tests the type for 0 to answer a closed box with 1.
  if (set.count == 1) r.style &= ~UINT(MB_TYPEMASK);  // unknown sets are set 0
  r.noClose = set.noClose;
  // A set without Cancel cannot be closed: its Close item says so.
  if (r.noClose) EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  SetWindowTextW(dialog, r.title ? r.title : qvmsgbox::app().title);
  HFONT font = QvGetUIFont(100);
  const SIZE* unit = QvGetUIFontSize(100);
  // The fallbacks keep both values above zero; spacing is also the lower limit of the width that
  // the text's line count is divided by.
  const LONG spacing = unit && unit->cx > 0 ? unit->cx : 6, lineHeight = unit && unit->cy > 0 ? unit->cy : 13;
  // This reaches the template's three controls only; those made further down get the font in
  // makeControl.
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HDC dc = GetDC(nullptr);
  // Measuring needs the same font as the controls, or the widths would not fit the labels. The old
  // font goes back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));

  // The margins are the icon's place in the template.
  RECT iconRect = {6, 6, 27, 26};
  // Turns dialog units into pixels. The rectangle repeats the icon's 6, 6, 21 by 20 from
  // runDialog's template, so the two have to change together.
  MapDialogRect(dialog, &iconRect);
  const LONG marginX = iconRect.left, marginY = iconRect.top;
  RECT proto;
  // The prototype button is never visible. It is there to give the button height and the least
  // button width in pixels for the font in use.
  GetWindowRect(GetDlgItem(dialog, kPrototype), &proto);
  LONG buttonWidth = proto.right - proto.left;
  const LONG buttonHeight = proto.bottom - proto.top;

  // Icon.
  HWND icon = GetDlgItem(dialog, kIcon);
  LONG iconRoom = 0;
  if (const WCHAR* id = iconOf(r.style)) {
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(QvLoadIcon(nullptr, id)), 0);
    iconRoom = iconRect.right - iconRect.left + marginX;
  } else {
    ShowWindow(icon, SW_HIDE);
  }

  // Buttons: one width for all, wide enough for every label.
  std::vector<int> ids(set.ids, set.ids + set.count);
  // Added last, so that positions below set.count still match set.ids and defaultIndex.
  if (hasDetails(r)) ids.push_back(kDetailsButton);
  LONG widest = 0;
  for (int id : ids) {
    widest = std::max(widest, measure(dc, text(labelOf(id))).cx);
    // Both captions count, because toggleDetails swaps them later without resizing the button.
    if (id == kDetailsButton)
      widest = std::max(
          {widest, measure(dc, text(&qvls_MsgBoxDetailsOpen)).cx, measure(dc, text(&qvls_MsgBoxDetailsClose)).cx});
  }
  buttonWidth = std::max(buttonWidth, widest + 2 + spacing);
  // Held to the last button of the set: MB_DEFBUTTON3 on a Yes/No box gives index 2, which becomes
  // 1. The details button can't become the default.
  const int defaultIndex = std::min(int((r.style & MB_DEFMASK) >> 8), set.count - 1);
  std::vector<HWND> buttons;
  for (size_t i = 0; i < ids.size(); ++i) {
    const int id = ids[i];
    const WCHAR* label = id == kDetailsButton ? text(&qvls_MsgBoxDetailsOpen) : text(labelOf(id));
    const DWORD style =
        WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (int(i) == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    buttons.push_back(makeControl(dialog, u"Button", label, style, 0, id, font));
  }

  // The text: as wide as the screen allows, each line as many lines as its width needs.
  const LONG screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // Never less than spacing, so the division below can't be by zero even on a very narrow screen.
  const LONG available = std::max<LONG>(spacing, screenW - iconRoom - 2 * marginX);
  const bool link = r.linkText && r.linkText[0] && r.linkUrl && r.linkUrl[0];
  LONG textWidth = 0, lines = 0;
  for (const std::u16string& line : linesOf(r.text)) {
    const LONG w = measure(dc, line).cx;
    textWidth = std::max(textWidth, std::min(w, available));
    lines += std::max<LONG>(1, (w + available - 1) / available);
  }
  // Without a link one spare line is added: two lines of 16 take 48, or 32 when a link follows.
  LONG textHeight = lineHeight * (lines + (link ? 0 : 1));
  // On a screen 1080 high the text is held to 405 when there are details and to 810 when there are
  // none.
  textHeight = std::min(textHeight, hasDetails(r) ? screenH * 3 / 8 : screenH * 3 / 4);
  HWND textControl = GetDlgItem(dialog, kText);
  SetWindowTextW(textControl, r.text ? r.text : u"");
  const LONG textLeft = marginX + iconRoom;
  place(textControl, textLeft, marginY, textWidth, textHeight);
  if (iconRoom) place(icon, marginX, marginY, iconRect.right - iconRect.left, iconRect.bottom - iconRect.top);
  // The next row starts below the taller of text and icon, so a one-line text does not pull it up
  // over the icon.
  LONG y = marginY + std::max(textHeight, iconRoom ? iconRect.bottom - iconRect.top : 0) + marginY;
  LONG contentWidth = textLeft + textWidth + marginX;

  if (link) {
    HWND l = makeControl(dialog, kLinkClass, r.linkText, WS_VISIBLE, 0, kLink, font);
    const LONG w = measure(dc, r.linkText).cx;
    place(l, textLeft, y, w, lineHeight);
    contentWidth = std::max(contentWidth, textLeft + w + marginX);
    y += lineHeight + marginY;
  }
  if (hasCheckBox(r)) {
    const WCHAR* checkText = r.checkText ? r.checkText : text(&qvls_MsgBoxDontShowAgain);
    const std::vector<std::u16string> checkLines = linesOf(checkText);
    HWND c = makeControl(dialog, u"Button", checkText,
                         WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | (checkLines.size() > 1 ? kMultiLine : 0), 0,
                         kCheckBox, font);
    LONG w = 0;
    for (const auto& line : checkLines) w = std::max(w, measure(dc, line).cx);
    const LONG h = lineHeight * LONG(checkLines.size());
    // The label's width is widened by one line height and two spacings for the check mark;
    // contentWidth below has to allow the same amount.
    place(c, marginX, y, w + 2 * spacing + lineHeight, h);
    // Any nonzero state starts checked, while close writes back exactly 1 or 0.
    CheckDlgButton(dialog, kCheckBox, *r.checkState ? BST_CHECKED : BST_UNCHECKED);
    contentWidth = std::max(contentWidth, marginX + w + 2 * spacing + lineHeight + marginX);
    y += h + marginY;
  }
  // Three buttons of 75 with a spacing of 6 make 3 * 75 + 2 * 6 = 237.
  const LONG row = LONG(buttons.size()) * buttonWidth + LONG(buttons.size() - 1) * spacing;
  LONG width = std::max(contentWidth, row + 2 * marginX);
  if (hasDetails(r)) width = std::max(width, screenW * 3 / 8);
  const LONG height = y + buttonHeight + marginY;
  // With a check box the row is set against the right margin, otherwise it is centred: width 400
  // and row 237 give x = 81.
  LONG x = hasCheckBox(r) ? width - marginX - row : (width - row) / 2;
  for (HWND b : buttons) {
    place(b, x, y, buttonWidth, buttonHeight);
    x += buttonWidth + spacing;
  }
  if (hasDetails(r)) {
    // At least a quarter of the screen height, at least the dialog's own height, but never above
    // three eighths. On 1080 a dialog of 200 gets 270, and one of 500 gets 405.
    const LONG section = std::min(std::max(screenH * 3 / 8 * 2 / 3, height), screenH * 3 / 8);
    r.detailsHeight = UINT(section + 2 * marginY);
    HWND edit = makeControl(dialog, u"Edit", r.details, WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                            kClientEdge, kDetailsEdit, font);
    // Placed below the collapsed dialog's height, so it is out of sight until toggleDetails
    // enlarges the window by detailsHeight.
    place(edit, marginX, height + marginY, width - 2 * marginX, section);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Has to follow the resizing, since the centred position depends on the final size.
  QvWndCenter(dialog, nullptr, POINT{0, 0}, QV_CENTER_PARENT | QV_CENTER_THIRD);
  // Tells the dialog manager which button Enter presses; the focus set next does not do that by
  // itself.
  SendMessageW(dialog, DM_SETDEFID, WPARAM(set.ids[defaultIndex]), 0);
  if (HWND def = GetDlgItem(dialog, set.ids[defaultIndex])) SetFocus(def);
}

void close(HWND dialog, qvmsgbox::Request& r, int id) {
  // Read while the control still exists. The state is stored for whichever button closes the box,
  // Cancel included.
  if (hasCheckBox(r)) *r.checkState = IsDlgButtonChecked(dialog, kCheckBox) == BST_CHECKED ? 1 : 0;
  EndDialog(dialog, id);
}

void toggleDetails(HWND dialog, qvmsgbox::Request& r) {
  if (!hasDetails(r)) return;
  r.expanded = !r.expanded;
  SetDlgItemTextW(dialog, kDetailsButton, text(r.expanded ? &qvls_MsgBoxDetailsClose : &qvls_MsgBoxDetailsOpen));
  RECT w;
  GetWindowRect(dialog, &w);
  // Cast before the sign is changed, because detailsHeight is unsigned and collapsing needs a
  // negative amount.
  const LONG grow = r.expanded ? LONG(r.detailsHeight) : -LONG(r.detailsHeight);
  SetWindowPos(dialog, nullptr, 0, 0, w.right - w.left, w.bottom - w.top + grow,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stored before setUp, whose calls send messages that come back into this procedure and need
    // the request.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    setUp(dialog, *reinterpret_cast<qvmsgbox::Request*>(lParam));
    return FALSE;  // the focus is set
  }
  auto* r = reinterpret_cast<qvmsgbox::Request*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no request is stored yet.
  if (!r) return FALSE;
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kLink && header->code == kLinkClick && r->linkUrl && r->linkUrl[0])
      Internet_BrowseWebPage(dialog, r->linkUrl);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  // The identifiers that buttonsOf can give, apart from 2, which needs the check below.
  if (id == 1 || (id >= 3 && id <= 7) || (id >= 100 && id <= 102)) {
    close(dialog, *r, id);
  } else if (id == 2) {
    // Esc and the Close item arrive as 2 as well. Sets without Cancel ignore it, a lone OK box
    // answers 1, and the others answer 2.
    if (!r->noClose) close(dialog, *r, (r->style & MB_TYPEMASK) == 0 ? 1 : 2);
  } else if (id == kDetailsButton) {
    toggleDetails(dialog, *r);
  }
  return TRUE;
}

}  // namespace

namespace qvmsgbox {

INT32 runDialog(HWND owner, Request& request) {
  _qvdlghdrcreate header = {};
  header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  // Must match the length of the controls array below.
  header.count = 3;
  header.cx = 107;
  header.cy = 55;
  header.title = u"";
  header.pointSize = 8;
  header.face = u"MS Sans Serif";
  _qvdlgctrlcreate controls[3] = {};
  // 0x0080 and 0x0082 are the predefined class numbers for Button and Static in a dialog template,
  // passed here in place of a class name.
  controls[0] = {
      reinterpret_cast<const WCHAR*>(0x0080), u"", WORD(kPrototype), 0, 0, 30, 14, 0, WS_CHILD | BS_DEFPUSHBUTTON};
  controls[1] = {reinterpret_cast<const WCHAR*>(0x0082), u"", WORD(kIcon), 6, 6, 21, 20, 0,
                 WS_CHILD | WS_VISIBLE | SS_ICON};
  controls[2] = {reinterpret_cast<const WCHAR*>(0x0082), u"", WORD(kText), 31, 6, 70, 19, 0,
                 WS_CHILD | WS_VISIBLE | kNoPrefix};
  void* dialogTemplate = QvCreateDialogTemplate(g_qvKernelLang, &header, controls);
  if (!dialogTemplate) return -1;
  // Returns only once the dialog has ended, so passing the request by address is sound and the
  // template can be freed right after. A failure's -1 goes back to the caller as it is.
  const INT_PTR result = DialogBoxIndirectParamW(app().instance, static_cast<LPCDLGTEMPLATEW>(dialogTemplate), owner,
                                                 dialogProc, reinterpret_cast<LPARAM>(&request));
  GlobalFree(dialogTemplate);
  return INT32(result);
}

}  // namespace qvmsgbox
