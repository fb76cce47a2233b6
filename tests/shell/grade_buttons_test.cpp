// The grade buttons of the real window: each tells what its grade would do
// to the item shown, beside its caption where the row has room and in its
// tool tip always, and the grade then does just that.
#include <QStyleOptionButton>
#include <QToolTip>
#include <QtTest>

#include "learning/counters.h"
#include "learning/day_numbers.h"
#include "learning/screen_modes.h"
#include "platform/clock.h"
#include "resources/menu_resource.h"
#include "shell/grade_buttons.h"
#include "shell/layout.h"
#include "shell/menus.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"
#include "window_driver.h"

using namespace remnexa;
using namespace remnexa::shell;
using namespace remnexa::shell::testing;

namespace {

// In the order of the button ids 60 to 65, so an id less 60 is the index here.
const QStringList Labels{"Bright", "Good", "Pass", "Fail", "Bad", "Null"};

// Gives null when the button found is not a GradeButton.
GradeButton* Grade(int id) { return dynamic_cast<GradeButton*>(VisibleButton(id)); }

// Reads the captions as drawn, with the interval when there is room. A button that is not there
// gives "?", so the list keeps its six places and the comparison shows which one is missing.
QStringList ShownCaptions() {
    QStringList shown;
    for (int id = 60; id <= 65; ++id) shown << (Grade(id) ? Grade(id)->ShownCaption() : QStringLiteral("?"));
    return shown;
}

// Uses the program's own date text, so the expected tips follow whatever date format it writes.
QString Date(int year, int month, int day) { return QString::fromStdString(ShortDateText(DayFromDate(year, month, day))); }

}  // namespace

// Each test gets a fresh window and a fixed clock, puts a single item into a chosen learning state
// and brings it to the grading screen. It then compares what the buttons promise with what is
// stored after the click.
class GradeButtonsTest : public QObject {
    Q_OBJECT

    FreshWindow fresh_;
    // Borrowed from fresh_, valid between init and cleanup.
    QMainWindow* window_ = nullptr;
    DayNumber today_ = 0;

    // A new database with one item in `state`, shown in LearnGrade.
    void LearnOneItem(uint8_t state, uint16_t interval, int daysAgo, uint16_t aFactor, uint8_t repetitions) {
        // The name is queued before the command runs, because creating a database asks for it
        // during the trigger.
        Script.Prompts.push_back(u"deck");
        MenuAction(IdNew)->trigger();
        QVERIFY(Db.DatabaseOpen);
        Click(51);
        Type(QuestionEdit, QStringLiteral("le chat"));
        Type(AnswerEdit, QStringLiteral("the cat"));
        Click(75);
        QCOMPARE(int(Db.Index.ItemCount), 1);
        // Loads the item into Db.CurrentElement, whose header is changed below and written back by
        // StoreElement.
        QVERIFY(LoadElement(0));
        // The state is held twice, in the item table and in the element's header, and both have to
        // agree. Interval and last repetition are set in the table, the factor and the repetitions
        // in the header.
        ItemRecord& record = Db.ItemTable[0];
        record.State = state;
        record.Interval = interval;
        // A negative daysAgo means never repeated and stores day 0; 6 stores the day six days
        // before the fixed today.
        record.LastRepetition = static_cast<DayNumber>(daysAgo < 0 ? 0 : today_ - daysAgo);
        ElementHeader& header = Db.CurrentElement.Header;
        header.State = state;
        header.AFactor = aFactor;
        header.Repetitions = repetitions;
        QVERIFY(StoreElement(0));
        // The state was changed directly in the table, so the counters have to be worked out again
        // before learning starts.
        RecountItems();
        // Only an item in the drill state brings up this question, so an answer queued for the
        // other states would be left over for a later one.
        if (state == Drill) Script.Answers.push_back(true);  // "Final drill?"
        Click(50);
        Click(80);
        QCOMPARE(int(ScreenState), int(LearnGrade));
    }

private slots:
    void init() {
        // The clock is fixed before Today is read and before the window starts, so both see the
        // same day.
        platform::SetFixedLocalTime({2026, 12, 22, 9, 0, 0});
        today_ = Today();
        QVERIFY(fresh_.Start());
        window_ = fresh_.window;
    }

