// The HTML view. Qt's rich-text engine renders the item. An item is outside
// input: it reaches no network, reads only regular files of a bounded size,
// and its layout cost is bounded before it is laid out.
#include "shell/html_view.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>

#include "shell/html_limits.h"

namespace remnexa::shell {

namespace {

// The bytes of a "data:" URL, held in the item itself (so as small as it is).
QByteArray DataUrlBytes(const QUrl& url) {
    const QByteArray whole = url.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = whole.indexOf(',');
    if (comma < 0) return QByteArray();
    const QByteArray data = QByteArray::fromPercentEncoding(whole.mid(comma + 1));
    return whole.left(comma).endsWith(";base64") ? QByteArray::fromBase64(data) : data;
}

// A document that loads its pictures and style sheets itself: only regular
// local files (no scheme other than file, no host), never a device or a pipe.
// Everything else is an empty resource, so that the engine does not go and
// read the file on its own.
class ItemDocument : public QTextDocument {
public:
    explicit ItemDocument(QObject* parent) : QTextDocument(parent) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        // Many pictures together stay within the budgets of one item.
        QByteArray bytes;
        if (readBytes_ < ItemResourceBytesLimit) bytes = ResourceBytes(name);
        readBytes_ += bytes.size();
        // Kept, as the engine's own loader keeps what it loads: layout and
        // painting ask for a picture again and again.
        if (type != QTextDocument::ImageResource) {
            addResource(type, name, bytes);
            return bytes;
        }
        // A picture is decoded here: given nothing it could use, the engine
        // would load the file by its name itself, /dev/zero or a pipe too.
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(ImageMegabyteLimit);
        const QImage image = pictureBytes_ < ItemPictureBytesLimit ? reader.read() : QImage();
        pictureBytes_ += image.sizeInBytes();
        const QImage shown = image.isNull() ? MissingPicture() : image;
        addResource(type, name, shown);
        return shown;
    }

private:
    qint64 readBytes_ = 0;
    qint64 pictureBytes_ = 0;

    static QByteArray ResourceBytes(const QUrl& name) {
        if (name.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0) return DataUrlBytes(name);
        if (!name.host().isEmpty() || (!name.isLocalFile() && !name.scheme().isEmpty())) return QByteArray();
        const QString path = name.isLocalFile() ? name.toLocalFile() : name.path();
        return ReadResourceFile(path).value_or(QByteArray());
    }

    static QImage MissingPicture() {
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16).toImage();
    }
};

}  // namespace

void (*HtmlView::LinkHandler)(const QString& target) = nullptr;

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    ShowDocument(new ItemDocument(this));
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // The href text itself: a QUrl round trip would change escapes.
        const QString target = pressedAnchor_.isEmpty() ? link.toString(QUrl::None) : pressedAnchor_;
        pressedAnchor_.clear();
        // A link to a place in the item itself scrolls there.
        if (target.startsWith(u'#')) {
            scrollToAnchor(target.mid(1));
            return;
        }
        if (LinkHandler) LinkHandler(target);
    });
}

void HtmlView::ShowDocument(QTextDocument* document) {
    // The view deletes a document that it made itself; ours it leaves alone.
    QPointer<QTextDocument> old = this->document();
    setDocument(document);
    if (old && old != document && old->parent() == this) delete old;
}

void HtmlView::Clear() {
    document()->clear();
    document()->setDefaultStyleSheet(QString());
}

void HtmlView::ShowHtml(const QString& styleSheet, const QString& html) {
    // The item is parsed into a document of its own that is not laid out
    // until it is within the limits.
    auto* item = new ItemDocument(this);
    item->setDefaultFont(StyleFont(styleSheet, font()));
    item->setDefaultStyleSheet(PixelFontSizes(styleSheet));
    bool shown = SourceWithinLimits(html);
    if (shown) {
        item->setHtml(html);
        shown = BoundLayoutCost(*item);
    }
    if (!shown) item->setPlainText(QString::fromUtf8(TooComplexText));
    ShowDocument(item);
}

void HtmlView::mousePressEvent(QMouseEvent* event) {
    pressedAnchor_ = anchorAt(event->position().toPoint());
    QTextBrowser::mousePressEvent(event);
}

QString PixelFontSizes(const QString& styleSheet) {
    static const QRegularExpression bareSize(QStringLiteral("(font-size\\s*:\\s*)(\\d+)(\\s*(;|\\}|$))"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression selector(QStringLiteral("(^|\\})([^{}]*)\\{"));
    QString result = styleSheet;
    result.replace(bareSize, QStringLiteral("\\1\\2px\\3"));
    // Selectors only: the declarations (a family name) keep their letter case.
    QString lowered;
    qsizetype from = 0;
    for (auto match = selector.globalMatch(result); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        lowered += result.mid(from, m.capturedStart(2) - from) + m.captured(2).toLower();
        from = m.capturedEnd(2);
    }
    return lowered + result.mid(from);
}

QFont StyleFont(const QString& styleSheet, const QFont& base) {
    static const QRegularExpression family(QStringLiteral("font-family\\s*:\\s*([^;}]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression size(QStringLiteral("font-size\\s*:\\s*(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression weight(QStringLiteral("font-weight\\s*:\\s*(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QFont font = base;
    if (const auto m = family.match(styleSheet); m.hasMatch() && !m.captured(1).trimmed().isEmpty())
        font.setFamilies({m.captured(1).trimmed()});
    if (const auto m = size.match(styleSheet); m.hasMatch()) {
        const int pixels = m.captured(1).left(6).toInt();
        if (pixels > 0) font.setPixelSize(std::min(pixels, FontPixelLimit));
    }
    if (const auto m = weight.match(styleSheet); m.hasMatch())
        font.setBold(m.captured(1).compare(QStringLiteral("bold"), Qt::CaseInsensitive) == 0);
    return font;
}

}  // namespace remnexa::shell
