// The two drivers that fill a database from an exchange file or write a
// database's items to one.
//
// Both run to their end, show the busy box while they work, and leave no
// database open. They report nothing themselves: what failed is recorded in
// ExchangeReport, and the commands (app/exchange_commands.h) show the
// questions and the result.
#pragma once

#include <cstdint>
#include <string>

#include "exchange/delimited_text.h"
#include "exchange/exchange_report.h"
#include "platform/text_stream.h"

namespace remnexa {

// The open import or export file while a driver runs.
extern platform::TextStream ExchangeFile;

// Reads the file `importPath` (UTF-8 path) into the database DatabasePath.
// Without `append` the database's element and index files are replaced whole
// or not at all (replacing_import.h); the new database has no index file
// afterwards. With `append` (Q&A text only) the items are added to the open
// database, whose index is saved at the close; a failed write cuts the element
// file back so that only whole items stay. False when the file or the database
// cannot be opened or written, or when the file holds something but no item
// could be read from it (ExchangeReport.NothingRead); the reason, and the
// entries skipped (ExchangeReport.SkippedCount), are in ExchangeReport.
// `text`: how a tab- or comma-separated file is read.
bool ImportDatabase(ExchangeFormat format, bool append, const std::string& importPath,
                    const DelimitedTextOptions& text = {});
// Writes the items of the database DatabasePath into the file `exportPath`
// (UTF-8 path; the range of Q&A and delimited text comes from the range
// dialog; `separator` is that of delimited text, 0 for the file name's). The file is written
// under a name of its own beside `exportPath` (beside the target of a symbolic
// link) and renamed over it only once it is complete and synced; a failed
// export leaves the old file. False when the database does not exist,
// `exportPath` is one of its own files, it cannot be opened, a write fails or
// an item cannot be loaded (that item is left out and counted in
// ExchangeReport.UnreadableCount, the others are written, and the file is put
// in place).
bool ExportDatabase(ExchangeFormat format, const std::string& exportPath, char16_t separator = 0);

// Adds the CurrentElement (header fields set by the caller, texts in
// QuestionText and AnswerText) as one element record after the records written
// so far from the element file's current position; sets the two lengths. The
// records are gathered in a block of 64 KiB and written when it is full and by
// FlushImportedElements. False when writing a block failed.
bool WriteImportedElement();
// For an item appended at table position `index`, whose header the caller has
// set: counts its Ordinal and fills its table record (the header's state and
// schedule, the offset at the end of the element file where its record will
// stand). False, with the failure noted, when that offset cannot be had.
bool PlaceAppendedRecord(uint16_t index);
// Adds the texts in QuestionText and AnswerText as a new Pending item (the
// next Ordinal; with `append`, its table record at the end of the element
// file) and writes its record with WriteImportedElement.
bool AddImportedItem(bool append);
// Writes the records gathered so far. On a short write, ItemCount falls back to
// the items whose records are whole in the file, and the result is false.
bool FlushImportedElements();
// Bytes gathered and not yet written: an append places the next record at the
// end of the element file plus this.
uint64_t PendingImportBytes();

}  // namespace remnexa