    void cleanup() {
        fresh_.Stop();
        window_ = nullptr;
        platform::ClearFixedLocalTime();
    }

    void ButtonsShowWhatEachGradeDoes_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<int>("aFactor");
        QTest::addColumn<int>("repetitions");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("goodTip");
        QTest::newRow("new") << int(Pending) << 0 << -1 << 2500 << 0
                             << QStringList{"Bright \u00B7 6 d", "Good \u00B7 5 d", "Pass \u00B7 4 d",
                                            "Fail \u00B7 today", "Bad \u00B7 today", "Null \u00B7 today"}
                             << "Good: next repetition in 5 days, on " + Date(2026, 12, 27);
        // The factor is in thousandths: 6 days times 2.5 gives 15, and 15 days from 22 December is
        // 6 January.
        QTest::newRow("due on time") << int(ToRepeat) << 6 << 6 << 2500 << 1
                                     << QStringList{"Bright \u00B7 15 d", "Good \u00B7 15 d", "Pass \u00B7 15 d",
                                                    "Fail \u00B7 today", "Bad \u00B7 today", "Null \u00B7 today"}
                                     << "Good: next repetition in 15 days, on " + Date(2027, 1, 6);
        // Only 4 and 5 end a drill; the failing grade's interval of 3 days stays.
        QTest::newRow("drill") << int(Drill) << 3 << 0 << 2179 << 1
                               << QStringList{"Bright \u00B7 3 d", "Good \u00B7 3 d", "Pass \u00B7 today",
                                              "Fail \u00B7 today", "Bad \u00B7 today", "Null \u00B7 today"}
                               << "Good: next repetition in 3 days, on " + Date(2026, 12, 25);
        // 400 days times 3 gives 1200. The caption shortens this to 3.3 years, while the tool tip
        // keeps the exact days and date.
        QTest::newRow("years ahead") << int(ToRepeat) << 400 << 400 << 3000 << 5
                                     << QStringList{"Bright \u00B7 3.3 y", "Good \u00B7 3.3 y", "Pass \u00B7 3.3 y",
                                                    "Fail \u00B7 today", "Bad \u00B7 today", "Null \u00B7 today"}
                                     << "Good: next repetition in 1200 days, on " + Date(2030, 4, 5);
    }

    // At the window's opening size every caption has its interval beside it,
    // the tool tip the date and the keys, and the grade gives that interval.
    void ButtonsShowWhatEachGradeDoes() {
        QFETCH(int, state);
        QFETCH(int, interval);
        QFETCH(int, daysAgo);
        QFETCH(int, aFactor);
        QFETCH(int, repetitions);
        QFETCH(QStringList, shown);
        QFETCH(QString, goodTip);
        LearnOneItem(static_cast<uint8_t>(state), static_cast<uint16_t>(interval), daysAgo,
                     static_cast<uint16_t>(aFactor), static_cast<uint8_t>(repetitions));
        // The interval is only drawn beside the caption; the button's own text stays the bare
        // label.
        QCOMPARE(ButtonCaptions(), Labels);  // the captions themselves stay
        QCOMPARE(ShownCaptions(), shown);
        QCOMPARE(Grade(61)->toolTip(), goodTip + QStringLiteral("\nKeys: Left, 4"));
        QCOMPARE(Grade(63)->toolTip(), QStringLiteral("Fail: drilled again today\nKeys: Right, 2"));
        for (int id = 60; id <= 65; ++id) {
            GradeButton* button = Grade(id);
            QVERIFY(button->fontMetrics().horizontalAdvance(button->ShownCaption()) + 8 <= button->width());
        }
        // Split at blanks, the caption "Good · 5 d" has the number in its third part, so the
        // promise is today plus 5. For "3.3 y" the conversion gives 0, which is why the comparison
        // below is limited to captions that end in days.
        const uint32_t promised = uint32_t(today_) + shown[1].section(' ', 2, 2).toUInt();
        Script.Answers.push_back(false);  // "No more items!" ends the cycle
        Click(61);
        const ItemRecord& record = Db.ItemTable[0];
        if (shown[1].endsWith(QStringLiteral(" d")))
            QCOMPARE(uint32_t(record.LastRepetition) + record.Interval, promised);
        // A passing grade leaves the item memorized from each starting state, the drill included.
        QCOMPARE(int(record.State), int(Memorized));
    }

    // In the smallest window the row keeps the captions and widths of the
    // caption table, nothing is cut, and the intervals stay in the tool tips;
    // a wider window brings them back.
    void TheSmallestWindowKeepsTheCaptionsWhole() {
        LearnOneItem(Pending, 0, -1, 2500, 0);
        window_->resize(window_->minimumSize());
        QCOMPARE(window_->size(), QSize(240, 320));
        // Lets the layout that follows the resize finish before captions and positions are read.
        QApplication::processEvents();
        QCOMPARE(ShownCaptions(), Labels);
        // The numbers are the lengths of the six labels: Bright has 6 letters, Bad 3 and the
        // others 4.
        const std::vector<Rect> places = ButtonRowGeometry(ButtonRow, {6, 4, 4, 4, 3, 4});
        for (int id = 60; id <= 65; ++id) {
            GradeButton* button = Grade(id);
            const Rect& place = places[static_cast<size_t>(id - 60)];
            QCOMPARE(button->geometry(), QRect(place.X, place.Y, place.Width, place.Height));
            QStyleOptionButton option;
            option.initFrom(button);
            // The style says how much width is left inside the button's frame, so the text is
            // measured against what can be drawn and not against the full width.
            const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
            QVERIFY(button->fontMetrics().horizontalAdvance(button->ShownCaption()) <= room);
            QVERIFY(button->geometry().bottom() < ClientArea->height());
        }
        // The interval no longer shown on the button is still told in full here: 6 days from the
        // 22nd is the 28th.
        QCOMPARE(Grade(60)->toolTip(),
                 "Bright: next repetition in 6 days, on " + Date(2026, 12, 28) + QStringLiteral("\nKeys: Up, 5"));
        window_->resize(PreferredWindowSize());
        QApplication::processEvents();
        QCOMPARE(ShownCaptions().first(), QStringLiteral("Bright \u00B7 6 d"));
    }

    // A tool tip shown after midnight tells the new day's dates, as the
    // grade given then would.
    void TheToolTipFollowsTheDay() {
        LearnOneItem(Pending, 0, -1, 2500, 0);
        // The day changes while the grading screen stays open, with no click in between that could
        // refresh the buttons.
        platform::SetFixedLocalTime({2026, 12, 23, 0, 0, 1});
        GradeButton* good = Grade(61);
        // The event is sent directly, so the test need not hover and wait for the tip to appear.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), good->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(good, &help);
        QCOMPARE(good->toolTip(), "Good: next repetition in 5 days, on " + Date(2026, 12, 28) + "\nKeys: Left, 4");
        // Checks the tip on display as well, since it could have been shown with the old text
        // before the button's own was renewed.
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Good: next repetition in 5 days")));
        Script.Answers.push_back(false);
        Click(61);
        // Last repetition plus interval gives the 28th, so the grade counts its 5 days from the
        // 23rd, the same day the tip was worked out for.
        QCOMPARE(int(Db.ItemTable[0].LastRepetition + Db.ItemTable[0].Interval), int(DayFromDate(2026, 12, 28)));
    }
};

QTEST_MAIN(GradeButtonsTest)
#include "grade_buttons_test.moc"
