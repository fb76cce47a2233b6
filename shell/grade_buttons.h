// The grade buttons of LearnGrade. Each keeps its caption from the caption
// table and also tells what its grade would do to the current item: in its
// tool tip always ("Good: next repetition in 15 days, on ..."), and beside
// its caption ("Good · 15 d") when every button of the row has room for it.
#pragma once

#include <QPushButton>

#include "shell/layout.h"

namespace remnexa::shell {

// What `grade` would do to the current item today, short ("15 d", "today"
// for the drill) and as a sentence; both empty when the grade changes nothing.
QString GradePreviewShort(uint8_t grade);
QString GradePreviewSentence(uint8_t grade);

class GradeButton : public QPushButton {
public:
    // `keysTip` is the tool tip line that names the grade's keys.
    GradeButton(uint8_t grade, const QString& caption, const QString& keysTip, QWidget* parent);

    // The caption with its preview, as the button shows it when there is room.
    QString PreviewCaption() const;
    // The width in pixels the caption with its preview needs, and whether it
    // fits within `width`.
    int PreviewWidth() const;
    bool PreviewFits(int width) const;
    // Shows the preview beside the caption (when it fits the button's width).
    void ShowPreview(bool shown);
    // The caption the button paints now.
    QString ShownCaption() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Computes the preview again (the day may have changed) and sets the tool tip.
    void RefreshPreview();

    uint8_t grade_;
    QString keysTip_;
    QString preview_;
    bool previewShown_ = false;
};

// Places the grade buttons of a row: widths proportional to the widths the
// captions with their previews need when every one of them then fits its
// button, else the caption table's widths, proportional to the captions'
// lengths (the previews stay in the tool tips).
void PlaceGradeButtons(const Rect& row, const std::vector<GradeButton*>& buttons);

}  // namespace remnexa::shell
