// The question-and-answer text format: 'Q: ' lines, 'A: ' lines, and an empty
// line after each item. It carries the texts only. Reads and writes
// ExchangeFile (import_export.h).
#pragma once

#include <cstdint>

namespace remnexa {

// Reads the next item into QuestionText and AnswerText; true when one was
// found. Lines with an unknown tag are counted in ExchangeReport.SkippedCount.
// A separator (empty line, or any line not of the form "X: ...") ends an item;
// one met before any tag line ends the import.
bool ReadQaItem();
// Adds the items of the file as Pending items until the file or the item
// capacity ends; false when an element record cannot be written.
bool ImportQaItems(bool append);
// Writes the question (tag 'Q') or the answer (tag 'A') of the CurrentElement,
// one "X: " line per line of the text; false when a write failed.
bool WriteQaText(char16_t tag);
// Writes the items `from` to `to` (counted from 1, at most ItemCount), each
// followed by an empty line; false when a write failed. A `from` of 0 writes
// nothing. An item that cannot be loaded is left out and counted in
// ExchangeReport.UnreadableCount.
bool ExportQaRange(uint16_t from, uint16_t to);

}  // namespace remnexa
