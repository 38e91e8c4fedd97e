// What the language layer's files share (not exported).
#pragma once

#include <cstddef>

#include "kernel/lang.h"

namespace qvlang {

// The handle's localized-table column, chosen from its language (or the user's default
// UI language) when it is not chosen yet.
INT32 column(HQVLANG lang);

// String id of module's string table in exactly that language: its characters inside the
// image and its length (without a stored terminator). *terminated tells whether a zero
// follows the text inside its block, so that it reads as a terminated text. False when
// the module has no such string.
bool findResourceString(HMODULE module, UINT id, LANGID language, const WCHAR** text, int* length, bool* terminated);

// The shared empty text, made empty again (callers may have written into it).
WCHAR* emptyText();

// Writes pattern into out (size characters with the terminator), each "%s" replaced by
// the next of the values, each "%1" to "%9" (also written "%1!s!") by that value (an
// empty text for one that is not given) and "%%" by '%'; any other character is copied
// as it stands, so a pattern from a language module can never act as a format. Answers
// the length written.
size_t fillPlaces(const WCHAR* pattern, const WCHAR* const* values, size_t count, WCHAR* out, size_t size);

// Writes text into out (size characters with the terminator) with the first occurrence
// of place (a conversion such as "$.1z" that the English text holds) replaced by value,
// everything else copied as it stands. Answers the length written.
size_t fillPlace(const WCHAR* text, const WCHAR* place, const WCHAR* value, WCHAR* out, size_t size);

}  // namespace qvlang
