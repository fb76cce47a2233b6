// What an item's HTML may cost the window. An item is outside input: it may
// name any file as a picture or a style sheet, and ask for sizes or nestings
// whose layout would take minutes or gigabytes. These limits keep every item
// displayable within a fraction of a second.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QTextDocument;

namespace remnexa::shell {

// A picture or style sheet file may be at most this large.
inline constexpr qint64 ResourceSizeLimit = 16 * 1024 * 1024;
// A decoded picture may take at most this many megabytes.
inline constexpr int ImageMegabyteLimit = 64;
// All the files one item reads, and all its decoded pictures, in bytes:
// beyond these the further pictures show as missing.
inline constexpr qint64 ItemResourceBytesLimit = 64 * 1024 * 1024;
inline constexpr qint64 ItemPictureBytesLimit = 128 * 1024 * 1024;
// Tables inside tables: each level doubles the layout work.
inline constexpr int TableNestingLimit = 6;
// Layout work of the tables: each cell counts (with its text, a unit per
// TextPerCellUnit characters) once for every table level it is nested in,
// doubled per level.
inline constexpr double TableCostLimit = 4000;
inline constexpr double TextPerCellUnit = 80;
// Lists, divisions and quotations inside each other (their layout work grows
// with the square of the depth).
inline constexpr int BlockNestingLimit = 200;
// Rows or columns a table cell may span.
inline constexpr int CellSpanLimit = 1000;
// Every length (widths, heights, margins, paddings, borders, spacings) in pixels.
inline constexpr double LengthLimit = 4000;
// Font sizes in pixels and in points.
inline constexpr int FontPixelLimit = 400;
inline constexpr double FontPointLimit = 300;

// The text shown in place of an item whose HTML is beyond the limits.
inline constexpr const char* TooComplexText =
    "This item is too complex to show as HTML. Switch Mode > HTML off to see its text.";

// The contents of a resource file: only a regular file (no device, pipe or
// socket), at most ResourceSizeLimit bytes, read without blocking. Nothing
// for anything else.
std::optional<QByteArray> ReadResourceFile(const QString& path);

// Whether the source asks for more than the parser can build cheaply (a cell
// spanning more than CellSpanLimit rows or columns, lists, divisions or
// quotations nested deeper than BlockNestingLimit). Checked before the text
// is parsed.
bool SourceWithinLimits(const QString& html);

// Brings every length and font size of a parsed document within the limits.
// Returns false when its tables nest deeper than TableNestingLimit or cost
// more than TableCostLimit.
bool BoundLayoutCost(QTextDocument& document);

}  // namespace remnexa::shell
