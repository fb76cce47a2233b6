/*
 * Reads and writes unsigned numbers in line edits and steps them by one. The arrow buttons and the
 * Up and Down keys of the field both end in UpDownControl::Step, which reads the text, keeps the
 * result in range and writes it back. The text of the field is the only copy of the value.
 */
#include "shell/number_field.h"

#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace remnexa::shell {

uint32_t FieldNumber(const QLineEdit* field) {
    uint64_t value = 0;
    bool any = false;
    for (QChar c : field->text()) {
        if (c < u'0' || c > u'9') break;
        any = true;
        // Capping at each digit, not at the end, keeps the 64-bit product from overflowing however
        // long the text is.
        value = std::min<uint64_t>(value * 10 + (c.unicode() - u'0'),
                                   std::numeric_limits<uint32_t>::max());
    }
    return any ? static_cast<uint32_t>(value) : 0;
}

void SetFieldNumber(QLineEdit* field, uint32_t value) {
    field->setText(QString::number(value));
}

UpDownControl::UpDownControl(QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    buddy_->installEventFilter(this);
}

void UpDownControl::SetRange(uint32_t lower, uint32_t upper) {
    // The bounds may come in either order; std::clamp in Step needs the lower one first. The text
    // of the field is not touched here.
    lower_ = std::min(lower, upper);
    upper_ = std::max(lower, upper);
}

void UpDownControl::Step(int delta) {
    if (buddy_->text().isEmpty() || !buddy_->text().front().isDigit()) {
        SetFieldNumber(buddy_, lower_);
        return;
    }
    // Signed 64-bit arithmetic lets 0 - 1 become -1 and clamp back to the lower bound; in uint32_t
    // it would wrap to a huge value.
    const int64_t value = std::clamp<int64_t>(FieldNumber(buddy_), lower_, upper_) + delta;
    SetFieldNumber(buddy_, static_cast<uint32_t>(std::clamp<int64_t>(value, lower_, upper_)));
    buddy_->selectAll();
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Returning true keeps the key from the field as well, so one press makes one step.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace remnexa::shell
