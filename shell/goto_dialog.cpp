#include "shell/goto_dialog.h"

#include <QDialog>
#include <QPushButton>

#include "shell/option_dialog.h"

namespace remnexa {

long GoToDialog(QWidget* owner, unsigned initial) {
    QDialog dialog(owner);
    BuildOptionDialog(dialog, GoToDialogTemplate);
    auto* field = OptionControlOf<QLineEdit>(dialog, GoToFieldId);
    SetFieldNumber(field, initial);
    field->selectAll();
    field->setFocus();

    QObject::connect(OptionControlOf<QPushButton>(dialog, 1), &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(OptionControlOf<QPushButton>(dialog, 2), &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return static_cast<long>(FieldNumber(field));
}

}  // namespace remnexa
