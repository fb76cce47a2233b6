/*
 * Turns an option dialog template into child widgets, sized in dialog units and named after their
 * ids so that OptionControlOf can find them. The order of the controls in the template matters: an
 * up-down is bound to the edit field that most recently came before it. The number functions and
 * UpDownControl serve those fields, with the text of the field holding the value.
 */
#include "shell/option_dialog.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "shell/dialog_builder.h"

namespace remnexa {

uint32_t FieldNumber(const QLineEdit* field) {
    uint64_t value = 0;
    bool any = false;
    for (QChar c : field->text()) {
        // Reading stops at the first character that is not a digit, so "12a3" gives 12 and "a3"
        // gives 0.
        if (c < u'0' || c > u'9') break;
        any = true;
        // 4294967296 reaches 429496729 * 10 + 6, one above the limit, and is held at 4294967295;
        // further digits leave it there.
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
        // While an arrow is held down, auto-repeat keeps emitting clicked, and each one runs Step.
        arrow->setAutoRepeat(true);
        // Without this a click on an arrow could take the keyboard focus away from the field being
        // edited.
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    buddy_->installEventFilter(this);
}

void UpDownControl::SetRange(uint32_t lower, uint32_t upper) {
    lower_ = std::min(lower, upper);
    upper_ = std::max(lower, upper);
}

void UpDownControl::Step(int delta) {
    // Handled apart from the number 0: an empty field goes to lower_ whichever arrow was used.
    // With a range from 5, Up gives 5, not 6.
    if (buddy_->text().isEmpty() || !buddy_->text().front().isDigit()) {
        SetFieldNumber(buddy_, lower_);
        return;
    }
    // The typed value is clamped before the step as well as after it. With 0 to 100 and 250 in the
    // field, Down gives 99 and Up gives 100.
    const int64_t value = std::clamp<int64_t>(FieldNumber(buddy_), lower_, upper_) + delta;
    SetFieldNumber(buddy_, static_cast<uint32_t>(std::clamp<int64_t>(value, lower_, upper_)));
    buddy_->selectAll();
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower arrow takes what is left, so an odd height leaves no gap: 21 pixels split into 10
    // and 11.
    down_->setGeometry(0, half, width(), height() - half);
}

// The one place where the name is formed. BuildOptionDialog sets it and OptionControlOf searches
// for it, so both follow a change made here.
QString OptionControlName(uint16_t id) {
    return QStringLiteral("control%1").arg(id);
}

// Call this before the dialog is shown: the children are not shown one by one but appear together
// with their parent. The dialog owns them all.
void BuildOptionDialog(QDialog& dialog, const OptionDialogTemplate& dialogTemplate) {
    // The templates' font is Tahoma 8, as for the main window's dialogs; where
    // it is missing the application font keeps the texts readable.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    if (QFontInfo(font).exactMatch()) dialog.setFont(font);
    // Reads the dialog's font at each call, so the font has to be set before the first conversion;
    // otherwise sizes and positions would follow another font.
    const auto pixels = [&dialog](int x, int y, int width, int height) {
        return shell::DialogUnitsToPixels(dialog.font(), x, y, width, height);
    };
    dialog.setWindowTitle(QString::fromUtf8(dialogTemplate.Caption));
    dialog.setFixedSize(pixels(0, 0, dialogTemplate.Width, dialogTemplate.Height).size());

    QLineEdit* lastEdit = nullptr;
    for (size_t i = 0; i < dialogTemplate.ControlCount; ++i) {
        const OptionControl& control = dialogTemplate.Controls[i];
        const QString text = QString::fromUtf8(control.Text);
        QWidget* widget = nullptr;
        switch (control.Kind) {
            case OptionControlKind::Text:
                widget = new QLabel(text, &dialog);
                break;
            case OptionControlKind::Edit: {
                auto* edit = new QLineEdit(&dialog);
                // The pattern also accepts an empty text, so the user can clear the field. The
                // edit is the validator's parent and deletes it.
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
                lastEdit = edit;
                widget = edit;
                break;
            }
            case OptionControlKind::Button:
            case OptionControlKind::DefaultButton: {
                auto* button = new QPushButton(text, &dialog);
                // A push button in a dialog is auto-default and would take Enter when focused.
                // Switching that off leaves Enter to the template's DefaultButton.
                button->setAutoDefault(false);
                button->setDefault(control.Kind == OptionControlKind::DefaultButton);
                widget = button;
                break;
            }
            case OptionControlKind::GroupBox:
                widget = new QGroupBox(text, &dialog);
                break;
            case OptionControlKind::SortedList:
                widget = new QListWidget(&dialog);
                break;
            case OptionControlKind::CheckBox:
                widget = new QCheckBox(text, &dialog);
                break;
            case OptionControlKind::RadioButton:
                widget = new QRadioButton(text, &dialog);
                break;
            case OptionControlKind::UpDown:
                // With no edit field before it there is nothing to bind to, and widget stays null.
                if (lastEdit) widget = new UpDownControl(lastEdit, &dialog);
                break;
            case OptionControlKind::Surface:
                widget = new QWidget(&dialog);
                break;
        }
        if (!widget) continue;
        // Controls with id 0 stay unnamed and cannot be looked up by id.
        if (control.Id != 0) widget->setObjectName(OptionControlName(control.Id));
        widget->setGeometry(pixels(control.X, control.Y, control.Width, control.Height));
    }
}

}  // namespace remnexa
