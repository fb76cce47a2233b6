// The statistics window with real widgets over a database and review log
// written in a temporary folder: the menu item and Ctrl+I, the figures on
// the tabs, the PNG export (and its failure), the leech threshold, and the
// charts in a light and a dark palette.
//
// With REMNEXA_SCREENSHOTS set to a folder, writes statistics_*.png there.
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "learning/counters.h"
#include "learning/day_numbers.h"
#include "learning/leeches.h"
#include "learning/review_log_reader.h"
#include "learning/screen_modes.h"
#include "platform/screen_seam.h"
#include "platform/clock.h"
#include "shell/menus.h"
#include "shell/statistics_chart.h"
#include "shell/statistics_window.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"
#include "tests/shell/modal_helpers.h"
#include "window_driver.h"

using namespace remnexa;
using namespace remnexa::shell;
using remnexa::shell::testing::FreshWindow;
using remnexa::testing::WhenModal;

namespace {

// Builds a small database and review log whose figures are known in advance, then compares them
// with what the statistics window shows, exports and paints. The clock is fixed before the day
// number is taken, because due dates, log lines and chart labels all count from that day. Tests
// fill the database through OpenDatabaseWithLog before they open the window. The palette and the
// clock belong to the whole process, so cleanup restores them. The colour helpers here measure
// whether the charts can be read: luminance runs from 0 for black to 1 for white.
double Luminance(QRgb colour) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        // Undoes the sRGB gamma. For 0x23 the value c is 0.137 and the result about 0.017. The
        // weights below add up to 1, so a grey has the luminance of its single channel value.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

// The order of the colours doesn't matter. The ratio runs from 1 for equal colours to 21 for black
// on white (1.05 / 0.05); the dark palette's text on its base gives about 13.5.
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a.rgb()), lb = Luminance(b.rgb());
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Fixed colours keep the result independent of the desktop's theme. Setting a role without a group
// covers the active, inactive and disabled states.
QPalette LightPalette() {
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Button, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::ButtonText, Qt::black);
    return light;
}

QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return dark;
}

// Does nothing unless the variable names a folder. A failed QVERIFY marks the test as failed but
// returns from this helper alone, so the calling test runs on.
void Save(QWidget* widget, const QString& name) {
    const QByteArray folder = qgetenv("REMNEXA_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QVERIFY(widget->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name)));
}

// Appends an item with these learning data and stores it.
void AddItem(uint8_t state, uint16_t interval, uint16_t last, uint16_t afactor, uint8_t lapses) {
    // The new item takes the index just past the last one; the count is raised further down, once
    // the table entry is filled.
    const uint16_t item = Db.Index.ItemCount;
    Db.CurrentItem = item;
    // The shared element buffer now stands for the new item, so the header and texts set below
    // belong to the index later passed to StoreElement.
    Db.CurrentElement.LoadedItem = item;
    ElementHeader header;
    header.AFactor = afactor;
    header.Ordinal = Db.Index.NextOrdinal++;
    header.State = state;
    header.Lapses = lapses;
    header.Repetitions = state == Pending ? 0 : 1;
    Db.CurrentElement.Header = header;
    // Item 0 becomes "item A" and item 5 "item F".
    const std::u16string text = u"item " + std::u16string(1, char16_t(u'A' + item));
    text.copy(QuestionText(), text.size());
    // copy() writes no terminator, so the closing zero is set by hand.
    QuestionText()[text.size()] = 0;
    text.copy(AnswerText(), text.size());
    AnswerText()[text.size()] = 0;
    ItemRecord record;
    // The record starts without a place in the element file, as nothing has been stored for it
    // yet.
    record.Offset = NeverStored;
    record.State = state;
    record.Interval = interval;
    record.LastRepetition = last;
    Db.ItemTable[item] = record;
    ++Db.Index.ItemCount;
    QVERIFY(StoreElement(static_cast<int16_t>(item)));
}

}  // namespace

class StatisticsWindowTest : public QObject {
    Q_OBJECT

    FreshWindow fresh_;
    // Borrowed from fresh_, which starts and stops the window; cleared in cleanup after Stop.
    QMainWindow* window_ = nullptr;
    std::string base_;
    // Day number of the fixed date, from which due days and log lines are counted.
    DayNumber today_ = 0;

