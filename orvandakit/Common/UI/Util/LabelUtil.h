#pragma once

// Line height and strike-through on labels, kept in the label's attributed
// text. Main thread only.

#include "platform/ui/Label.h"

// The text with the label's font and a paragraph style of line spacing 1,
// this line-height multiple and the label's alignment, as attributed text.
// A label without text logs "Trying to set line height with no text." and
// stays as it is.
void LabelSetLineHeight(platform::ui::Label& label, double lineHeightMultiple);
// Strike-through over the whole text, starting from the attributed text when
// there is one; nothing for a label without text.
void LabelAddStrikethrough(platform::ui::Label& label);
void LabelRemoveStrikethrough(platform::ui::Label& label);
