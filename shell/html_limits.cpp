/*
 * Keeps the cost of showing HTML within bounds in three separate steps. ReadResourceFile gives the
 * bytes of a regular file of limited size; SourceWithinLimits checks the HTML as text, so it can
 * run before a document is built from it; BoundLayoutCost works on the built document. There,
 * BoundFrame walks the tree of frames and adds up a cost for the tables, then a walk over the
 * blocks reduces oversized numbers in their formats. Content nested too deep or too costly is
 * refused, whereas a format's number out of range is pulled back to its limit.
 */
#include "shell/html_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <limits>
#include <vector>

namespace remnexa::shell {

namespace {

// Block indent levels (each some tens of pixels).
constexpr int IndentLevelLimit = 100;
// Letter spacing given as a percentage of the normal spacing.
constexpr double SpacingPercentLimit = 1000;

// Keeps the property's type: QTextFormat reads an int property back only as an int.
bool ClampNumber(QTextFormat& format, int property, double limit) {
    // A property that is not set stays unset; writing one would override the default.
    if (!format.hasProperty(property)) return false;
    const QVariant value = format.property(property);
    const double number = value.toDouble();
    if (number >= -limit && number <= limit) return false;
    // Both signs are bounded: with a limit of 100, 250 becomes 100 and -250 becomes -100.
    const double clamped = std::clamp(number, -limit, limit);
    if (value.typeId() == QMetaType::Int) format.setProperty(property, static_cast<int>(clamped));
    else format.setProperty(property, clamped);
    return true;
}

bool ClampNumbers(QTextFormat& format, std::initializer_list<int> properties, double limit) {
    bool changed = false;
    // The operator |= evaluates its right side each time, so a first change does not keep the
    // later properties from being clamped.
    for (int property : properties) changed |= ClampNumber(format, property, limit);
    return changed;
}

QTextLength Bounded(const QTextLength& length, bool& changed) {
    const double limit = length.type() == QTextLength::PercentageLength ? 100 : LengthLimit;
    const double value = length.rawValue();
    // Negative lengths become 0, and a percentage of 250 becomes 100. The flag is set here but not
    // cleared, so one flag can serve a whole list of lengths.
    if (value >= 0 && value <= limit) return length;
    changed = true;
    return QTextLength(length.type(), std::clamp(value, 0.0, limit));
}

bool ClampLength(QTextFormat& format, int property) {
    if (!format.hasProperty(property)) return false;
    bool changed = false;
    const QTextLength length = Bounded(format.lengthProperty(property), changed);
    if (changed) format.setProperty(property, length);
    return changed;
}

bool ClampCharFormat(QTextCharFormat& format) {
    bool changed = ClampNumber(format, QTextFormat::FontPointSize, FontPointLimit);
    changed |= ClampNumber(format, QTextFormat::FontPixelSize, FontPixelLimit);
    // The limit depends on the unit, and letter spacing without a type counts as a percentage.
    const bool percent = !format.hasProperty(QTextFormat::FontLetterSpacingType) ||
                         format.fontLetterSpacingType() == QFont::PercentageSpacing;
    changed |= ClampNumber(format, QTextFormat::FontLetterSpacing, percent ? SpacingPercentLimit : LengthLimit);
    changed |= ClampNumbers(format,
                            {QTextFormat::FontWordSpacing, QTextFormat::ImageWidth, QTextFormat::ImageHeight,
                             QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding,
                             QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding,
                             QTextFormat::TableCellTopBorder, QTextFormat::TableCellBottomBorder,
                             QTextFormat::TableCellLeftBorder, QTextFormat::TableCellRightBorder},
                            LengthLimit);
    return changed;
}

bool ClampBlockFormat(QTextBlockFormat& format) {
    bool changed = ClampNumbers(format,
                                {QTextFormat::BlockTopMargin, QTextFormat::BlockBottomMargin,
                                 QTextFormat::BlockLeftMargin, QTextFormat::BlockRightMargin,
                                 QTextFormat::TextIndent, QTextFormat::LineHeight},
                                LengthLimit);
    changed |= ClampNumber(format, QTextFormat::BlockIndent, IndentLevelLimit);
    changed |= ClampLength(format, QTextFormat::BlockTrailingHorizontalRulerWidth);
    return changed;
}

// Gives no result, since BoundFrame sets the format again in either case.
void ClampFrameFormat(QTextFrameFormat& format) {
    ClampNumbers(format,
                 {QTextFormat::FrameBorder, QTextFormat::FrameMargin, QTextFormat::FrameTopMargin,
                  QTextFormat::FrameBottomMargin, QTextFormat::FrameLeftMargin, QTextFormat::FrameRightMargin,
                  QTextFormat::FramePadding, QTextFormat::TableCellSpacing, QTextFormat::TableCellPadding},
                 LengthLimit);
    ClampLength(format, QTextFormat::FrameWidth);
    ClampLength(format, QTextFormat::FrameHeight);
    if (format.hasProperty(QTextFormat::TableColumnWidthConstraints)) {
        bool changed = false;
        QList<QTextLength> widths = format.lengthVectorProperty(QTextFormat::TableColumnWidthConstraints);
        for (QTextLength& width : widths) width = Bounded(width, changed);
        if (changed) format.setProperty(QTextFormat::TableColumnWidthConstraints, widths);
    }
}

// The characters of a cell's own blocks (nested tables count on their own).
int CellText(const QTextTableCell& cell) {
    int characters = 0;
    // At a nested table the iterator has no valid block. A block's length includes its separator,
    // so an empty cell with one block counts as 1.
    for (auto it = cell.begin(); !it.atEnd(); ++it)
        if (const QTextBlock block = it.currentBlock(); block.isValid()) characters += block.length();
    return characters;
}

// The depth is passed by value, so tables side by side start from the same depth, while cost is
// one sum for the whole document. False refuses the document and may come after some formats have
// been clamped already.
bool BoundFrame(QTextFrame* frame, int tableDepth, double& cost) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        if (++tableDepth > TableNestingLimit) return false;
        // Each level doubles the weight: 1, 2 and 4 at depths 1, 2 and 3. The nesting test before
        // it also bounds the shift.
        const double levelWeight = static_cast<double>(1 << (tableDepth - 1));
        QTextTableFormat format = table->format();
        ClampFrameFormat(format);
        table->setFormat(format);
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                // cellAt gives a merged cell for each position it covers; taking it only at its
                // top left position keeps it from being counted twice.
                if (cell.row() != row || cell.column() != column) continue;  // spanned
                cost += levelWeight * (1 + CellText(cell) / TextPerCellUnit);
                QTextCharFormat cellFormat = cell.format();
                if (ClampCharFormat(cellFormat)) cell.setFormat(cellFormat);
            }
        }
        if (cost > TableCostLimit) return false;
    } else {
        QTextFrameFormat format = frame->frameFormat();
        ClampFrameFormat(format);
        frame->setFrameFormat(format);
    }
    const QList<QTextFrame*> children = frame->childFrames();
    return std::all_of(children.begin(), children.end(),
                       [tableDepth, &cost](QTextFrame* child) { return BoundFrame(child, tableDepth, cost); });
}

