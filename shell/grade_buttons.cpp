/*
 * Works out what a grade would do to the current item and shows it on the grade buttons. A button
 * asks for its preview when it is built and again before a tool tip, and keeps the short form in
 * preview_. PlaceGradeButtons measures those stored previews, decides once for the whole row
 * whether they are shown, and tells the buttons; when painting, a button checks its own width
 * again.
 */
#include "shell/grade_buttons.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "learning/day_numbers.h"
#include "learning/grade_preview.h"
#include "learning/scheduler.h"
#include "shell/qt_text.h"

namespace remnexa::shell {

namespace {

// The frame and the padding of a button around its caption, in pixels.
constexpr int CaptionMargin = 8;
// Up to this many days the short preview counts days, beyond it years.
constexpr uint32_t LongestDayCount = 999;
constexpr uint32_t LastDayNumber = 0xFFFF;

}  // namespace

QString GradePreviewShort(uint8_t grade) {
    const GradePreview preview = PreviewGrade(grade, Today());
    switch (preview.Result) {
        case GradePreview::Unchanged: return {};
        case GradePreview::DrilledToday: return QStringLiteral("today");
        case GradePreview::Scheduled: break;
    }
    // Tested before the day count, so a repetition past the last day reads "never" however few
    // days away it is.
    if (preview.NextRepetition > LastDayNumber) return QStringLiteral("never");
    if (preview.Days <= LongestDayCount) return QStringLiteral("%1 d").arg(preview.Days);
    // 999 days still read "999 d"; 1000 / 365.25 is about 2.74 and reads "2.7 y".
    return QStringLiteral("%1 y").arg(preview.Days / 365.25, 0, 'f', 1);
}

QString GradePreviewSentence(uint8_t grade) {
    const GradePreview preview = PreviewGrade(grade, Today());
    // The grade indexes the table directly, so it has to be a valid one.
    const QString label = QString::fromUtf8(GradeLabels[grade]);
    switch (preview.Result) {
        case GradePreview::Unchanged: return {};
        case GradePreview::DrilledToday: return label + QStringLiteral(": drilled again today");
        case GradePreview::Scheduled: break;
    }
    if (preview.NextRepetition > LastDayNumber)
        return label + QStringLiteral(": next repetition in %1 days, past the calendar's last day: never due")
                           .arg(preview.Days);
    // The conversion to DayNumber comes after the test above, so the number is at most 0xFFFF
    // here.
    const QString date = ToQString(ShortDateText(static_cast<DayNumber>(preview.NextRepetition)));
    if (preview.Days == 0) return label + QStringLiteral(": next repetition today, %1").arg(date);
    if (preview.Days == 1) return label + QStringLiteral(": next repetition tomorrow, %1").arg(date);
    return label + QStringLiteral(": next repetition in %1 days, on %2").arg(preview.Days).arg(date);
}

GradeButton::GradeButton(uint8_t grade, const QString& caption, const QString& keysTip, QWidget* parent)
    : QPushButton(caption, parent), grade_(grade), keysTip_(keysTip) {
    RefreshPreview();
}

QString GradeButton::PreviewCaption() const {
    return preview_.isEmpty() ? text() : text() + QStringLiteral(" \u00B7 ") + preview_;
}

int GradeButton::PreviewWidth() const { return fontMetrics().horizontalAdvance(PreviewCaption()) + CaptionMargin; }

bool GradeButton::PreviewFits(int width) const { return PreviewWidth() <= width; }

void GradeButton::ShowPreview(bool shown) {
    previewShown_ = shown;
    update();
}

QString GradeButton::ShownCaption() const {
    // A preview that grew since the row was placed (a new day) is left out
    // rather than cut.
    return previewShown_ && PreviewFits(width()) ? PreviewCaption() : text();
}

void GradeButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the style option gets the longer caption; text() stays the plain one, from which
    // PreviewCaption and the row's fallback widths are made.
    option.text = ShownCaption();
    painter.drawControl(QStyle::CE_PushButton, option);
}

bool GradeButton::event(QEvent* event) {
    // Refreshed before the base class handles the event, so the tip that opens already has the new
    // text.
    if (event->type() == QEvent::ToolTip) RefreshPreview();
    return QPushButton::event(event);
}

void GradeButton::RefreshPreview() {
    preview_ = GradePreviewShort(grade_);
    const QString sentence = GradePreviewSentence(grade_);
    setToolTip(sentence.isEmpty() ? keysTip_ : keysTip_.isEmpty() ? sentence : sentence + '\n' + keysTip_);
    setAccessibleDescription(sentence);
}

void PlaceGradeButtons(const Rect& row, const std::vector<GradeButton*>& buttons) {
    // With the previews, the room is shared out by the width each caption needs.
    std::vector<int> lengths;
    for (const GradeButton* button : buttons) lengths.push_back(button->PreviewWidth());
    std::vector<Rect> places = ButtonRowGeometry(row, lengths);
    bool fits = true;
    // One caption that does not fit turns the previews off in the whole row.
    for (size_t j = 0; j < buttons.size(); ++j) fits = fits && buttons[j]->PreviewFits(places[j].Width);
    if (!fits) {
        lengths.clear();
        // Here the lengths are characters, not pixels: captions of 4 and 6 letters share the room
        // as 4 to 6.
        for (const GradeButton* button : buttons) lengths.push_back(static_cast<int>(button->text().size()));
        places = ButtonRowGeometry(row, lengths);
    }
    for (size_t j = 0; j < buttons.size(); ++j) {
        buttons[j]->setGeometry(places[j].X, places[j].Y, places[j].Width, places[j].Height);
        buttons[j]->ShowPreview(fits);
    }
}

}  // namespace remnexa::shell
