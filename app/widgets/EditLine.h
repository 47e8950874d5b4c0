#pragma once
// The single-line field editor of the record form: EditLine edits one
// fixed-width field in place at the text cursor; EditFields runs it over
// the twelve editable fields of the record in memory.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/ProgramState.h"
#include "store/records/FieldRules.h"

namespace vocatrek {

// How a field's text is taken when its editing starts: as it is, or as a
// value offered that the first character typed replaces whole (any other
// key first keeps it, to be edited as usual).
enum class EditStart { AsIs, TypingReplaces };

// Edits width cells starting at the text cursor, shown in yellow on black
// while edited, and returns the edited text, always exactly width
// characters. fieldIndex goes down by 1 when the field is left with Up,
// up by 1 when it is left with Return, Down or Esc (Esc also blanks it).
// Overwrite mode and the underline cursor at every entry. leftWithEsc,
// when given, tells whether Esc left the field (for a form that Esc
// leaves whole).
// Pre: 1 <= width, and the field lies on the cursor's row.
std::string EditLine(Toolkit& tk, std::int16_t width, std::string_view text,
                     std::int16_t& fieldIndex, EditStart start = EditStart::AsIs, bool* leftWithEsc = nullptr);

// Edits the twelve editable fields of ps.record on the record form, from
// Name on, until the last field is left forwards. Name and State are
// stored in capitals; a blank Attention, Phone or Fax gets its default.
// Status is never touched. Every edited field is full width afterwards.
void EditFields(ProgramState& ps);

}  // namespace vocatrek