// The number an attribute value gives, as the parser reads it: quotes,
// spaces and a plus sign aside, character references ("&#53;") decoded.
qint64 SpanValue(QString value) {
    static const QRegularExpression reference(QStringLiteral("&#(x?)([0-9a-f]{1,8});?"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString decoded;
    qsizetype from = 0;
    for (auto match = reference.globalMatch(value); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        decoded += value.mid(from, m.capturedStart() - from);
        bool ok = false;
        // An x before the digits means base 16: "&#x31;2" becomes "12". A decimal reference with
        // letters among its digits fails to convert and leaves no character.
        const uint code = m.captured(2).toUInt(&ok, m.capturedLength(1) > 0 ? 16 : 10);
        if (ok && code < 0x110000) decoded += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        from = m.capturedEnd();
    }
    decoded += value.mid(from);
    decoded.remove(u'"').remove(u'\'').remove(u'+');
    decoded = decoded.trimmed();
    // Only the leading digits count: "3px" gives 3, and "-5" has none and gives 0.
    qsizetype digits = 0;
    while (digits < decoded.size() && decoded[digits].isDigit()) ++digits;
    decoded.truncate(digits);
    while (decoded.startsWith(u'0') && decoded.size() > 1) decoded.remove(0, 1);
    // Leading zeros are gone, so more than 12 digits really is a large number; it becomes the
    // maximum without a conversion that could overflow, and 12 digits fit a qint64.
    return decoded.size() > 12 ? std::numeric_limits<qint64>::max() : decoded.toLongLong();
}

}  // namespace

std::optional<QByteArray> ReadResourceFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    // Look before opening: opening a device or a pipe can itself block or act.
    if (name.isEmpty() || stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (status.st_size > ResourceSizeLimit) return std::nullopt;
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the file's place, O_NOCTTY keeps
    // a terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started later.
    const int file = open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    // The file may have been replaced since: look at what was opened.
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > ResourceSizeLimit) {
        close(file);
        return std::nullopt;
    }
    // Read no more than the size reported: a file of the kernel's that says
    // 0 but would go on (or wait) gives nothing.
    QByteArray data(static_cast<qsizetype>(status.st_size), '\0');
    qsizetype done = 0;
    while (done < data.size()) {
        // A read may give fewer bytes than asked for, so it is repeated from where it stopped. At
        // an early end or an error the bytes received so far are returned; an empty file gives an
        // empty array, not nullopt.
        const ssize_t got = read(file, data.data() + done, static_cast<size_t>(data.size() - done));
        if (got <= 0) break;
        done += got;
    }
    close(file);
    data.truncate(done);
    return data;
}

