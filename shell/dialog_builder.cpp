// Builds the controls of a QDialog from a dialog template.
#include "shell/dialog_builder.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "shell/number_field.h"
#include "shell/program_icon.h"

namespace remnexa::shell {

namespace {

// The average width of the Latin letters, as dialog units are defined.
int DialogBaseWidth(const QFontMetrics& metrics) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
}

QLabel* TextLabel(const QString& text, Qt::Alignment alignment, bool wrapped, QDialog& dialog) {
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(wrapped);
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

// The widget of one control; `lastEdit` is the number field an up-down
// control that follows binds to. Nullptr for an up-down control without one.
QWidget* BuildControl(const DialogControl& control, QDialog& dialog, QLineEdit*& lastEdit) {
    const QString text = QString::fromUtf8(control.Text);
    switch (control.Kind) {
    case ControlKind::Text:
        return TextLabel(text, Qt::AlignLeft, false, dialog);
    case ControlKind::WrappedText:
        return TextLabel(text, Qt::AlignLeft, true, dialog);
    case ControlKind::CenteredText:
        return TextLabel(text, Qt::AlignHCenter, true, dialog);
    case ControlKind::Edit:
        return new QLineEdit(text, &dialog);
    case ControlKind::NumberEdit: {
        auto* edit = new QLineEdit(text, &dialog);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        lastEdit = edit;
        return edit;
    }
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
        auto* button = new QPushButton(text, &dialog);
        button->setAutoDefault(false);
        button->setDefault(control.Kind == ControlKind::DefaultButton);
        return button;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(&dialog);
        label->setPixmap(ProgramIcon().pixmap(32, 32));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(text, &dialog);
    case ControlKind::SortedList:
        return new QListWidget(&dialog);
    case ControlKind::CheckBox:
        return new QCheckBox(text, &dialog);
    case ControlKind::RadioButton:
        return new QRadioButton(text, &dialog);
    case ControlKind::UpDown:
        return lastEdit ? new UpDownControl(lastEdit, &dialog) : nullptr;
    case ControlKind::Surface:
        return new QWidget(&dialog);
    }
    return nullptr;
}

// A field's name for assistive technology: the text of the label or the
// caption of the frame just before it ("Font size:" names the size field),
// else the dialog's caption.
QString FieldName(const DialogTemplate& dialogTemplate, size_t index) {
    QString name;
    if (index > 0) {
        const DialogControl& before = dialogTemplate.Controls[index - 1];
        if (before.Kind == ControlKind::Text || before.Kind == ControlKind::GroupBox)
            name = QString::fromUtf8(before.Text);
    }
    if (name.isEmpty()) name = QString::fromUtf8(dialogTemplate.Caption);
    if (name.endsWith(':')) name.chop(1);
    return name;
}

bool IsField(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::NumberEdit || kind == ControlKind::SortedList;
}

}  // namespace

QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height) {
    const QFontMetrics metrics(font);
    const int baseX = DialogBaseWidth(metrics);
    const int baseY = metrics.height();
    return QRect(x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8);
}

QString DialogControlName(uint16_t id) { return QStringLiteral("control%1").arg(id); }

void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate) {
    dialog.setWindowTitle(QString::fromUtf8(dialogTemplate.Caption));
    QFont font(QString::fromUtf8(dialogTemplate.FontFace));
    font.setPointSize(dialogTemplate.FontPoints);
    // Tahoma is rarely installed: where the face is missing the application
    // font keeps the texts readable.
    if (QFontInfo(font).exactMatch()) dialog.setFont(font);
    QLineEdit* lastEdit = nullptr;
    QWidget* previous = nullptr;
    for (size_t i = 0; i < dialogTemplate.ControlCount; ++i) {
        const DialogControl& control = dialogTemplate.Controls[i];
        QWidget* widget = BuildControl(control, dialog, lastEdit);
        if (!widget) continue;
        if (control.Id != 0) widget->setObjectName(DialogControlName(control.Id));
        if (IsField(control.Kind)) {
            widget->setAccessibleName(FieldName(dialogTemplate, i));
            // The label before a field is its label: its mnemonic and a click go there.
            if (auto* label = qobject_cast<QLabel*>(previous)) label->setBuddy(widget);
        }
        if (control.Kind == ControlKind::UpDown && lastEdit)
            widget->setAccessibleName(lastEdit->accessibleName() + QStringLiteral(" up and down"));
        if (control.Kind == ControlKind::Icon) widget->setAccessibleName(QStringLiteral("Remnexa"));
        previous = widget;
        widget->setGeometry(DialogUnitsToPixels(dialog.font(), control.X, control.Y, control.Width, control.Height));
    }
    const QRect size = DialogUnitsToPixels(dialog.font(), 0, 0, dialogTemplate.Width, dialogTemplate.Height);
    dialog.setFixedSize(size.size());
}

}  // namespace remnexa::shell
