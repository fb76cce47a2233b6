// The "Repetitions calendar" dialog (dialog 132): one month of due counts,
// painted as a grid of days and a bar chart, stepped with "<" and ">".
//
// For the shell: the command 40068 "Calendar..." calls CalendarDialog(mainWindow).
#pragma once

#include <QDialog>

#include "learning/day_numbers.h"

class QPainter;
class QPushButton;

namespace remnexa::shell {

// Runs the dialog modally over `owner`, opening on the month of Today(). It
// reads the ItemTable and changes nothing.
void CalendarDialog(QWidget* owner);

// Paints the calendar of the month whose first day is `month` in the
// picture's own pixels: the picture spans x 0 to 232 and y 0 to about 240,
// with the painter's origin at its top left.
void PaintCalendar(QPainter& painter, DayNumber month);

// What the picture of that month shows, as text for assistive technology:
// "December 2026. Repetitions due: day 3: 2 items, day 17: 1 item."
QString CalendarText(DayNumber month);

// The dialog itself; CalendarDialog runs one. The picture and the two buttons
// scale together to the dialog's size, keeping their proportions; a "Close"
// button stands below them. It opens at twice the picture's size, or smaller
// when that does not fit the screen.
class CalendarWindow : public QDialog {
public:
    explicit CalendarWindow(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StepMonth(bool forward);
    // The picture's text alternative, the dialog's accessible description.
    void DescribeMonth();

    DayNumber calendarMonth_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* close_;
};

}  // namespace remnexa::shell
