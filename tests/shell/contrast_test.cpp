// Every text of the main window reads against its background at a contrast
// of at least 4.5:1, under a light and a dark palette, in the first start,
// Idle, Edit, Learn and HTML screens. The contrast is measured on the painted pixels:
// the background is a widget's most frequent colour, the text its pixel
// that stands out most from it.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <map>

#include "platform/folders.h"
#include "resources/menu_resource.h"
#include "shell/html_view.h"
#include "shell/test_script.h"
#include "shell/windows.h"

using namespace remnexa;
using namespace remnexa::shell;

namespace {

// Relative luminance as the web accessibility guidelines define it, from 0 for black to 1 for
// white. The three weights add up to 1, and alpha plays no part.
double Luminance(QRgb colour) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        // Undoes the sRGB gamma: a straight line near black and a power curve above it.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

// The order of the arguments does not matter, as the lighter colour always goes on top. Equal
// colours give 1, and black on white gives (1 + 0.05) / (0 + 0.05) = 21. The 0.05 also keeps the
// division away from zero.
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in `image` against its background.
double TextContrast(const QImage& image) {
    std::map<QRgb, int> counts;
    // Alpha is forced to opaque in the key, so that pixels of one colour are counted together
    // whatever their alpha.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
    QRgb background = 0;
    int most = 0;
    // The map is sorted and the comparison strict, so of two equally frequent colours the one with
    // the lower value is taken.
    for (auto [colour, count] : counts)
        if (count > most) most = count, background = colour;
    // 1 is the lowest contrast there is. An image that is empty or of a single colour keeps it and
    // so fails the check.
    double best = 1;
    // The maximum is used because smoothed letter edges are blends of text and background and
    // would pull an average down.
    for (auto [colour, count] : counts) best = std::max(best, Contrast(colour, background));
    return best;
}

// setColor without a group sets the active, inactive and disabled colours alike, and roles not
// named here keep the default palette's values. Window text on the window colour comes to about
// 10.6:1, well above the limit.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    dark.setColor(QPalette::AlternateBase, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x1f, 0x4f, 0x8f));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
    return dark;
}

}  // namespace

// Takes the two edit panes and the two HTML views. Anything that is not a QPlainTextEdit is cast
// to HtmlView without a check, so pass no other widget.
QString PaneText(QWidget* pane) {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(pane)) return edit->toPlainText();
    return static_cast<HtmlView*>(pane)->toPlainText();
}

// Each row of EveryTextReads builds one window under its palette, takes it from screen to screen
// by commands, and calls CheckScreen at each stop. CheckScreen finds the widgets through the
// global MainWindow, so a window must exist when it runs.
class ContrastTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    // Checks every visible text widget of the window as it stands.
    static void CheckScreen(const QString& screen) {
        // Lets pending layout and state changes finish, so that the pictures show the screen as it
        // now stands.
        QApplication::processEvents();
        // A failed QVERIFY2 returns from this lambda only, so the loops below go on and report the
        // other unreadable widgets of the screen too.
        auto check = [&screen](QWidget* widget, const QImage& image, const QString& what) {
            const double contrast = TextContrast(image);
            // With CONTRAST_DUMP set, the picture of a failing widget is saved, with blanks in its
            // name turned into underscores.
            if (contrast < 4.5 && qEnvironmentVariableIsSet("CONTRAST_DUMP"))
                image.save(QStringLiteral("/tmp/contrast-%1-%2.png").arg(screen, what).replace(' ', '_'));
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2 '%3' has a contrast of %4:1")
                                                     .arg(screen, widget->metaObject()->className(), what)
                                                     .arg(contrast, 0, 'f', 2)));
        };
        // Labels without text are passed over: they paint no letters, and one flat colour would
        // measure 1 and fail.
        for (QLabel* label : MainWindow->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().trimmed().isEmpty()) check(label, label->grab().toImage(), label->text());
        for (QPushButton* button : MainWindow->findChildren<QPushButton*>())
            if (button->isVisible()) check(button, button->grab().toImage(), button->text());
        for (QGroupBox* box : MainWindow->findChildren<QGroupBox*>()) {
            if (!box->isVisible() || box->title().isEmpty()) continue;
            // The option is filled in by hand because QGroupBox keeps its own initStyleOption
            // protected. The style needs the title text to work out where the title goes.
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect title =
                box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            // Just the title strip is grabbed, since the whole box would include the widgets
            // inside it.
            check(box, box->grab(title).toImage(), box->title());
        }
        for (QWidget* pane : {static_cast<QWidget*>(QuestionEdit), static_cast<QWidget*>(AnswerEdit),
                              static_cast<QWidget*>(QuestionView), static_cast<QWidget*>(AnswerView)})
            if (pane->isVisible() && !PaneText(pane).trimmed().isEmpty())
                check(pane, pane->grab().toImage(), pane->objectName());
    }

    // Text set by a program counts as unmodified in Qt, so the flag is raised by hand before each
    // commit to make it look typed.
    static void TypeItem(const QString& question, const QString& answer) {
        QuestionEdit->setPlainText(question);
        QuestionEdit->document()->setModified(true);
        CommitPaneFocus(QuestionEdit);
        AnswerEdit->setPlainText(answer);
        AnswerEdit->document()->setModified(true);
        CommitPaneFocus(AnswerEdit);
    }

private slots:
    void initTestCase() {
        // Documents and settings both go into this temporary folder, which is deleted with the
        // test object, so the user's own files are not touched.
        QVERIFY(folder_.isValid());
        platform::SetDocumentsFolder(folder_.path().toStdString());
        platform::SetConfigFolder(folder_.filePath(QStringLiteral("config")).toStdString());
        Script.Enabled = true;
    }

    void EveryTextReads_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QString>("name");
        // Taken before any row has run, so this is the palette the application started with.
        QTest::newRow("light") << QApplication::palette() << QStringLiteral("light");
        QTest::newRow("dark") << DarkPalette() << QStringLiteral("dark");
    }

    void EveryTextReads() {
        QFETCH(QPalette, palette);
        QFETCH(QString, name);
        // The application palette is global, so it is kept here and put back at the end of the
        // row.
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        // A recent list of its own: the window starts as on the first start.
        platform::SetConfigFolder(folder_.filePath(QStringLiteral("config-") + name).toStdString());
        QMainWindow* window = CreateMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        CheckScreen(QStringLiteral("first start"));
        // The palette name is part of the database name because both rows share one documents
        // folder.
        Script.Prompts.push_back(u"contrast " + name.toStdU16String());
        RunCommand(IdNew);
        CheckScreen(QStringLiteral("idle"));
        RunCommand(51);
        TypeItem(QStringLiteral("le chat"), QStringLiteral("the cat"));
        CheckScreen(QStringLiteral("editing"));
        RunCommand(75);
        RunCommand(50);
        RunCommand(80);
        CheckScreen(QStringLiteral("learn grade"));
        RunCommand(91);
        // Switched on before the item is typed again, this time with tags in its text.
        RunCommand(IdHtml);
        RunCommand(51);
        TypeItem(QStringLiteral("<b>bonjour</b>"), QStringLiteral("good <u>morning</u>"));
        RunCommand(75);
        RunCommand(51);
        CheckScreen(QStringLiteral("html"));
        // The same command again switches HTML off, so the next row starts with plain text.
        RunCommand(IdHtml);
        CloseMainWindow();
        delete window;
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(ContrastTest)
#include "contrast_test.moc"
