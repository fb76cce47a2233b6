// The XML export: every item of the database with its texts and learning
// data, written line by line in 7-bit characters. Writes ExchangeFile
// (exchange_commands.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace remnexa {

// The declaration, the comment with the local time, the root start tag and
// the count line. False when a write failed.
bool WriteXmlPrologue();
// The item held in the CurrentElement; shows the progress text. False when a
// write failed.
bool WriteXmlElement();
// The root end tag. False when the write failed.
bool WriteXmlEpilogue();

// Appends the escaped text to `destination`: '<', '>' and '&' as entities,
// the carriage return as "&#13;", every character above 127 as one decimal
// reference (a surrogate pair as the reference of its character); the units
// that XML 1.0 cannot hold at all (control characters other than tab, line
// feed and carriage return, U+FFFE, U+FFFF, lone surrogates) as the mark
// "<?RemnexaChar N?>", a processing instruction that the import turns back
// into the unit and other parsers pass over. Anything else unchanged. A
// terminator in `source` ends the text. Returns the number of marks.
size_t EscapeText(std::u16string_view source, std::string& destination);
// The stored AFactor (1300..3300) mapped to the written one (1200..6900):
// the smallest value that ImportAFactor maps back to the stored AFactor, or
// to the even number below an odd one (the writer then adds half a thousandth).
uint16_t ExportAFactor(uint16_t afactor);
// 1000 when repetitions is 1, else the stored AFactor.
uint16_t ExportUFactor(uint16_t afactor, uint8_t repetitions);

}  // namespace remnexa
