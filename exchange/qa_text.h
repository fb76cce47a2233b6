// The question-and-answer text format: 'Q: ' lines, 'A: ' lines, and an empty
// line after each item. It carries the texts only. Reads and writes
// ExchangeFile (exchange_commands.h).
#pragma once

#include <cstdint>

namespace remnexa {

// The export range, counted from 1, as the range dialog set it.
extern uint16_t ExportFrom;
extern uint16_t ExportTo;

// Reads the next item into QuestionText and AnswerText; true when one was
// found. Lines with an unknown tag are counted in SkippedCount. A separator
// (empty line, or any line not of the form "X: ...") ends an item; one met
// before any tag line ends the import.
bool ReadQaItem();
// Adds the items of the file as Pending items until the file or the item
// capacity ends; false when an element record cannot be written.
bool ImportQaItems(bool append);
// Writes the question (tag 'Q') or the answer (tag 'A') of the CurrentElement,
// one "X: " line per line of the text; false when a write failed.
bool WriteQaText(char16_t tag);
// Writes the items ExportFrom to ExportTo (at most ItemCount), each followed by
// an empty line; false when a write failed. An item that cannot be loaded is
// left out and counted in UnreadableCount.
bool ExportQaRange();

}  // namespace remnexa