    // A database of six items in every learning state, one a leech, and a
    // log of five grades today (one taken back), two yesterday, a damaged line.
    void OpenDatabaseWithLog() {
        QVERIFY(OpenDatabase(base_, DatabaseOpenMode::ReadWrite));
        // The database is opened directly and not through a menu command, so the path, the name
        // and later the menus are brought up to date by hand.
        DatabasePath = base_;
        SetDatabaseName();
        // An empty header makes AddItem start at item 0.
        Db.Index = IndexHeader{};
        AddItem(Pending, 0, 0, 2500, 0);
        // An item falls due on its last day plus its interval: this one in 5 days, the next in 7
        // (-3 + 10), the ToRepeat item 2 days ago (-4 + 2) and the Drill item tomorrow.
        AddItem(Memorized, 5, today_, 2600, 0);
        AddItem(Memorized, 10, static_cast<uint16_t>(today_ - 3), 1800, 9);
        AddItem(ToRepeat, 2, static_cast<uint16_t>(today_ - 4), 2200, 1);
        AddItem(Drill, 1, today_, 1300, 2);
        AddItem(Dismissed, 0, 0, 2500, 0);
        // AddItem writes states straight into the table, so the counts by state have to be worked
        // out afterwards.
        RecountItems();
        // The stream is flushed and closed when this function returns, before a test opens the
        // window.
        std::ofstream log(ReviewLogPath(base_), std::ios::binary);
        const auto line = [&](long day, int grade, int ordinal, bool undo = false) {
            log << "{\"day\":" << day << ",\"ordinal\":" << ordinal << ",\"element\":0,\"grade\":" << grade
                << (undo ? ",\"undo\":true" : "") << "}\n";
        };
        line(today_ - 1, 4, 1);
        line(today_ - 1, 1, 2);
        // Breaks off inside a key, so the reader has one damaged line to skip and count.
        log << "{\"day\":" << today_ << ",\"gra\n";
        line(today_, 5, 1);
        line(today_, 3, 2);
        line(today_, 0, 4);
        line(today_, 2, 3);
        line(today_, 4, 3);
        // Takes back the grade 4 just given to ordinal 3. Today keeps 5, 3, 0 and 2, which makes
        // four grades with two of them at 3 or more; with yesterday's two the total is 6.
        line(today_, 4, 3, true);
        UpdateMenus();
    }

    // Shown without blocking, so the test can go on and inspect it. Closing deletes the window, so
    // the pointer must not be used after close(); if a test stops early, the parent still owns it.
    StatisticsWindow* OpenWindow() {
        auto* statistics = new StatisticsWindow(window_);
        statistics->setAttribute(Qt::WA_DeleteOnClose);
        statistics->show();
        return statistics;
    }

    // Looks the chart up by object name and gives null when none has it.
    static StatisticsChart* Chart(QWidget* statistics, const char* name) {
        return statistics->findChild<StatisticsChart*>(QString::fromLatin1(name));
    }

private slots:
    void init() {
        // Must come before Today(), and explains the "22 Dec" labels the tests expect.
        platform::SetFixedLocalTime(platform::LocalTime{2026, 12, 22, 12, 0, 0});
        today_ = Today();
        QVERIFY(fresh_.Start());
        window_ = fresh_.window;
        base_ = fresh_.documents + "/deck";
    }

    void cleanup() {
        fresh_.Stop();
        window_ = nullptr;
        QApplication::setPalette(QPalette());
        platform::ClearFixedLocalTime();
    }

