// Dialog templates of the Windows API read into their fields: the plain layout
// (DLGTEMPLATE with DLGITEMTEMPLATE items) and the extended one (DLGTEMPLATEEX with
// DLGITEMTEMPLATEEX items, recognised by its signature word 0xFFFF after the version).
//
// The reader checks every field against the template's size; texts are not copied but
// located (offset and length in characters inside the template), so that the dialog
// manager (platform/dialog.h) and the kernel's template mapper read templates the same
// way.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

#define DS_SETFONT 0x40L

namespace platform {

// A menu, class or title field, or a face: absent (0x0000), a number (0xFFFF and a
// number) or a zero-terminated text.
struct TemplateField {
  enum Kind { None, Number, Text } kind = None;
  WORD number = 0;
  size_t offset = 0, chars = 0;  // the text, inside the template
};

struct DialogItemFields {
  DWORD helpId = 0, exStyle = 0, style = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;  // a plain template's identifier is 16 bits
  TemplateField windowClass, title;
  size_t dataOffset = 0, dataSize = 0;  // creation data after its size word (plain: without it)
};

struct DialogTemplateFields {
  bool extended = false;
  DWORD helpId = 0, exStyle = 0, style = 0;
  WORD count = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  TemplateField menu, windowClass, title;
  // With DS_SETFONT; a plain template's font has weight 400, is not italic and has
  // character set 1 (DEFAULT_CHARSET).
  WORD pointSize = 0, weight = 400;
  BYTE italic = 0, charset = 1;
  TemplateField face;
  std::vector<DialogItemFields> items;
};

// Reads the header, and the items too when items is true. False when a field does not
// lie inside the template's size.
bool readDialogTemplate(const void* dialogTemplate, size_t size, bool items, DialogTemplateFields* out);

// The most bytes read of a template handed over without its size (CreateDialogIndirect
// and the others): the size of the resource that holds it when it lies in a loaded
// module's resource, else this bound, which every template of up to 256 controls with
// texts of ordinary length stays under.
#define QV_DIALOG_TEMPLATE_MAX 0x10000
size_t dialogTemplateBound(const void* dialogTemplate);

}  // namespace platform
