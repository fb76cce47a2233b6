/*
 * Asks for an item number in a small modal dialog: the field starts with the given number, and its
 * content comes back on OK, -1 otherwise.
 */
#include "shell/goto_dialog.h"

#include <QDialog>
#include <QPushButton>

#include "shell/caption_width.h"
#include "shell/dialog_builder.h"
#include "shell/number_field.h"

namespace remnexa::shell {

long GoToDialog(QWidget* owner, unsigned initial) {
    QDialog dialog(owner);
    BuildDialog(dialog, GoToDialogTemplate);
    WidenForCaption(dialog);
    auto* field = DialogControlOf<QLineEdit>(dialog, GoToFieldId);
    SetFieldNumber(field, initial);
    // With all the text selected, the first digit typed replaces the initial number instead of
    // being added to it.
    field->selectAll();
    field->setFocus();

    QObject::connect(DialogControlOf<QPushButton>(dialog, IdOk), &QPushButton::clicked, &dialog,
                     &QDialog::accept);
    QObject::connect(DialogControlOf<QPushButton>(dialog, IdCancel), &QPushButton::clicked, &dialog,
                     &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return static_cast<long>(FieldNumber(field));
}

}  // namespace remnexa::shell
