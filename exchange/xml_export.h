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
// every character above 127 as one decimal reference (a surrogate pair as the
// reference of its character, a lone surrogate as that of U+FFFD), anything
// else unchanged. A terminator in `source` ends the text.
void EscapeText(std::u16string_view source, std::string& destination);
// The stored AFactor (1300..3300) mapped to the written one (1200..6900).
uint16_t ExportAFactor(uint16_t afactor);
// 1000 when repetitions is 1, else the stored AFactor.
uint16_t ExportUFactor(uint16_t afactor, uint8_t repetitions);

}  // namespace remnexa
