// Builds a QDialog from a dialog template.
#include "shell/dialog_builder.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/program_icon.h"

namespace remnexa::shell {

namespace {

const char* const ControlIdProperty = "remnexaControlId";

// The average width of the Latin letters, as dialog units are defined.
int DialogBaseWidth(const QFontMetrics& metrics) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
}

QWidget* BuildControl(const DialogControl& control, QDialog* dialog) {
    const QString text = QString::fromUtf8(control.Text);
    QWidget* widget = nullptr;
    switch (control.Kind) {
    case ControlKind::Text:
    case ControlKind::CenteredText: {
        auto* label = new QLabel(text, dialog);
        label->setWordWrap(true);
        label->setAlignment((control.Kind == ControlKind::CenteredText ? Qt::AlignHCenter : Qt::AlignLeft) |
                            Qt::AlignTop);
        widget = label;
        break;
    }
    case ControlKind::Edit:
        widget = new QLineEdit(text, dialog);
        break;
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
        auto* button = new QPushButton(text, dialog);
        button->setAutoDefault(false);
        button->setDefault(control.Kind == ControlKind::DefaultButton);
        widget = button;
        break;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(dialog);
        label->setPixmap(ProgramIcon().pixmap(32, 32));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
    }
    }
    widget->setProperty(ControlIdProperty, static_cast<int>(control.Id));
    widget->setGeometry(DialogUnitsToPixels(dialog->font(), control.X, control.Y, control.Width, control.Height));
    return widget;
}

}  // namespace

QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height) {
    const QFontMetrics metrics(font);
    const int baseX = DialogBaseWidth(metrics);
    const int baseY = metrics.height();
    return QRect(x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8);
}

QDialog* BuildDialog(const DialogTemplate& dialogTemplate, QWidget* owner) {
    auto* dialog = new QDialog(owner);
    dialog->setWindowTitle(QString::fromUtf8(dialogTemplate.Caption));
    QFont font(QString::fromUtf8(dialogTemplate.FontFace));
    font.setPointSize(dialogTemplate.FontPoints);
    // Tahoma is rarely installed: keep the family and let the size follow the
    // application font when the face is missing, so texts stay readable.
    if (!QFontInfo(font).exactMatch()) font = dialog->font();
    dialog->setFont(font);
    for (size_t i = 0; i < dialogTemplate.ControlCount; ++i) BuildControl(dialogTemplate.Controls[i], dialog);
    const QRect size = DialogUnitsToPixels(font, 0, 0, dialogTemplate.Width, dialogTemplate.Height);
    dialog->setFixedSize(size.width(), size.height());
    return dialog;
}

QWidget* DialogItem(QDialog* dialog, int id) {
    if (!dialog) return nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->property(ControlIdProperty).toInt() == id && id != 0) return child;
    return nullptr;
}

}  // namespace remnexa::shell
