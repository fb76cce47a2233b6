// The XML import: a small scanner for the files the XML export writes. It
// reads ExchangeFile (exchange_commands.h) as a character stream (the runs up
// to a '<' or '>' in bulk), knows a handful of tags by their exact text and
// passes over everything else.
#pragma once

#include <cstdint>
#include <string_view>

namespace remnexa {

// Room for a tag text: 255 characters and a terminator.
inline constexpr int TagBufferSize = 256;
// Room for a short field (ID, the learning data): 15 characters and a terminator.
inline constexpr int ShortFieldSize = 16;
// Room for a Question or Answer field as written: a text of MaxTextLength
// characters takes up to eight for each ("&#65533;"). A field that fills it
// is too long; a shorter one is too long when its text, decoded, is longer
// than MaxTextLength.
inline constexpr int RawTextSize = 8 * 10000 + 1;

// Reads the tag after a '<' into `buffer` (TagBufferSize units). Returns its
// length for a start tag, minus its length for an end tag (text after the
// '/'), and 0 for no tag: empty, longer than 255, or cut off by the end of file.
int ReadTag(char16_t* buffer);
// True at the next start tag "RemnexaElement"; false at an end tag
// "RemnexaCollection" or at the end of the file.
bool FindNextElement();
// True at the next start tag (its text in `buffer`); false at the end tag
// `parent` or at the end of the file. Other end tags are passed over.
bool NextChildTag(char16_t* buffer, std::u16string_view parent);
// Copies the content of the field whose start tag was just read, up to its end
// tag `name`, into `destination` (capacity units, terminator included); tags
// inside are copied as text, except a "<?RemnexaChar N?>" mark of the export,
// which gives the unit N. Stops early at capacity - 1 characters or at a
// broken tag. Returns the number of characters copied.
int ReadContent(char16_t* destination, int capacity, std::u16string_view name);
// Turns a field's content into text in one pass: "&lt", "&gt", "&amp" and
// decimal or hexadecimal character references; other entities stay as they
// are, and what an entity gives is never read again ("&amp;#233;" gives
// "&#233;"). The text ends at the end of `source` or at a terminator in it;
// the destination holds at least as many units as the source and one for the
// terminator.
void DecodeEntities(std::u16string_view source, char16_t* destination);
// The AFactor of the file times 1000 mapped to the stored AFactor (1300..3300).
uint16_t ImportAFactor(int64_t value);
// Reads every item of the file into the new database; false only when an
// element record cannot be written. Items beyond the capacity and items whose
// texts the database's encoding cannot keep are counted in ExchangeReport and
// left out.
bool ImportXmlItems();

}  // namespace remnexa
