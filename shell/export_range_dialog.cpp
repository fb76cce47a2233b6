/*
 * Asks for the item range of an export. The template's controls are looked up by id, preset to the
 * full range and read back as 16-bit numbers after the modal loop ends.
 */
#include "shell/export_range_dialog.h"

#include <QDialog>
#include <QPushButton>
#include <algorithm>

#include "shell/dialog_builder.h"
#include "shell/number_field.h"

namespace remnexa::shell {

namespace {

// The dialog has no Cancel: Escape and closing are ignored, "Start" is the way out.
class StartOnlyDialog : public QDialog {
public:
    explicit StartOnlyDialog(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}
    // QDialog routes both Escape and a close request through reject(), so the empty override stops
    // both.
    void reject() override {}
};

// Limits before narrowing: a bare cast would turn 70000 into 4464.
uint16_t Field16(const QLineEdit* field) {
    return static_cast<uint16_t>(std::min<uint32_t>(FieldNumber(field), 0xFFFF));
}

}  // namespace

void ExportRangeDialog(QWidget* owner, uint16_t itemCount, uint16_t& from, uint16_t& to) {
    StartOnlyDialog dialog(owner);
    BuildDialog(dialog, ExportQaDialogTemplate);
    auto* fromField = DialogControlOf<QLineEdit>(dialog, ExportFromId);
    auto* toField = DialogControlOf<QLineEdit>(dialog, ExportToId);
    DialogControlOf<UpDownControl>(dialog, ExportFromSpinId)->SetRange(1, itemCount);
    DialogControlOf<UpDownControl>(dialog, ExportToSpinId)->SetRange(1, itemCount);
    SetFieldNumber(fromField, 1);
    SetFieldNumber(toField, itemCount);
    fromField->setFocus();
    fromField->selectAll();

    QObject::connect(DialogControlOf<QPushButton>(dialog, IdOk), &QPushButton::clicked, &dialog,
                     &QDialog::accept);
    dialog.exec();
    // The result of exec() is not consulted: the fields are read whatever ended the loop, while
    // the dialog still exists.
    from = Field16(fromField);
    to = Field16(toField);
}

}  // namespace remnexa::shell
