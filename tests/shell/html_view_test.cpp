// The HTML view with the items users bring: the pane fonts on fragments and
// whole documents, and hostile items (devices, pipes and huge files as
// pictures, sizes and nestings whose layout would never end). Every item
// must be shown, or replaced by the short message, and the test must end.
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <memory>
#include <sys/stat.h>

#include "shell/html_limits.h"
#include "shell/html_view.h"

using namespace remnexa::shell;

namespace {

// The sheet every item is shown with. The capital selector and the size without a unit are
// deliberate: PixelFontSizes has to turn them into "body" and "30px". The font test expects these
// same three values, so change both together.
const QString Style = QStringLiteral("BODY { font-family: Courier; font-size: 30; font-weight: bold}");

// Puts each table in the only cell of the one before, around a single "x". No tag here contains
// that letter, so a test can replace "x" with a further table: Nested(4) treated that way is five
// tables deep.
QString Nested(int depth) {
    QString html;
    for (int i = 0; i < depth; ++i) html += QStringLiteral("<table><tr><td>");
    html += QStringLiteral("x");
    for (int i = 0; i < depth; ++i) html += QStringLiteral("</td></tr></table>");
    return html;
}

// The font the first character of the view is drawn in.
QFont FirstCharacterFont(const HtmlView& view) {
    const QTextDocument* document = view.document();
    // The first block can be empty, for example where a document starts with a table, so the
    // search goes on to the first block with text. The item must have some text.
    QTextBlock block = document->begin();
    while (block.isValid() && block.text().isEmpty()) block = block.next();
    const QTextCharFormat format = block.begin().fragment().charFormat();
    // The character format holds only what was set on the text itself. Resolving against the
    // default font fills in the rest, so the result is the same whether the style arrived through
    // the text or the document.
    return format.font().resolve(document->defaultFont());
}

// Nested tables are child frames of the outer table's frame, so the recursion reaches every depth.
// The raw value ignores the unit, so a percentage counts as a plain number. A document without
// tables gives 0.
double LargestTableWidth(const QTextFrame* frame) {
    double widest = 0;
    if (auto* table = qobject_cast<const QTextTable*>(frame)) widest = table->format().width().rawValue();
    for (const QTextFrame* child : frame->childFrames()) widest = std::max(widest, LargestTableWidth(child));
    return widest;
}

}  // namespace

class HtmlViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    // Declared after the folder, so it is destroyed first, the order cleanup() keeps too.
    std::unique_ptr<HtmlView> view_;

    // Shows the item and lays it out and paints it, as the window would.
    void Show(const QString& html) {
        view_->ShowHtml(Style, html);
        // The size is thrown away. Asking for it forces the whole layout, so a layout that never
        // ends hangs here, inside the test that caused it.
        view_->document()->size();
        view_->grab();
    }

    // The whole text must equal the message, so an item shown in part does not count as refused.
    bool ShowsMessage() const { return view_->toPlainText() == QString::fromUtf8(TooComplexText); }