bool SourceWithinLimits(const QString& html) {
    // The captured value keeps its opening quote, which SpanValue removes. The search covers the
    // whole text, not just table tags.
    static const QRegularExpression span(QStringLiteral("(?:col|row)span\\s*=\\s*(\"[^\"]*|'[^']*|[^\\s>]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto match = span.globalMatch(html); match.hasNext();)
        if (SpanValue(match.next().captured(1)) > CellSpanLimit) return false;
    static const QRegularExpression block(QStringLiteral("<\\s*(/?)\\s*(?:ul|ol|dl|div|blockquote)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    for (auto match = block.globalMatch(html); match.hasNext();) {
        depth += match.next().capturedLength(1) == 0 ? 1 : -1;
        if (depth > BlockNestingLimit) return false;
        // Surplus closing tags do not count in advance: after two of them, an opening tag gives
        // depth 1, not -1.
        depth = std::max(depth, 0);
    }
    return true;
}

bool BoundLayoutCost(QTextDocument& document) {
    double cost = 0;
    if (!BoundFrame(document.rootFrame(), 0, cost)) return false;
    struct Change {
        int position, length;
        QTextCharFormat format;
    };
    // Collected here and applied after the walk, because setting a format can split or join
    // fragments while the iterator is on them.
    std::vector<Change> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        QTextCharFormat blockCharFormat = block.charFormat();
        const bool blockChanged = ClampBlockFormat(blockFormat);
        const bool charChanged = ClampCharFormat(blockCharFormat);
        if (blockChanged || charChanged) {
            QTextCursor cursor(block);
            if (blockChanged) cursor.setBlockFormat(blockFormat);
            if (charChanged) cursor.setBlockCharFormat(blockCharFormat);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (ClampCharFormat(format)) changes.push_back({fragment.position(), fragment.length(), format});
        }
    }
    // Formats add or remove no characters, so the positions noted during the walk still hold.
    for (const Change& change : changes) {
        QTextCursor cursor(&document);
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    return true;
}

}  // namespace remnexa::shell