    // "View > Statistics..." with Ctrl+I, greyed until a database is open;
    // the key opens the window modally and Close ends it.
    void TheMenuItemOpensTheWindow() {
        QAction* action = window_->findChild<QAction*>(QStringLiteral("StatisticsWindowAction"));
        QVERIFY(action);
        QCOMPARE(action->text().remove('&'), QStringLiteral("Statistics..."));
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
        auto* view = qobject_cast<QMenu*>(action->parent());
        QVERIFY(view);
        QCOMPARE(view->actions().indexOf(action), 1);  // right after "Statistics"
        QVERIFY(!action->isEnabled());
        OpenDatabaseWithLog();
        QVERIFY(action->isEnabled());
        bool opened = false;
        // Registered before the key press, because the modal window keeps keyClick from returning
        // until this callback rejects it.
        WhenModal([&opened](QDialog* dialog) {
            opened = dialog && dialog->objectName() == QStringLiteral("StatisticsWindow");
            if (dialog) dialog->reject();
        });
        QTest::keyClick(window_, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(opened);
        CloseDatabase();
        UpdateMenus();
        QVERIFY(!action->isEnabled());
    }

    void TheTabsShowTheFigures() {
        OpenDatabaseWithLog();
        StatisticsWindow* statistics = OpenWindow();
        const QString totals = statistics->findChild<QLabel*>(QStringLiteral("TotalsText"))->text();
        // The label holds markup, so the expected pieces include the table cells between a name
        // and its figure.
        for (const char* expected : {"Items:</td><td>6", "Pending:</td><td>1", "To repeat:</td><td>1+1",
                                     "Dismissed:</td><td>1", "Due now:</td><td>1", "Grades today:</td><td>4",
                                     "3 or more:</td><td>2 (50%)", "Leeches:</td><td>1",
                                     "6 grades, 1 taken back, 1 damaged line skipped"})
            QVERIFY2(totals.contains(QString::fromLatin1(expected)), qPrintable(totals));
        const ChartData& dueSoon = Chart(statistics, "DueSoonChart")->Data();
        QCOMPARE(dueSoon.Values.size(), size_t(ShortSpanDays));
        QCOMPARE(dueSoon.Labels.front(), QStringLiteral("22 Dec"));
        // The index is the number of days from today, so the interval-5 item is at 5 and the one
        // last repeated three days ago with interval 10 is at 7.
        QCOMPARE(dueSoon.Values[1], 1);  // the Drill item
        QCOMPARE(dueSoon.Values[5], 1);
        QCOMPARE(dueSoon.Values[7], 1);
        // The long span is drawn with one bar for seven days.
        QCOMPARE(Chart(statistics, "DueYearChart")->Data().Values.size(), size_t(LongSpanDays / 7));
        const ChartData& grades = Chart(statistics, "GradesSoonChart")->Data();
        // The grade charts run the other way from the due charts: today is the last bar and
        // yesterday the one before it.
        QCOMPARE(grades.Values.back(), 4);
        QCOMPARE(grades.Part.back(), 2);
        QCOMPARE(grades.Values[ShortSpanDays - 2], 2);
        QCOMPARE(grades.Labels.back(), QStringLiteral("22 Dec"));
        const ChartData& afactors = Chart(statistics, "AFactorsChart")->Data();
        QCOMPARE(afactors.Labels.front(), QStringLiteral("<1.4"));
        QCOMPARE(afactors.Labels.back(), QStringLiteral("3.0+"));
        // A-factors are kept in thousandths, so 1300 means 1.3 and falls in the "<1.4" bar.
        QCOMPARE(afactors.Values.front(), 1);  // the Drill item's 1300
        // The description gives the painted bars as text; of the intervals 5, 10, 2 and 1, just
        // the 5 falls in 4-7.
        QVERIFY(Chart(statistics, "IntervalsChart")->accessibleDescription().contains(QStringLiteral("4-7: 1")));
        statistics->close();
    }

    void ExportWritesThePictureOfTheTabShown() {
        OpenDatabaseWithLog();
        StatisticsWindow* statistics = OpenWindow();
        auto* tabs = statistics->findChild<QTabWidget*>(QStringLiteral("StatisticsTabs"));
        tabs->setCurrentIndex(2);
        const std::string path = fresh_.folder->filePath(QStringLiteral("grades.png")).toStdString();
        // The answer for the file dialog has to be queued before the click that opens it.
        Script.Files.push_back(path);
        statistics->findChild<QPushButton*>(QStringLiteral("ExportPngButton"))->click();
        QCOMPARE(Script.Messages.back(), std::string("Export picture..."));
        QImage picture;
        QVERIFY(picture.load(QString::fromStdString(path), "PNG"));
        QCOMPARE(picture.size(), tabs->currentWidget()->grab().size());
        // A folder that does not exist: the message, and no file.
        const std::string nowhere = fresh_.folder->filePath(QStringLiteral("missing/grades.png")).toStdString();
        // Called directly, so no file dialog takes part and the last message is the failure
        // itself.
        QVERIFY(!statistics->ExportPicture(nowhere));
        QVERIFY(Script.Messages.back().find("The picture could not be saved.") != std::string::npos);
        QVERIFY(!std::filesystem::exists(nowhere));
        // Cancel writes nothing.
        const size_t messages = Script.Messages.size();
        // An empty answer stands for Cancel. The one message added is the dialog's own title, so
        // no error was reported.
        Script.Files.push_back(std::nullopt);
        statistics->findChild<QPushButton*>(QStringLiteral("ExportPngButton"))->click();
        QCOMPARE(Script.Messages.size(), messages + 1);
        statistics->close();
    }

    // The threshold spin box keeps its value in the registry store and
    // counts the leeches again.
    void TheLeechThresholdIsASetting() {
        OpenDatabaseWithLog();
        StatisticsWindow* statistics = OpenWindow();
        auto* threshold = statistics->findChild<QSpinBox*>(QStringLiteral("LeechThreshold"));
        QCOMPARE(threshold->value(), DefaultLeechThreshold);
        QCOMPARE(statistics->Figures().Totals.Leeches, 1);
        // With a threshold of 2 the item with 2 lapses joins the one with 9, while 1 lapse stays
        // below; the limit itself counts. The figures must follow at once, without reopening the
        // window.
        threshold->setValue(2);
        QCOMPARE(LeechThreshold(), 2);
        QCOMPARE(statistics->Figures().Totals.Leeches, 2);
        statistics->close();
    }

    void ChartsReadInLightAndDarkPalettes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void ChartsReadInLightAndDarkPalettes() {
        QFETCH(bool, dark);
        // Set before the window is created, so its widgets start out with these colours.
        QApplication::setPalette(dark ? DarkPalette() : LightPalette());
        OpenDatabaseWithLog();
        StatisticsWindow* statistics = OpenWindow();
        auto* tabs = statistics->findChild<QTabWidget*>(QStringLiteral("StatisticsTabs"));
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            Save(statistics, QStringLiteral("statistics_%1_%2.png").arg(theme).arg(page));
        }
        StatisticsChart* chart = Chart(statistics, "GradesSoonChart");
        const QPalette& palette = chart->palette();
        const QColor base = palette.color(QPalette::Base);
        // Confirms that the palette really reached the chart: the base has lightness 35 in the
        // dark one and 255 in the light one.
        QCOMPARE(base.lightness() < 128, dark);
        // 4.5 is the usual accessibility minimum for text, and the 3.0 used for the bars is the
        // one for graphics.
        QVERIFY(Contrast(palette.color(QPalette::Text), base) >= 4.5);
        for (const QColor& colour : {StatisticsChart::BarColour(palette), StatisticsChart::PartColour(palette),
                                     StatisticsChart::ShareColour(palette)})
            QVERIFY2(Contrast(colour, base) >= 3.0, qPrintable(colour.name()));
        // The painted chart holds the bars' colours.
        tabs->setCurrentIndex(2);
        const QImage image = chart->grab().toImage();
        int bars = 0, parts = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Forces the alpha to opaque, because rgb() gives opaque values and the comparison
                // covers all four bytes.
                const QRgb pixel = image.pixel(x, y) | 0xFF000000;
                bars += pixel == StatisticsChart::BarColour(palette).rgb();
                parts += pixel == StatisticsChart::PartColour(palette).rgb();
            }
        // Exact matches leave out blended edge pixels, so a count above 20 means that a filled
        // area was painted.
        QVERIFY(bars > 20);
        QVERIFY(parts > 20);
        statistics->close();
    }

    // The item box of the main window says which item is a leech.
    void TheItemBoxNamesALeech() {
        OpenDatabaseWithLog();
        QGroupBox* box = ItemBox;
        QVERIFY(box);
        ScreenState = Editing;
        // Item 1 has no lapses and item 2 has nine, so the second pass must change the title and
        // tool tip set by the first.
        for (const auto& [item, title, tip] : {std::tuple{1, "Item", ""}, std::tuple{2, "Item (leech)", "Leech: failed 9 times"}}) {
            Db.CurrentItem = static_cast<uint16_t>(item);
            // The element is loaded before the notification, so the box is refreshed from the item
            // it should describe.
            QVERIFY(LoadElement(static_cast<int16_t>(item)));
            NotifyChanged(StatisticsChanged);
            QCOMPARE(box->title(), QString::fromLatin1(title));
            QCOMPARE(box->toolTip(), QString::fromLatin1(tip));
        }
        window_->resize(240, 320);
        QCoreApplication::processEvents();
        Save(window_, QStringLiteral("statistics_leech_item.png"));
        // ScreenState was set by hand and is shared, so it is put back before the window is
        // stopped.
        ScreenState = Idle;
    }

    // At the reference size every tab still fits.
    void FitsTheReferenceSize() {
        OpenDatabaseWithLog();
        StatisticsWindow* statistics = OpenWindow();
        // The window can't go below its minimum, so the check that follows fails if the contents
        // need more than 240 by 320.
        statistics->resize(statistics->minimumSize());
        QVERIFY(statistics->width() <= 240 && statistics->height() <= 320);
        auto* tabs = statistics->findChild<QTabWidget*>(QStringLiteral("StatisticsTabs"));
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            // Lets the layout of the newly shown tab finish before the grab.
            QCoreApplication::processEvents();
            Save(statistics, QStringLiteral("statistics_small_%1.png").arg(page));
        }
        statistics->close();
    }
};

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
