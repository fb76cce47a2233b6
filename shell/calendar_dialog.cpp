/*
 * Shows one month of due counts as a day grid above a bar chart, in a resizable dialog. Drawing
 * uses fixed picture pixels; painting and button layout both take their scale and origin from
 * FitScale, which keeps the buttons aligned with the picture. The first day of the shown month is
 * the only state that changes: stepping replaces it, renews the accessible description and
 * requests a repaint. The counts are not cached but fetched again for each paint and each
 * description.
 */
#include "shell/calendar_dialog.h"

#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "learning/calendar_counts.h"
#include "resources/dialog_templates.h"
#include "shell/dialog_builder.h"
#include "shell/qt_text.h"

namespace remnexa::shell {

namespace {

// The picture's pixel coordinates fit the template's surface at these pixels
// per dialog unit (an 8-point dialog font on a small screen). The picture and
// the buttons are laid out in those pixels, then scaled to the dialog.
inline constexpr double PicturePixelsPerUnitX = 1.5;
// The two axes have different factors: 100 by 100 units become 150 by 162.5 picture pixels.
inline constexpr double PicturePixelsPerUnitY = 1.625;
inline constexpr double DefaultScale = 2.0;

const QColor DarkGreen(0, 128, 0);
const QColor DarkBlue(0, 0, 128);
const QColor DarkRed(164, 0, 0);
const QColor Maroon(128, 0, 0);

// The size is set in pixels, not points, so the text keeps its proportion to the picture's
// coordinates and grows only through the painter's scale.
QFont CalendarFont(bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// Text placed by its top left corner (x, y), not by its baseline.
void TextAt(QPainter& painter, double x, double y, const QString& text, const QColor& colour) {
    painter.setPen(colour);
    // drawText takes the baseline, so the ascent of the painter's current font is added; set the
    // font before calling.
    painter.drawText(QPointF(x, y + QFontMetricsF(painter.font()).ascent()), text);
}

QRectF UnitRect(const DialogControl& control) {
    return QRectF(control.X * PicturePixelsPerUnitX, control.Y * PicturePixelsPerUnitY,
                  control.Width * PicturePixelsPerUnitX, control.Height * PicturePixelsPerUnitY);
}

// The id must belong to a control of the template, because the search result is dereferenced
// without a test.
const DialogControl& TemplateControl(uint16_t id) {
    const DialogTemplate& dialog = CalendarDialogTemplate;
    return *std::find_if(dialog.Controls, dialog.Controls + dialog.ControlCount,
                         [id](const DialogControl& control) { return control.Id == id; });
}

QSizeF PictureClientSize() {
    return QSizeF(CalendarDialogTemplate.Width * PicturePixelsPerUnitX,
                  CalendarDialogTemplate.Height * PicturePixelsPerUnitY);
}

// The height of the row below the picture that holds "Close".
int CloseRowHeight(const QPushButton* close) { return close->sizeHint().height() + 8; }

// The scale that fits the template's client area into the dialog above the
// Close row, and where that area starts so that it is centred.
double FitScale(const QSize& size, int closeRow, QPointF& origin) {
    const QSizeF picture = PictureClientSize();
    // At least 1, so a dialog no taller than the Close row cannot give a zero or negative height.
    const double height = std::max(1, size.height() - closeRow);
    // The smaller ratio keeps the proportions. A 240 by 240 picture in a 480 by 360 area gives
    // ratios 2 and 1.5; 1.5 wins, and the origin becomes (60, 0).
    const double scale = std::min(size.width() / picture.width(), height / picture.height());
    origin = QPointF((size.width() - picture.width() * scale) / 2, (height - picture.height() * scale) / 2);
    return scale;
}

}  // namespace

// `month` must be the first day of its month, since its weekday decides the cell of day 1. The
// save and restore pair hands the painter back with its own font, pen and brush.
void PaintCalendar(QPainter& painter, DayNumber month) {
    painter.save();
    painter.setFont(CalendarFont(true));

    // Frame: the month's grid on white, the chart's axes below it.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(0, 14, 231, 115));
    painter.drawLine(0, 35, 231, 35);
    painter.drawLine(0, 137, 0, 226);
    painter.drawLine(0, 227, 231, 227);

    // Width 0 makes a cosmetic pen: lines stay one pixel wide however far the painter is scaled.
    painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
    // The chart has one pixel per item above the base line at 227, so these lines mark the counts
    // 90, 75, 60, 45, 30 and 15.
    for (int y = 137; y < 227; y += 15) painter.drawLine(0, y, 231, y);
    for (int x = 47; x < 232; x += 47) painter.drawLine(x, 137, x, 226);
    painter.drawLine(231, 137, 231, 226);

    TextAt(painter, 85, 0, ToQString(MonthTitle(month)), DarkGreen);
    const char* const weekdays[] = {"Mo", "Tu", "We", "Th", "Fr"};
    for (int i = 0; i < 5; ++i) TextAt(painter, 5 + 33 * i, 18, QString::fromLatin1(weekdays[i]), Qt::black);
    const int marks[] = {1, 7, 14, 21, 28};
    const int markX[] = {2, 43, 90, 137, 184};
    for (int i = 0; i < 5; ++i) TextAt(painter, markX[i], 228, QString::number(marks[i]), Qt::black);
    // A label starts 7 pixels above its line: 30 is drawn from y 190, beside the line at 197.
    for (int v = 15; v <= 90; v += 15) TextAt(painter, 4, 220 - v, QString::number(v), Qt::black);
    // 170 and 203 continue the 33-pixel column steps of the loop above; they are drawn apart for
    // their own colours.
    TextAt(painter, 170, 18, QStringLiteral("Sa"), DarkBlue);
    TextAt(painter, 203, 18, QStringLiteral("Su"), DarkRed);

    painter.setFont(CalendarFont(false));
    // The columns start with Monday, so the layout relies on Monday being 1 and Sunday 7. For a
    // month starting on Wednesday, first is 3 and cell 3 holds day 1.
    const int first = DayOfWeek(month);
    const int days = DaysInMonth(month);
    int counts[CalendarCells] = {};
    CalendarCounts(month, counts);
    int barLeft = 1;
    for (int k = 1; k <= CalendarCells; ++k) {
        // Cells outside the month are skipped before barLeft advances, so the first bar position
        // belongs to day 1 whatever its weekday.
        if (k < first || k >= first + days) continue;
        const int count = counts[k - 1];
        // Cell 10 falls in column 2 of row 1, giving x 70 and y 53.
        const int x = ((k - 1) % 7) * 33 + 4;
        const int y = ((k - 1) / 7) * 15 + 38;
        TextAt(painter, x, y, QStringLiteral("%1").arg(k - first + 1, 2), Qt::black);
        if (count > 0) {
            // The limits are exclusive: 30 is still green, 31 to 60 are blue, and red starts at
            // 61.
            const QColor text = count > 60 ? Maroon : count > 30 ? DarkBlue : DarkGreen;
            const QColor bar = count > 60 ? QColor(255, 0, 0) : count > 30 ? QColor(0, 0, 255) : QColor(0, 255, 0);
            // 99 is written as ":99"; from 100 up an infinity sign replaces the number, while
            // CalendarText still gives the exact count.
            TextAt(painter, x + 13, y, count < 100 ? QStringLiteral(":%1").arg(count) : QStringLiteral(": \u221E"), text);
            // Capped at the chart's height, so a count of 120 draws the same 90-pixel bar as 90
            // and stays out of the day grid.
            const int height = std::min(count, 90);
            painter.fillRect(QRect(barLeft, 227 - height, 7, height), bar);
        }
        // Days without repetitions advance too, which keeps day d at 1 + 7 * (d - 1): day 31
        // starts at 211.
        barLeft += 7;
    }
    painter.restore();
}

QString CalendarText(DayNumber month) {
    int counts[CalendarCells] = {};
    CalendarCounts(month, counts);
    const int first = DayOfWeek(month);
    const int days = DaysInMonth(month);
    QStringList due;
    // Counts are indexed by grid cell, not by day. With first = 3, day 1 reads counts[2]. Days
    // with a count of zero are left out.
    for (int day = 1; day <= days; ++day)
        if (const int count = counts[first + day - 2]; count > 0)
            due << QStringLiteral("day %1: %2 %3").arg(day).arg(count).arg(count == 1 ? "item" : "items");
    return ToQString(MonthTitle(month)) + QStringLiteral(". Repetitions due: ") +
           (due.isEmpty() ? QStringLiteral("none") : due.join(QStringLiteral(", "))) + '.';
}

// The buttons are children of the dialog, so Qt deletes them with it. The paint and resize
// handlers use them untested, so they must exist from construction on.
CalendarWindow::CalendarWindow(QWidget* owner)
    : QDialog(owner),
      calendarMonth_(FirstDayOfMonth(Today())),
      previous_(new QPushButton(QString::fromUtf8(TemplateControl(PreviousMonthId).Text), this)),
      next_(new QPushButton(QString::fromUtf8(TemplateControl(NextMonthId).Text), this)),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
    setWindowTitle(QString::fromUtf8(CalendarDialogTemplate.Caption));
    previous_->setObjectName(DialogControlName(PreviousMonthId));
    next_->setObjectName(DialogControlName(NextMonthId));
    previous_->setAccessibleName(QStringLiteral("Previous month"));
    next_->setAccessibleName(QStringLiteral("Next month"));
    // With auto-default off, Enter on a focused button is not a click but reaches keyPressEvent,
    // which closes the dialog.
    for (QPushButton* button : {previous_, next_}) button->setAutoDefault(false);
    connect(previous_, &QPushButton::clicked, this, [this] { StepMonth(false); });
    connect(next_, &QPushButton::clicked, this, [this] { StepMonth(true); });
    close_->setObjectName(QStringLiteral("CloseButton"));
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    const QSizeF picture = PictureClientSize();
    const int closeRow = CloseRowHeight(close_);
    // The minimum is the unscaled picture plus the Close row, which keeps the fitted scale at
    // about 1 or more.
    setMinimumSize(picture.toSize() + QSize(0, closeRow));
    // Twice the picture where the screen has room (a scale factor of 2 makes
    // that twice as large again), never beyond nine tenths of the screen.
    double scale = DefaultScale;
    if (const QScreen* screen = (owner ? owner->screen() : QGuiApplication::primaryScreen())) {
        const QRect room = screen->availableGeometry();
        // For a 240 by 240 picture, a 32-pixel Close row and a 1000 by 600 screen area, the height
        // allows (540 - 32 - 40) / 240 = 1.95, which wins over 2.
        scale = std::min({scale, room.width() * 0.9 / picture.width(),
                          (room.height() * 0.9 - closeRow - 40) / picture.height()});
    }
    // On a very small screen the scale stays at 1, even if the dialog then exceeds nine tenths of
    // it.
    resize((picture * std::max(1.0, scale)).toSize() + QSize(0, closeRow));
    DescribeMonth();
}

void CalendarWindow::DescribeMonth() {
    setAccessibleDescription(CalendarText(calendarMonth_));
}

void CalendarWindow::StepMonth(bool forward) {
    calendarMonth_ = forward ? NextMonth(calendarMonth_) : PreviousMonth(calendarMonth_);
    DescribeMonth();
    // Only schedules the repaint; paintEvent reads the new month when it runs.
    update();
}

void CalendarWindow::paintEvent(QPaintEvent*) {
    QPointF origin;
    const double scale = FitScale(size(), CloseRowHeight(close_), origin);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(origin);
    painter.scale(scale, scale);
    // Comes after scale() because the surface's offset is in picture pixels, whereas the origin
    // above is in dialog pixels.
    painter.translate(UnitRect(TemplateControl(CalendarSurfaceId)).topLeft());
    PaintCalendar(painter, calendarMonth_);
}

void CalendarWindow::resizeEvent(QResizeEvent*) {
    QPointF origin;
    const int closeRow = CloseRowHeight(close_);
    const double scale = FitScale(size(), closeRow, origin);
    const QSize closeSize = close_->sizeHint();
    // The row is 8 pixels taller than the button, leaving 2 above it and 6 below.
    close_->setGeometry(width() - closeSize.width() - 8, height() - closeRow + 2, closeSize.width(), closeSize.height());
    QFont font = previous_->font();
    // The label grows with the picture, 20 pixels at scale 2, but never drops below 8.
    font.setPixelSize(std::max(8, static_cast<int>(std::lround(10 * scale))));
    for (QPushButton* button : {previous_, next_}) {
        const QRectF unit = UnitRect(TemplateControl(button == previous_ ? PreviousMonthId : NextMonthId));
        // The same mapping as the painter's in paintEvent; change both together or the buttons
        // drift off the picture.
        const QRectF rect(origin + unit.topLeft() * scale, unit.size() * scale);
        button->setGeometry(rect.toRect());
        button->setFont(font);
    }
}

void CalendarWindow::keyPressEvent(QKeyEvent* event) {
    // Enter ends the dialog as OK would, Escape as Cancel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The result of exec() is dropped, so accept and reject both simply close the dialog. A new window
// is built per call, so the month last shown is not remembered.
void CalendarDialog(QWidget* owner) {
    CalendarWindow dialog(owner);
    dialog.exec();
}

}  // namespace remnexa::shell