private slots:
    // Each test on a new view, with a new folder for its files.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        view_ = std::make_unique<HtmlView>(nullptr);
        // A small fixed size, which the 200 paragraphs of the anchor test overflow, so there is
        // something to scroll.
        view_->resize(300, 300);
        view_->show();
    }

    void cleanup() {
        view_.reset();
        folder_.reset();
    }

    void paneFontsApplyToFragmentsAndDocuments_data() {
        QTest::addColumn<QString>("html");
        QTest::newRow("fragment") << "hello <i>world</i>";
        QTest::newRow("paragraph") << "<p>hello</p>";
        QTest::newRow("whole document") << "<html><body>hello</body></html>";
        QTest::newRow("body in capitals") << "<HTML><BODY>hello</BODY></HTML>";
    }

    void paneFontsApplyToFragmentsAndDocuments() {
        QFETCH(QString, html);
        Show(html);
        const QFont font = FirstCharacterFont(*view_);
        // Takes the first name of the family list, or the single family name if the list is empty.
        QCOMPARE(font.families().value(0, font.family()), QStringLiteral("Courier"));
        // Qt reports -1 here for a font sized in points, so this also proves that 30 was read as
        // pixels.
        QCOMPARE(font.pixelSize(), 30);
        QVERIFY(font.bold());
    }

    void styleSheetSelectorsAreLowerCaseAndSizesPixels() {
        QCOMPARE(PixelFontSizes(Style), QStringLiteral("body { font-family: Courier; font-size: 30px; font-weight: bold}"));
        // A family's letter case stays.
        QCOMPARE(PixelFontSizes(QStringLiteral("BODY { font-family: DejaVu Sans; font-size: 13}")),
                 QStringLiteral("body { font-family: DejaVu Sans; font-size: 13px}"));
    }

    // "shown" is false where the short message must replace the item. Oversized lengths are
    // expected to be shown, while oversized spans and nestings are refused.
    void hostileLayoutsAreBoundedOrRefused_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("shown");
        QTest::newRow("25 nested tables") << Nested(25) << false;
        // This row and the next follow the constant and test both sides of the limit. The row with
        // 25 tables is fixed, so the limit has to stay below 25.
        QTest::newRow("tables nested to the limit") << Nested(TableNestingLimit) << true;
        QTest::newRow("one level more") << Nested(TableNestingLimit + 1) << false;
        QTest::newRow("huge table width") << "<table width=\"2000000000\"><tr><td>x</td><td>y</td></tr></table>" << true;
        QTest::newRow("huge cell padding") << "<table cellpadding=\"200000000\"><tr><td>x</td></tr></table>" << true;
        QTest::newRow("huge cell spacing and border")
            << "<table cellspacing=\"200000000\" border=\"200000000\"><tr><td>x</td></tr></table>" << true;
        QTest::newRow("huge column span") << "<table><tr><td colspan=\"100000000\">x</td></tr></table>" << false;
        QTest::newRow("huge row span") << "<table><tr><td ROWSPAN='5000'>x</td></tr></table>" << false;
        // The references spell 1 and seven zeros, a span of 10000000. It must be refused although
        // the source holds no plain number.
        QTest::newRow("span in character references")
            << "<table><tr><td colspan=\"&#49;&#x30;&#48;&#48;&#48;&#48;&#48;&#48;\">x</td></tr></table>" << false;
        // The leading zeros leave 5000, so the value has to decide and not the number of digits.
        // The attribute is also unquoted.
        QTest::newRow("span with leading zeros") << "<table><tr><td colspan=0000000000000000005000>x</td></tr></table>"
                                                 << false;
        QTest::newRow("small spans") << "<table><tr><td colspan=\"3\">x</td></tr><tr><td rowspan=2>y</td></tr></table>"
                                     << true;
        QTest::newRow("800 cells five tables deep") << Nested(4).replace(QStringLiteral("x"), QStringLiteral("<table><tr>%1</tr></table>").arg(QStringLiteral("<td>x</td>").repeated(800))) << false;
        QTest::newRow("200 cells three tables deep") << Nested(2).replace(QStringLiteral("x"), QStringLiteral("<table><tr>%1</tr></table>").arg(QStringLiteral("<td>x</td>").repeated(200))) << true;
        QTest::newRow("lists nested 300 deep") << QStringLiteral("<ul><li>").repeated(300) << false;
        // These tags are never closed, so each repeat goes one level deeper: 150 levels pass where
        // 300 do not.
        QTest::newRow("lists nested 150 deep") << QStringLiteral("<ul><li>x").repeated(150) << true;
        // More tags than the refused lists have, but each closes before the next opens, so the
        // depth does not grow. Counting only opening tags would refuse this row.
        QTest::newRow("many closed divisions") << QStringLiteral("<div>x</div>").repeated(800) << true;
        QTest::newRow("huge font") << "<span style=\"font-size:2000000px\">x</span>" << true;
        QTest::newRow("huge point size") << "<span style=\"font-size:2000000pt\">x</span>" << true;
        QTest::newRow("huge margin") << "<p style=\"margin-left:2000000000px\">x</p>" << true;
        QTest::newRow("huge indent") << "<p style=\"text-indent:2000000000px; -qt-block-indent:2000000000\">x</p>"
                                     << true;
        // The file does not exist, so the size comes from the attributes alone.
        QTest::newRow("huge picture") << "<img width=\"2000000000\" height=\"2000000000\" src=\"none.png\">" << true;
        QTest::newRow("huge rule") << "<hr width=\"2000000000\">" << true;
        QTest::newRow("huge letter spacing") << "<span style=\"letter-spacing:2000000000px\">abc</span>" << true;
    }

    void hostileLayoutsAreBoundedOrRefused() {
        QFETCH(QString, html);
        QFETCH(bool, shown);
        Show(html);
        QCOMPARE(!ShowsMessage(), shown);
        QVERIFY(LargestTableWidth(view_->document()->rootFrame()) <= LengthLimit);
        // Several lengths can add up across one line, so the document may be wider than a single
        // limit, but only by a fixed factor.
        QVERIFY(view_->document()->size().width() <= 10 * LengthLimit);
    }

    void resourcesComeOnlyFromSmallRegularFiles() {
        const QString fifo = folder_->filePath(QStringLiteral("fifo"));
        // Opening a pipe for reading normally blocks until a writer comes, and none does. A reader
        // that opened it that way would hang the test.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString huge = folder_->filePath(QStringLiteral("huge.png"));
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over the limit, the smallest size that must be refused.
            QVERIFY(file.resize(ResourceSizeLimit + 1));  // sparse: no time, no disk
        }
        const QString picture = folder_->filePath(QStringLiteral("pic.png"));
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));

        for (const QString& refused : {QStringLiteral("/dev/zero"), fifo, huge, folder_->path(),
                                       QStringLiteral("/nonexistent/pic.png"), QString()})
            QVERIFY2(!ReadResourceFile(refused), qPrintable(refused));
        // A file of the kernel's that reports no size gives nothing and does not wait.
        if (QFileInfo::exists(QStringLiteral("/proc/kmsg")))
            QVERIFY(ReadResourceFile(QStringLiteral("/proc/kmsg")).value_or(QByteArray()).isEmpty());
        // Equal sizes show that the file was read to its end.
        QCOMPARE(ReadResourceFile(picture)->size(), QFileInfo(picture).size());

        // Through the view: every hostile source is shown without its picture.
        for (const QString& source : {QStringLiteral("/dev/zero"), fifo, huge, QStringLiteral("/proc/kmsg"),
                                      QStringLiteral("file:///dev/zero"), QStringLiteral("http://example.org/a.png")}) {
            // The source is used as a picture and as a style sheet, so both kinds of resource
            // request are tried.
            Show(QStringLiteral("x<img src=\"%1\"><link rel=\"stylesheet\" href=\"%1\">").arg(source));
            QVERIFY2(view_->toPlainText().contains(u'x'), qPrintable(source + view_->toPlainText()));
        }
        Show(QStringLiteral("<img src=\"%1\">").arg(picture));
        const QVariant loaded = view_->document()->resource(QTextDocument::ImageResource, QUrl(picture));
        QVERIFY(loaded.isValid());
        // The uneven 4 by 3 size shows that this is the saved picture and not a substitute.
        QCOMPARE(qvariant_cast<QImage>(loaded).size(), QSize(4, 3));
    }

    // Many large pictures in one item: the decoded ones stay within the item's budget.
    void picturesOfOneItemStayWithinItsBudget() {
        const QString picture = folder_->filePath(QStringLiteral("large.png"));
        QImage image(1000, 1000, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picture));
        QString html;
        // Each picture decodes to 1000 * 1000 * 4 = 4000000 bytes. A budget of 40000000, for
        // example, would give 10 + 8 = 18 pictures, so the last ones can't fit.
        const int count = static_cast<int>(ItemPictureBytesLimit / image.sizeInBytes()) + 8;
        // The number after "?" makes each address different, so the document treats one file as
        // many separate pictures.
        for (int i = 0; i < count; ++i) html += QStringLiteral("<img src=\"file://%1?%2\">").arg(picture).arg(i);
        Show(html);
        qint64 decoded = 0;
        for (int i = 0; i < count; ++i) {
            const QUrl url(QStringLiteral("file://%1?%2").arg(picture).arg(i));
            // An address without a picture gives a null image, which adds 0 bytes.
            decoded += qvariant_cast<QImage>(view_->document()->resource(QTextDocument::ImageResource, url)).sizeInBytes();
        }
        // The budget need not be a whole number of pictures, so the sum may fall short by up to
        // one.
        QVERIFY(decoded >= ItemPictureBytesLimit - image.sizeInBytes());  // the first ones show
        // Allows one picture of overshoot, and 1024 bytes for each address in case a small image
        // stands in for a refused one.
        QVERIFY(decoded <= ItemPictureBytesLimit + image.sizeInBytes() + count * 1024);
        Show(QString());  // gives the pictures back
    }

    // A link to a place in the item scrolls there and reaches no viewer.
    void linksToAnAnchorScroll() {
        // Static, so that the handler below can count without a capture; a lambda with captures
        // would not convert to a plain function pointer.
        static int handled = 0;
        auto* const previous = HtmlView::LinkHandler;
        HtmlView::LinkHandler = [](const QString&) { ++handled; };
        Show(QStringLiteral("<a href=\"#end\">down</a>") + QStringLiteral("<p>line</p>").repeated(200) +
             QStringLiteral("<a name=\"end\">end</a>"));
        QCOMPARE(view_->verticalScrollBar()->value(), 0);
        // Emits the signal a click would send, so the test needs no mouse position.
        emit view_->anchorClicked(QUrl(QStringLiteral("#end")));
        QVERIFY(view_->verticalScrollBar()->value() > 0);
        // The opposite case: a link to a file must reach the handler. The final count of 1
        // therefore proves both that this link arrived and that "#end" did not.
        emit view_->anchorClicked(QUrl(QStringLiteral("file:///pic.jpg")));
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the counting handler in place for later tests.
        HtmlView::LinkHandler = previous;
        QCOMPARE(handled, 1);
    }

    void clearEmptiesTheView() {
        Show(QStringLiteral("<b>text</b>"));
        view_->Clear();
        QVERIFY(view_->toPlainText().isEmpty());
    }
};

// Creates the application object that widgets need, then runs each private slot between init() and
// cleanup(), once for every row of its _data slot.
QTEST_MAIN(HtmlViewTest)
#include "html_view_test.moc"
