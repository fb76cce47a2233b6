#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "learning/day_numbers.h"
#include "platform/clock.h"
#include "shell/calendar_dialog.h"
#include "shell/dialog_builder.h"
#include "store/database.h"
#include "tests/shell/modal_helpers.h"

using namespace remnexa;
using namespace remnexa::shell;
using remnexa::testing::WhenModal;

namespace {

// `count` items that fall due on `day`, from index `first` on.
int AddDue(int first, int count, DayNumber day, uint16_t interval = 5, uint8_t state = Memorized) {
    for (int i = first; i < first + count; ++i) {
        Db.ItemTable[i] = ItemRecord{};
        Db.ItemTable[i].Interval = interval;
        Db.ItemTable[i].LastRepetition = static_cast<uint16_t>(day - interval);
        Db.ItemTable[i].State = state;
    }
    Db.Index.ItemCount = static_cast<uint16_t>(first + count);
    return first + count;
}

QImage Picture(DayNumber month) {
    QImage image(240, 245, QImage::Format_RGB32);
    image.fill(QColor(212, 208, 200));
    QPainter painter(&image);
    PaintCalendar(painter, month);
    return image;
}

// The colour of the text in a rectangle of white background: the densest
// pixel with the white of its smoothed edge taken out (each colour the
// calendar writes with has a channel at 0). Far from every colour when the
// rectangle holds no text.
QColor Ink(const QImage& image, const QRect& rect) {
    QColor densest = Qt::white;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() + p.green() + p.blue() < densest.red() + densest.green() + densest.blue()) densest = p;
        }
    const double white = std::min({densest.red(), densest.green(), densest.blue()});
    if (white >= 200) return QColor(255, 255, 255);
    const double coverage = 1 - white / 255;
    const auto ink = [&](int channel) { return static_cast<int>(std::lround((channel - white) / coverage)); };
    return QColor(std::clamp(ink(densest.red()), 0, 255), std::clamp(ink(densest.green()), 0, 255),
                  std::clamp(ink(densest.blue()), 0, 255));
}

bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 16;
}

bool Filled(const QImage& image, const QRect& rect, const QColor& colour) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) != colour) return false;
    return true;
}

// The bar of day `day`: 7 pixels wide from x = 1 + 7 (day - 1), standing on y 227.
QRect Bar(int day, int height) { return QRect(1 + 7 * (day - 1), 227 - height, 7, height); }

// Where the count of grid cell k (1-based) is written.
QRect CountText(int k) { return QRect(((k - 1) % 7) * 33 + 17, ((k - 1) / 7) * 15 + 38, 18, 12); }
QRect DayText(int k) { return QRect(((k - 1) % 7) * 33 + 4, ((k - 1) / 7) * 15 + 38, 13, 12); }

const QColor Red(255, 0, 0), Blue(0, 0, 255), Green(0, 255, 0);

// What the dialog shows between its month buttons and its Close row: the
// grid of days and the chart, which tell the month shown.
QImage ShownMonth(CalendarWindow& calendar) {
    const QImage image = calendar.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    int top = 0;
    for (uint16_t id : {PreviousMonthId, NextMonthId})
        top = std::max(top, shell::DialogControlOf<QPushButton>(calendar, id)->geometry().bottom() + 1);
    const int bottom = calendar.findChild<QPushButton*>(QStringLiteral("CloseButton"))->y();
    return image.copy(0, static_cast<int>(top * ratio), image.width(), static_cast<int>((bottom - top) * ratio));
}

// The same part of a dialog of `size` that opens on the month of `year`-`month`.
QImage OpenedOn(int year, int month, const QSize& size) {
    platform::SetFixedLocalTime({year, month, 10, 10, 0, 0});
    CalendarWindow reference(nullptr);
    reference.resize(size);
    return ShownMonth(reference);
}

}  // namespace

class CalendarDialogTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        platform::ClearFixedLocalTime();
        Db.Index.ItemCount = 0;
    }

    // Also run with QT_SCALE_FACTOR=2: the dialog fits the screen and Close ends it.
    void fitsTheScreenAndCloses() {
        bool closedByButton = false;
        WhenModal([&](QDialog* dialog) {
            auto* calendar = dynamic_cast<CalendarWindow*>(dialog);
            QVERIFY(calendar);
            const QRect room = calendar->screen()->availableGeometry();
            QVERIFY(calendar->width() <= room.width() && calendar->height() <= room.height());
            auto* close = calendar->findChild<QPushButton*>(QStringLiteral("CloseButton"));
            QVERIFY(close && close->isVisible());
            QCOMPARE(close->text(), QStringLiteral("Close"));
            QVERIFY(calendar->rect().contains(close->geometry()));
            // The month buttons stay above the Close row.
            QVERIFY(shell::DialogControlOf<QPushButton>(*calendar, NextMonthId)->geometry().bottom() < close->y());
            QTest::mouseClick(close, Qt::LeftButton);
            closedByButton = !calendar->isVisible();
        });
        CalendarDialog(nullptr);
        QVERIFY(closedByButton);
    }

    void opensOnTodaysMonthAndStepsOverTheYear() {
        platform::SetFixedLocalTime({2007, 12, 15, 10, 0, 0});
        AddDue(0, 3, DayFromDate(2007, 12, 20));
        ItemRecord before[3];
        std::memcpy(before, Db.ItemTable, sizeof before);
        QImage opened, afterNext, afterTwoPrevious;
        QSize size;
        WhenModal([&](QDialog* dialog) {
            auto* calendar = dynamic_cast<CalendarWindow*>(dialog);
            QVERIFY(calendar);
            QCOMPARE(calendar->windowTitle(), QStringLiteral("Repetitions calendar"));
            size = calendar->size();
            opened = ShownMonth(*calendar);
            QTest::mouseClick(shell::DialogControlOf<QPushButton>(*calendar, NextMonthId), Qt::LeftButton);
            afterNext = ShownMonth(*calendar);
            QTest::mouseClick(shell::DialogControlOf<QPushButton>(*calendar, PreviousMonthId), Qt::LeftButton);
            QTest::mouseClick(shell::DialogControlOf<QPushButton>(*calendar, PreviousMonthId), Qt::LeftButton);
            afterTwoPrevious = ShownMonth(*calendar);
            QTest::keyClick(calendar, Qt::Key_Escape);
        });
        CalendarDialog(nullptr);
        QCOMPARE(std::memcmp(before, Db.ItemTable, sizeof before), 0);
        const QImage december = OpenedOn(2007, 12, size);
        QVERIFY(opened == december);
        QVERIFY(afterNext == OpenedOn(2008, 1, size));
        QVERIFY(afterTwoPrevious == OpenedOn(2007, 11, size));
        QVERIFY(afterNext != december && afterTwoPrevious != december);
    }

    void countsShowTheirColoursAndBars() {
        // October 2007 begins on a Monday: day n sits in cell n.
        const DayNumber month = DayFromDate(2007, 10, 1);
        int next = AddDue(0, 120, DayFromDate(2007, 10, 3));
        next = AddDue(next, 45, DayFromDate(2007, 10, 10));
        next = AddDue(next, 10, DayFromDate(2007, 10, 31), 9, Drill);
        next = AddDue(next, 61, DayFromDate(2007, 10, 12));
        AddDue(next, 20, DayFromDate(2007, 10, 20), 0, Pending);  // Interval 0: never counted
        const QImage image = Picture(month);

        QVERIFY(Filled(image, Bar(3, 90), Red));  // 120 items: capped at 90 pixels
        QVERIFY(!Filled(image, Bar(3, 91), Red));
        QVERIFY(Near(Ink(image, CountText(3)), QColor(128, 0, 0)));
        QVERIFY(Filled(image, Bar(10, 45), Blue));
        QVERIFY(!Filled(image, Bar(10, 46), Blue));
        QVERIFY(Near(Ink(image, CountText(10)), QColor(0, 0, 128)));
        QVERIFY(Filled(image, Bar(12, 61), Red));
        QVERIFY(Filled(image, Bar(31, 10), Green));
        QVERIFY(Near(Ink(image, CountText(31)), QColor(0, 128, 0)));
        QVERIFY(!Filled(image, Bar(20, 1), Green));
        QCOMPARE(Ink(image, CountText(20)), QColor(Qt::white));
    }

    void countsFromOneHundredShowTheSameSign() {
        const DayNumber month = DayFromDate(2007, 10, 1);
        const DayNumber day = DayFromDate(2007, 10, 5);
        AddDue(0, 99, day);
        const QImage ninetyNine = Picture(month);
        AddDue(0, 100, day);
        const QImage hundred = Picture(month);
        AddDue(0, 250, day);
        const QImage many = Picture(month);
        QVERIFY(ninetyNine != hundred);
        QCOMPARE(many, hundred);
    }

    void dayOneSitsInTheCellOfItsWeekday() {
        Db.Index.ItemCount = 0;
        const QImage monday = Picture(DayFromDate(2007, 10, 1));   // a Monday
        const QImage sunday = Picture(DayFromDate(2007, 7, 1));    // a Sunday, 31 days: cell 37 used
        const QColor black(0, 0, 0);
        QVERIFY(Near(Ink(monday, DayText(1)), black));
        QCOMPARE(Ink(sunday, DayText(1)), QColor(Qt::white));
        QVERIFY(Near(Ink(sunday, DayText(7)), black));
        QVERIFY(Near(Ink(sunday, DayText(37)), black));
        QCOMPARE(Ink(monday, DayText(37)), QColor(Qt::white));

        // Every year divisible by 4 is a leap year here, 2100 too.
        const DayNumber february = DayFromDate(2100, 2, 1);
        const QImage leap = Picture(february);
        const int first = DayOfWeek(february);
        QVERIFY(Near(Ink(leap, DayText(first + 28)), black));
        QCOMPARE(Ink(leap, DayText(first + 29)), QColor(Qt::white));
    }
};

QTEST_MAIN(CalendarDialogTest)
#include "calendar_dialog_test.moc"
