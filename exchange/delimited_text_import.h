// The import of tab- and comma-separated text (delimited_text.h) into the
// database, and its preview: the same reading without writing anything.
#pragma once

#include <string>

#include "exchange/delimited_text.h"
#include "exchange/import_preview.h"

namespace remnexa {

// Reads the whole file `path` for ImportDelimitedItems; false, with the
// failure recorded (NoteFailure), when it cannot be read or is larger than
// any database's texts could come from (1 GiB).
bool LoadDelimitedTextFile(const std::string& path, const DelimitedTextOptions& options);
// Adds the rows of the loaded file as Pending items until it ends, and puts
// what was left out into ExchangeReport; false when an element record cannot
// be written. The database's HTML setting decides whether HTML is kept.
bool ImportDelimitedItems(bool append);
// Gives back the memory of the loaded file.
void CloseDelimitedTextFile();

// What ImportDelimitedItems would do with the file, read with `options`;
// `keepHtml`: the database the items go into holds HTML.
ImportPreview PreviewDelimitedText(const std::string& path, const DelimitedTextOptions& options, bool keepHtml);

}  // namespace remnexa
