// The export of items as tab- or comma-separated text: one row per item,
// question and answer, as RFC 4180 has it, in UTF-8 without a byte-order mark
// and with CR LF line ends, so that spreadsheets, CSV libraries and the
// import read it back. Writes ExchangeFile (import_export.h).
#pragma once

#include <cstdint>
#include <string>

namespace remnexa {

// `chosen` when it is not 0; else a comma for a file whose name ends in
// ".csv" (any case), a tab for any other.
char16_t ExportSeparatorFor(const std::string& path, char16_t chosen);
// Writes the items `from` to `to` (counted from 1, at most ItemCount); false
// when a write failed. A field is quoted when it holds the separator, a quote
// or a line break, is empty or blank, or is a question that starts with '#'
// (which the import would take for a header line at the top); a quote inside
// it is doubled. An
// item that cannot be loaded is left out and counted in
// ExchangeReport.UnreadableCount.
bool ExportDelimitedRange(uint16_t from, uint16_t to, char16_t separator);

}  // namespace remnexa
