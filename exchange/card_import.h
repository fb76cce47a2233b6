// The import of a card package (card_package.h) into the database that
// ImportDatabase (import_export.h) has opened or created.
#pragma once

#include "exchange/card_package.h"

namespace remnexa {

// Adds the items of `package` with their learning data, in file order, to
// the open database (with `append`, behind its items, with their table
// records). Items whose texts are too long are skipped and counted in
// ExchangeReport.SkippedCount. False only when an element record cannot be
// written.
bool ImportCardItems(const CardPackage& package, bool append);

}  // namespace remnexa
